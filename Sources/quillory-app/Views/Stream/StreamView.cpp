/*
 * Shows the Stream page as a chip row over a long list of card grids, with a detail pane for the
 * picked item. Choosing a chip, picking a card or closing the pane changes the page state and then
 * calls refresh(), which evaluates that state once and hands the result to the chips, the list and
 * the pane. The refresher is given the same refresh() for model changes, while clock changes go to
 * followClock(), which rewords the due card in place. Opened stacks are kept outside this view,
 * behind openStacks and setOpenStacks.
 */
#include "Views/Stream/StreamView.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Motion.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/DueCard.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowMetrics.h"
#include "Views/Stream/OpenStack.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The note a demo run opens the page on.
const QString demoShelf = QStringLiteral("notes:demo-shelf");

// A chip of the chip row: the app's icon (none for "All") and its name on a capsule, lit in the
// accent while chosen.
class SourceChip final : public QAbstractButton {
public:
    SourceChip(const StreamPage::Chip &chip, QWidget *parent) : QAbstractButton(parent), chip(chip)
    {
        setObjectName(QStringLiteral("streamChip"));
        setText(chip.label);
        FocusRing::reach(*this);
        setCursor(Qt::PointingHandCursor);
        setFont(pixelFont(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(chip.label);
    }

    const StreamPage::Chip &shown() const { return chip; }
    // The same chip chosen or not.
    void setSelected(bool selected)
    {
        chip.selected = selected;
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // 14 for the icon and 5 for the gap after it. paintEvent uses the same numbers, starting
        // the text at 29 with an icon and at 10 without, so the two must change together.
        const int icon = chip.source ? 14 + 5 : 0;
        return {10 + icon + metrics.horizontalAdvance(chip.label) + 10, 5 + std::max(14, metrics.height()) + 5};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        if (chip.selected) {
            painter.fillPath(capsule, Color::withOpacity(Color::accent(palette()), 0.22));
            painter.setPen(QPen(Color::withOpacity(Color::accent(palette()), 0.5), 1));
            painter.drawPath(capsule);
        } else {
            painter.fillPath(capsule, Color::withOpacity(Color::primary(palette()), 0.06));
        }
        FocusRing::paint(painter, *this, shape, shape.height() / 2);
        qreal x = 10;
        if (chip.source) {
            AppIcon::paint(painter, QRectF(x, (height() - 14) / 2.0, 14, 14), bundleID(*chip.source), palette());
            x += 14 + 5;
        }
        painter.setPen(Color::primary(palette()));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, chip.label);
    }

private:
    StreamPage::Chip chip;
};

// Between the runs, and between an open stack's head and its cards.
constexpr int runGap = 16;
constexpr int headGap = 12;

// One cell per entry, in the same order; a folded stack becomes a single cell.
QList<GridCell> cellsOf(const QList<StreamEntry> &entries)
{
    QList<GridCell> cells;
    cells.reserve(entries.size());
    for (const StreamEntry &entry : entries)
        cells.append(entry.isStack() ? GridCell{entry.asStack().stack} : GridCell{entry.asItem()});
    return cells;
}

QList<GridCell> cellsOf(const QList<Item> &items)
{
    QList<GridCell> cells;
    cells.reserve(items.size());
    for (const Item &item : items)
        cells.append(GridCell{item});
    return cells;
}

} // namespace

