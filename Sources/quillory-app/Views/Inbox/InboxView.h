#pragma once

#include "Views/Detail/ListPaneShell.h"
#include "Views/Inbox/InboxPage.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/RowParts.h"

#include <functional>

class DetailPaneView;
class LongList;
class ModelChanges;
class PageRefresh;
class SegmentedPicker;

// The Inbox page: the segments on top, the conversations as rows of one long list (or the
// empty note), and the picked item's detail pane at the trailing edge. Drawn again once per
// turn of the event loop when the index, the connected apps, the private marks or the day
// change; a segment or a pick draws the list and the pane again, not the unread count. Rows that
// did not change are not set again, and new ones keep the list where it is scrolled to and the
// keyboard's row.
class InboxView final : public Page {
    Q_OBJECT

public:
    // What the page reads and acts through.
    struct Parts {
        RowParts rows;
        const ItemQueries &items;
        const SourceStatus &sources;
        ModelChanges &changes;
        // Makes the shell of the list and the picked item's pane.
        std::function<ListPaneShell *(QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance, QWidget *parent)>
            shell;
    };

    explicit InboxView(const Parts &parts, QWidget *parent = nullptr);

    QString title() const override;
    QString subtitle() const override { return shownSubtitle; }
    void checkOpens(const std::optional<QString> &id) override;
    // Previews the file in the pane's strip.
    void checkLooks(const std::optional<QUrl> &url) override;

    const InboxPage &page() const { return state; }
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
    LongList &list() const { return *rows; }
    DetailPaneView *pane() const;

private:
    // The list and the pane again, after a change of the page's own state: the unread count
    // stays as the model's last change left it.
    void refreshList();
    void setList(InboxPage::Shown shown);
    void setSegments(const QList<InboxPage::Segment> &segments);
    void setRows(QList<ItemRow> shown, const std::optional<QString> &empty);

    InboxPage state;
    PageRefresh *refresher;
    SegmentedPicker *segments;
    QList<InboxPage::Segment> segmentsShown;
    LongList *rows;
    // The note the rows were last set with, in place of any item.
    std::optional<QString> emptyShown;
    ListPaneShell *shell;
    QString shownSubtitle;
};
