#pragma once

#include "Views/Detail/ListPaneShell.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/GridCell.h"
#include "Views/Rows/RowParts.h"
#include "Views/Stream/StreamPage.h"

#include <functional>

class DayQueries;
class DetailPaneView;
class DisplayTime;
class LongList;
class ModelChanges;
class Navigation;
class PageRefresh;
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
    // What the page reads and acts through.
    struct Parts {
        RowParts rows;
        StreamPage::Parts page;
        ModelChanges &changes;
        // Sets the open stacks, and follows their changes in the page's refresh.
        std::function<void(const QSet<QString> &)> setOpenStacks;
        std::function<void(PageRefresh &)> followStacks;
        // Makes the shell of the list and the picked item's pane.
        std::function<ListPaneShell *(QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance, QWidget *parent)>
            shell;
        // A demo run opens the page on its shelf note.
        bool demo = false;
    };

    explicit StreamView(const Parts &parts, QWidget *parent = nullptr);

    QString title() const override;
    QString subtitle() const override;
    // Opens the item of that id in the pane; none leaves the pane as it is.
    void checkOpens(const std::optional<QString> &id) override;
    void checkScrolls(const QString &key) override { scrollTo(key); }
    // Previews the file in the pane's strip.
    void checkLooks(const std::optional<QUrl> &url) override;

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

    const DayQueries &days;
    const DisplayTime &time;
    Navigation &navigation;
    const std::function<QSet<QString>()> openStacks;
    const std::function<void(const QSet<QString> &)> setOpenStacks;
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
