#pragma once

#include "Views/Main/Page.h"
#include "Views/Stream/StreamPage.h"

#include <QHash>
#include <QPointer>

class AppModel;
class CardGrid;
class DetailPaneView;
class PageRefresh;
class QFrame;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class Quiet;

// The Stream page: the chip row, one block per run (a grid of painted cells, or an open stack
// over its own grid), the empty note, and the picked item's detail pane at the trailing edge.
// Drawn again once per turn of the event loop when the index, the connected apps, the private
// marks, the day or the open stacks change. The time words on the page change only with the
// day, so a tick of the clock reads nothing but today's reminders, whose overdue marks follow it.
// Blocks and cells are kept by id across redraws, so the page stays where it is scrolled to.
class StreamView final : public Page {
    Q_OBJECT

public:
    explicit StreamView(AppModel &model, QWidget *parent = nullptr);

    QString title() const override;
    QString subtitle() const override;

    const StreamPage &page() const { return state; }
    // The chip's click, the card's pick and the pane's close, as the page's own controls do them.
    void choose(const std::optional<Source> &source);
    void pick(const QString &id);
    void closePane();
    // Opens or closes a stack in the model's set of open stacks.
    void toggle(const QString &stackID);

    void refresh();
    int refreshes() const;
    // The block or cell of that id, brought to the top of the scroll area; nothing when none has it.
    bool scrollTo(const QString &id);

    DetailPaneView *pane() const { return detail; }
    QScrollArea &scrollArea() const { return *scroll; }
    // The grid blocks and open stacks in run order, by run id.
    QStringList blockIDs() const;
    QWidget *block(const QString &runID) const { return blocks.value(runID); }

private:
    void setChips(const QList<StreamPage::Chip> &chips);
    void setRuns(const QList<StreamRun> &runs, bool lead);
    CardGrid *makeGrid();
    void setPane(const std::optional<Item> &item);
    void followClock();

    QPointer<AppModel> model;
    StreamPage state;
    PageRefresh *refresher;
    QScrollArea *scroll;
    QVBoxLayout *column;
    QScrollArea *chipScroll;
    QHBoxLayout *chipRow;
    QList<StreamPage::Chip> chipsShown;
    // Whether run 0 begins with the due card, and the day the time words were drawn for.
    bool leading = false;
    Date shownDay;
    QHash<QString, QWidget *> blocks;
    QStringList order;
    Quiet *empty = nullptr;
    QFrame *divider;
    DetailPaneView *detail = nullptr;
};
