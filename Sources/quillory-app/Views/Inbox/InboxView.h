#pragma once

#include "Views/Inbox/Inbox.h"
#include "Views/Main/Page.h"

#include <QPointer>

class AppModel;
class DetailPaneView;
class ItemList;
class PageRefresh;
class QFrame;
class QScrollArea;
class QVBoxLayout;
class Quiet;
class SegmentedPicker;

// The Inbox page: the segments, the conversations as rows on one panel (or the empty note), and
// the picked item's detail pane at the trailing edge. Drawn again once per turn of the event
// loop when the index, the connected apps, the private marks or the day change; a segment or a
// pick draws the list and the pane again, not the unread count. Rows that did not change are not
// set again, so the list stays where it is scrolled to.
class InboxView final : public Page {
    Q_OBJECT

public:
    explicit InboxView(AppModel &model, QWidget *parent = nullptr);

    QString title() const override;
    QString subtitle() const override { return shownSubtitle; }

    const Inbox &page() const { return state; }
    // A segment's choice, a row's pick and the pane's close, as the page's own controls do them.
    void choose(const std::optional<Source> &source);
    void pick(const QString &id);
    void closePane();

    // Everything again, after a change of the model.
    void refresh();
    // How often the model's changes drew the page again.
    int refreshes() const;

    // Null while hidden.
    SegmentedPicker *filter() const;
    ItemList &list() const { return *rows; }
    DetailPaneView *pane() const { return detail; }

private:
    // The list and the pane again, after a change of the page's own state: the unread count
    // stays as the model's last change left it.
    void refreshList();
    void setList(Inbox::Shown shown);
    void setSegments(const QList<Inbox::Segment> &segments);
    void setRows(QList<ItemRow> shown);
    void setEmpty(const std::optional<QString> &text);
    void setPane(const std::optional<Item> &item);

    QPointer<AppModel> model;
    Inbox state;
    PageRefresh *refresher;
    QScrollArea *scroll;
    QVBoxLayout *column;
    SegmentedPicker *segments;
    QList<Inbox::Segment> segmentsShown;
    QWidget *panel;
    ItemList *rows;
    // The pick the rows were last set with: the same items with the same pick are not set again.
    std::optional<QString> pickShown;
    Quiet *empty = nullptr;
    QFrame *divider;
    DetailPaneView *detail = nullptr;
    QString shownSubtitle;
};