StreamView::StreamView(const Parts &parts, QWidget *parent)
    : Page(parent), days(parts.rows.days), time(parts.rows.time), navigation(parts.rows.navigation()), openStacks(parts.page.openStacks),
      setOpenStacks(parts.setOpenStacks), state(parts.page),
      refresher(new PageRefresh(parts.changes, PageRefresh::Change::content | PageRefresh::Change::privacy | PageRefresh::Change::day,
                                [this] { refresh(); }, this)),
      chipScroll(new QScrollArea), chipRow(nullptr), rows(new LongList(parts.rows, QWIDGETSIZE_MAX)),
      shell(parts.shell(*chipScroll, *rows, [this] { closePane(); }, ListPaneShell::Entrance::fade, this))
{
    setObjectName(QStringLiteral("streamPage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget(chipScroll);
    chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    chipScroll->setWidget(chips);
    chipScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden by hand, because setChips returns early when the first list is as empty as chipsShown
    // and then does not reach its own call.
    shell->setFilterShown(false);

    shownDay = days.day(0);
    refresher->setSources(SourceInfo::stream());
    parts.followStacks(*refresher);
    // Clock changes stay apart from the refresher, so a tick by itself does not evaluate the page
    // again.
    PageRefresh::forward(time, &DisplayTime::nowChanged, this, [this] { followClock(); });
    // Picked before the first refresh(), so that the pane can be there from the start.
    if (parts.demo)
        state.pickOnly(demoShelf);
    // Comes last, since it fills the chip row and the list set up above.
    refresh();
}

void StreamView::checkOpens(const std::optional<QString> &id)
{
    // No id leaves the present pick alone instead of clearing it.
    if (!id)
        return;
    state.pickOnly(id);
    refresh();
}

DetailPaneView *StreamView::pane() const
{
    return shell->pane();
}

void StreamView::checkLooks(const std::optional<QUrl> &url)
{
    if (DetailPaneView *detail = pane())
        detail->checkLooks(url);
}

QString StreamView::title() const
{
    return StreamPage::title();
}

QString StreamView::subtitle() const
{
    return StreamPage::subtitle();
}

void StreamView::choose(const std::optional<Source> &source)
{
    state.choose(source);
    refresh();
}

void StreamView::pick(const QString &id)
{
    state.toggle(id);
    refresh();
}

void StreamView::closePane()
{
    state.close();
    refresh();
}

// Flips the stack in a copy of the open set: remove() tells whether it was open, and if not it is
// put in. Unlike choose() and pick() it does not call refresh(); it only writes the set back.
void StreamView::toggle(const QString &stackID)
{
    QSet<QString> open = openStacks();
    if (!open.remove(stackID))
        open.insert(stackID);
    setOpenStacks(open);
}

int StreamView::refreshes() const
{
    return refresher->runs();
}

// Order matters: showRuns() reads chipsShown, runs, due and empty, so the chips are set and the
// members stored before it runs. The due card is made only when the page has one; otherwise it is
// cleared, and followClock() then has nothing to reword.
void StreamView::refresh()
{
    StreamPage::Shown shown = state.shown();
    setChips(shown.chips);
    runs = std::move(shown.runs);
    due = shown.lead ? std::optional<Stream::DueCard>(Stream::DueCard::make(days, time)) : std::nullopt;
    empty = shown.empty;
    showRuns();
    shell->setPane(shown.detail);
}

void StreamView::setChips(const QList<StreamPage::Chip> &chips)
{
    if (chips == chipsShown)
        return;
    chipsShown = chips;
    // Another chip chosen: the same chips change in place, so that the one clicked stays, with the
    // keyboard on it.
    const QList<SourceChip *> shown = chipScroll->widget()->findChildren<SourceChip *>(QString(), Qt::FindDirectChildrenOnly);
    const auto same = [](const SourceChip *button, const StreamPage::Chip &chip) {
        return button->shown().label == chip.label && button->shown().source == chip.source;
    };
    // The four-iterator form also compares the lengths, so an added or removed chip falls through
    // to the rebuild.
    if (std::equal(shown.cbegin(), shown.cend(), chips.cbegin(), chips.cend(), same)) {
        for (qsizetype at = 0; at < chips.size(); ++at)
            shown[at]->setSelected(chips[at].selected);
        return;
    }
    // takeAt() passes on the layout item but deletes neither it nor its widget, so both are
    // deleted here; the trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *child = chipRow->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    int tallest = 0;
    for (const StreamPage::Chip &chip : chips) {
        auto *button = new SourceChip(chip, chipScroll->widget());
        connect(button, &QAbstractButton::clicked, this, [this, source = chip.source] { choose(source); });
        chipRow->addWidget(button);
        tallest = std::max(tallest, button->sizeHint().height());
    }
    chipRow->addStretch(1);
    shell->setFilterShown(!chips.isEmpty());
    // From the chips themselves: chips made while the page is shown are hidden until the layout
    // shows them, and would count for nothing in the row's own size.
    const QMargins margins = chipRow->contentsMargins();
    chipScroll->setFixedHeight(tallest + margins.top() + margins.bottom());
}

// An item or a stack is handled at once, inside the click. The due card's jump to Today runs later
// and captures only the navigation pointer, since this view may be gone by then.
void StreamView::activate(const GridCell &cell)
{
    if (const Item *item = cell.item()) {
        pick(item->id);
    } else if (const ItemStack *stack = cell.stack()) {
        toggle(stack->id);
    } else {
        // Queued: the new page replaces this one, whose list is still handling the click.
        QMetaObject::invokeMethod(
            &navigation, [navigation = &navigation] { navigation->setSelection(Pane{Pane::Kind::today}); }, Qt::QueuedConnection);
    }
}

// Rebuilds the row list from the stored members. With chips shown, an open stack followed by a run
// of cards gives: space 16, head, space 12, grid, space 16, grid, page margin.
void StreamView::showRuns()
{
    const auto grid = [this](const QString &key, QList<GridCell> cells) {
        return ListRow{GridRow{.key = key,
                               .cells = std::move(cells),
                               .picked = state.picked(),
                               .action = [this](const GridCell &cell) { activate(cell); }}};
    };
    // With the chip row hidden, the list itself has to supply the page's top margin.
    QList<ListRow> shown{ListRow{SpaceRow{chipsShown.isEmpty() ? RowMetrics::pageMarginY : runGap}}};
    for (const StreamRun &run : std::as_const(runs)) {
        // The top space is already in, so a size above 1 means that another run came before this
        // one.
        if (shown.size() > 1)
            shown.append(ListRow{SpaceRow{runGap}});
        const QString id = run.id();
        if (run.isOpened()) {
            const ItemStack &stack = run.asOpened();
            // Stack, id and time are captured by value, because the widget may be built after runs
            // has been replaced. The "head:" prefix keeps its key apart from the grid's, which is
            // the bare run id.
            shown.append(ListRow{WidgetRow{QStringLiteral("head:") + id, [this, stack, id, now = time.now()] {
                                               return new OpenStack(stack, now, [this, id] { toggle(id); });
                                           }}});
            shown.append(ListRow{SpaceRow{headGap}});
            shown.append(grid(id, cellsOf(stack.items)));
        } else {
            QList<GridCell> cells = cellsOf(run.asCards().entries);
            // Only the run numbered 0 can take the due card, and it goes before the run's own
            // cells.
            if (run.asCards().number == 0 && due)
                cells.prepend(GridCell{*due});
            shown.append(grid(id, std::move(cells)));
        }
    }
    if (empty) {
        shown.append(ListRow{SpaceRow{runGap}});
        shown.append(Quiet::row(QStringLiteral("empty"), *empty));
    }
    shown.append(ListRow{SpaceRow{RowMetrics::pageMarginY}});
    rows->updateRows(std::move(shown));
}

void StreamView::followClock()
{
    // The due card's reminders fall overdue as the clock passes them; nothing is read again.
    if (due) {
        // Compared first, so a tick that changes no wording leaves the list alone. The new card is
        // stored too, as the next tick compares against it.
        if (Stream::DueCard worded = due->worded(days, time); worded != *due) {
            due = std::move(worded);
            // The card alone changes, in its place.
            const GridCell card{*due};
            if (const RowListView::Spot spot = rows->find(card.id()); spot.cell >= 0)
                rows->setCell(spot, card);
        }
    }
    // Day words and due wordings move only with the day; times of day stay as they are.
    const Date today = days.day(0);
    if (today == shownDay)
        return;
    shownDay = today;
    if (DetailPaneView *detail = shell->pane())
        detail->refreshTimes();
}

// Only grids count: spaces, stack heads and the empty note are rows too, but are passed over.
QStringList StreamView::blockIDs() const
{
    QStringList ids;
    for (const ListRow &row : rows->rows()) {
        if (const GridRow *grid = row.as<GridRow>())
            ids.append(grid->key);
    }
    return ids;
}

bool StreamView::scrollTo(const QString &id)
{
    const RowListView::Spot spot = rows->find(id);
    if (spot.row < 0)
        return false;
    QScrollBar &bar = *rows->verticalScrollBar();
    // The spot's top is measured from the visible edge, so the bar's value is added: scrolled to
    // 200 with the spot 50 below the edge, the target is 250.
    Motion::scroll(bar, bar.value() + rows->spotRect(spot).top(), 0.3);
    return true;
}

#include "moc_StreamView.cpp"
