#pragma once

#include "Views/Parts/Page.h"
#include "Views/Rows/GridCell.h"
#include "Views/Stream/StreamPage.h"

#include <QPointer>

class AppModel;
class DetailPaneView;
class LongList;
class PageRefresh;
class ListPaneShell;
class QHBoxLayout;
class QScrollArea;

// The Stream page: the chip row over one long list of the runs (each a grid of painted cells, an
// open stack a head over its own grid) and the empty note, and the picked item's detail pane at
// the trailing edge. Drawn again once per turn of the event loop when the index, the connected
// apps, the private marks, the day or the open stacks change. The time words on the page change
// only with the day, so a tick of the clock reads nothing but today's reminders, whose overdue
// marks follow it. The list keeps its place and the keyboard's card by id across redraws.
class StreamView final : public Page {
    Q_OBJECT

public:
    explicit StreamView(AppModel &model, QWidget *parent = nullptr);

    QString title() const override;
    QString subtitle() const override;
    // Opens the item of that id in the pane; none leaves the pane as it is.
    void checkOpens(const std::optional<QString> &id) override;
    void checkScrolls(const QString &key) override { scrollTo(key); }

    const StreamPage &page() const { return state; }
    // The chip's click, the card's pick and the pane's close, as the page's own controls do them.
    void choose(const std::optional<Source> &source);
    void pick(const QString &id);
    void closePane();
    // Opens or closes a stack in the model's set of open stacks.
    void toggle(const QString &stackID);

    void refresh();
    int refreshes() const;
    // The run, open stack or cell of that id, brought to the top of the list; nothing when none
    // has it.
    bool scrollTo(const QString &id);

    DetailPaneView *pane() const;
    LongList &list() const { return *rows; }
    // The grids of the runs and open stacks in run order, by run id.
    QStringList blockIDs() const;

private:
    void setChips(const QList<StreamPage::Chip> &chips);
    // The list's rows for the runs last worked out; reads nothing.
    void showRuns();
    void activate(const GridCell &cell);
    void followClock();

    QPointer<AppModel> model;
    StreamPage state;
    PageRefresh *refresher;
    QScrollArea *chipScroll;
    QHBoxLayout *chipRow;
    QList<StreamPage::Chip> chipsShown;
    LongList *rows;
    // What the list shows: the runs, the due card heading the first when it leads, the empty note.
    QList<StreamRun> runs;
    std::optional<Stream::DueCard> due;
    std::optional<QString> empty;
    Date shownDay;
    ListPaneShell *shell;
};
