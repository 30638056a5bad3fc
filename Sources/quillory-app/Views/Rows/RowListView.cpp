#include "Views/Rows/RowListView.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Model/PageRefresh.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Parts/PlainTip.h"
#include "Views/Rows/EventRowPainter.h"
#include "Views/Rows/HomeRowPainter.h"
#include "Views/Rows/RowAccessible.h"
#include "Views/Rows/RowDelegate.h"
#include "Views/Rows/RowListModel.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A row being dragged now, and the lists given rows meanwhile.
struct RowDrag {
    bool running = false;
    QList<QPointer<RowListView>> waiting;
};

RowDrag &rowDrag()
{
    static RowDrag shared;
    return shared;
}

} // namespace

RowListView::RowListView(const RowParts &parts, ItemActions &actions, bool panels, QWidget *parent)
    : QListView(parent), shared(parts), actions(&actions), list(new RowListModel(panels, this)), delegate(new RowDelegate(*this))
{
    RowAccessible::install();
    setModel(list);
    setItemDelegate(delegate);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Nothing is ever selected: a row acts on a click, and drags from a press itself (below),
    // where the view would drag only a selected row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover);
    // Rows word their times against the model's clock: they repaint on each tick, nothing is read
    // again.
    PageRefresh::forward(parts.time, &DisplayTime::nowChanged, this, [this] { followClock(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            click(index.row(), pressedAt);
    });
    // Rows the feed gave as the list was scrolled to its end.
    connect(list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        placeWidgets(first, last);
        watchPictures();
    });
}

void RowListView::followClock()
{
    // A grid's cards word their days, which move only with the day.
    const Date day = shared.days.day(0);
    const bool turned = day != clockDay;
    clockDay = day;
    const auto timed = [](const ListRow &row) { return !row.as<GridRow>() && !row.as<HeadingRow>() && !row.as<WidgetRow>() && !row.as<SpaceRow>(); };
    if (turned || std::ranges::any_of(list->rows(), timed))
        viewport()->update();
}

const QList<ListRow> &RowListView::rows() const
{
    return list->rows();
}

void RowListView::setRows(QList<ListRow> rows)
{
    if (rowDrag().running) {
        if (!held)
            rowDrag().waiting.append(this);
        held = std::move(rows);
        return;
    }
    held.reset();
    // Where the list stands: the keyboard's row or cell, and the first row in view that stands
    // for something with how far down the view it begins.
    const QString current = currentKey();
    const int scrolled = verticalScrollBar()->value();
    QString anchor;
    int anchorTop = 0;
    const QModelIndex top = indexAt(QPoint(1, 0));
    for (int at = top.isValid() ? top.row() : 0; at < list->rowCount(); ++at) {
        const QRect rect = visualRect(list->index(at));
        if (rect.top() >= viewport()->height())
            break;
        if (const QString key = list->row(at).key(); !key.isEmpty()) {
            anchor = key;
            anchorTop = rect.top();
            break;
        }
    }

    for (const QPointer<QWidget> &widget : std::as_const(widgets))
        delete widget.data();
    widgets.clear();
    hover = {};
    cell = -1;
    list->setRows(std::move(rows));
    placeWidgets(0, list->rowCount() - 1);
    watchPictures();
    // A list not yet shown, with no place to keep, is laid out once, when it first shows (or when
    // a row's rectangle is first asked for), at the width it then has.
    if (!isVisible() && scrolled == 0 && current.isEmpty() && anchor.isEmpty())
        return;
    doItemsLayout();

    if (const Spot at = find(current); at.row >= 0)
        setCurrent(at);
    const int at = list->find(anchor);
    verticalScrollBar()->setValue(at >= 0 ? verticalScrollBar()->value() + visualRect(list->index(at)).top() - anchorTop : scrolled);
}

void RowListView::updateRows(QList<ListRow> rows, std::shared_ptr<RowFeed> more)
{
    if (more)
        RowFeed::join(rows, more->next(list->feed() ? list->feed()->itemsRead() : 0));
    if (held || rowDrag().running || !list->standsForSame(rows) || !renewWidgets(rows)) {
        setRows(std::move(rows));
        if (held)
            heldFeed = std::move(more);
        else
            list->setFeed(std::move(more));
        return;
    }
    const QString current = currentKey();
    const bool reshaped = !sameHeights(rows);
    list->replace(std::move(rows));
    list->setFeed(std::move(more));
    watchPictures();
    if (reshaped)
        scheduleDelayedItemsLayout();
    // A grid's cells may have moved under the keyboard, or gone: it stays on its cell, else on the
    // nearest the grid still has.
    if (const GridRow *cells = grid(this->current().row)) {
        const Spot found = find(current);
        setCurrent(found.row >= 0 ? found : Spot{this->current().row, std::min(cell, int(cells->cells.size()) - 1)});
    }
    rowsReplaced();
}

void RowListView::updateGeometries()
{
    QListView::updateGeometries();
    readOnSoon();
}

void RowListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    readOnSoon();
}

void RowListView::readOnSoon()
{
    if (readingOn || !list->hasMore())
        return;
    readingOn = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            readingOn = false;
            if (!isVisible() || !list->hasMore() || list->rowCount() == 0)
                return;
            executeDelayedItemsLayout();
            if (visualRect(list->index(list->rowCount() - 1)).bottom() < viewport()->height())
                list->readMore();
        },
        Qt::QueuedConnection);
}

void RowListView::setCell(Spot spot, GridCell cell)
{
    list->setCell(spot.row, spot.cell, std::move(cell));
}

QString RowListView::currentKey() const
{
    const Spot at = current();
    const GridRow *cells = grid(at.row);
    return at.row < 0 ? QString() : cells && at.cell >= 0 ? cells->cells.at(at.cell).id() : list->row(at.row).key();
}

bool RowListView::sameHeights(const QList<ListRow> &rows) const
{
    const int width = contentRect(QRect(0, 0, viewport()->width(), 0)).width();
    for (int at = 0; at < rows.size(); ++at) {
        const GridRow *cells = rows.at(at).as<GridRow>();
        if (cells && cells->height(width) != grid(at)->height(width))
            return false;
        const SpaceRow *space = rows.at(at).as<SpaceRow>();
        if (space && space->height != list->row(at).as<SpaceRow>()->height)
            return false;
    }
    return true;
}

void RowListView::watchPictures()
{
    // A grid's tiles paint again as their pictures arrive.
    for (const ListRow &row : list->rows()) {
        if (const GridRow *cells = row.as<GridRow>(); cells && cells->pictures)
            connect(cells->pictures.data(), &PhotoThumbLoader::loaded, viewport(), qOverload<>(&QWidget::update), Qt::UniqueConnection);
    }
}

bool RowListView::renewWidgets(const QList<ListRow> &rows)
{
    bool renewed = false;
    for (int at = 0; at < rows.size(); ++at) {
        const WidgetRow *row = rows.at(at).as<WidgetRow>();
        if (!row)
            continue;
        QWidget *widget = indexWidget(list->index(at));
        if (!widget || !row->renew(*widget))
            return false;
        renewed = true;
    }
    // A renewed widget may want another height.
    if (renewed)
        scheduleDelayedItemsLayout();
    return true;
}

int RowListView::rowHeight(int row) const
{
    // A widget standing as a row is at least as tall as it is now, as the view has it.
    const QWidget *widget = list->row(row).as<WidgetRow>() ? indexWidget(list->index(row)) : nullptr;
    return std::max(widget ? widget->height() : 0, delegate->height(row));
}

void RowListView::placeWidgets(int first, int last)
{
    for (int at = first; at <= last; ++at) {
        const WidgetRow *row = list->row(at).as<WidgetRow>();
        if (!row || !row->make)
            continue;
        QWidget *widget = row->make();
        setIndexWidget(list->index(at), widget);
        widgets.append(widget);
    }
}

const GridRow *RowListView::grid(int row) const
{
    return row >= 0 && row < list->rowCount() ? list->row(row).as<GridRow>() : nullptr;
}

RowListView::Spot RowListView::spotAt(const QPoint &at) const
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return {};
    const GridRow *cells = grid(index.row());
    if (!cells)
        return {index.row()};
    const QRect area = contentRect(visualRect(index));
    const std::optional<qsizetype> hit = cells->cellAt(at - area.topLeft(), area.width());
    return {index.row(), hit ? int(*hit) : -1};
}

QRect RowListView::spotRect(Spot spot) const
{
    if (spot.row < 0 || spot.row >= list->rowCount())
        return {};
    const QRect row = visualRect(list->index(spot.row));
    const GridRow *cells = grid(spot.row);
    if (!cells || spot.cell < 0 || spot.cell >= cells->cells.size())
        return row;
    const QRect area = contentRect(row);
    return GridRow::Layout(*cells, area.width()).cell(spot.cell).translated(area.topLeft());
}

RowListView::Spot RowListView::find(const QString &key) const
{
    if (key.isEmpty())
        return {};
    if (const int at = list->find(key); at >= 0)
        return {at};
    for (int at = 0; at < list->rowCount(); ++at) {
        if (const GridRow *cells = grid(at)) {
            if (const int found = cells->find(key); found >= 0)
                return {at, found};
        }
    }
    return {};
}

const Item *RowListView::item(Spot spot) const
{
    if (spot.row < 0 || spot.row >= list->rowCount())
        return nullptr;
    if (const GridRow *cells = grid(spot.row))
        return spot.cell >= 0 && spot.cell < cells->cells.size() ? cells->cells.at(spot.cell).item() : nullptr;
    return list->row(spot.row).item();
}

RowListView::Spot RowListView::current() const
{
    if (!currentIndex().isValid())
        return {};
    const int row = currentIndex().row();
    return {row, grid(row) ? cell : -1};
}

void RowListView::setCurrent(Spot spot)
{
    if (spot.row < 0 || spot.row >= list->rowCount())
        return;
    entering = spot.cell;
    selectionModel()->setCurrentIndex(list->index(spot.row), QItemSelectionModel::NoUpdate);
    entering = -1;
    if (grid(spot.row) && cell != spot.cell) {
        cell = spot.cell;
        viewport()->update();
    }
}

void RowListView::activate(Spot spot)
{
    if (spot.row < 0 || spot.row >= list->rowCount())
        return;
    const ListRow &shown = list->row(spot.row);
    if (const GridRow *cells = shown.as<GridRow>()) {
        if (spot.cell < 0 || spot.cell >= cells->cells.size())
            return;
        // Copies: the action may set new rows, and with them a new grid.
        const GridCell picked = cells->cells.at(spot.cell);
        if (const std::function<void(const GridCell &)> action = cells->action)
            action(picked);
        else if (const Item *item = picked.item())
            actions->open(*item);
        return;
    }
    if (const HomeRow *home = shown.as<HomeRow>()) {
        // The action may set the card's rows anew, this one among them: run a copy.
        if (const std::function<void()> action = home->action)
            action();
    } else if (const ItemRow *item = shown.as<ItemRow>()) {
        if (item->action)
            item->action();
        else
            actions->open(item->item);
    } else if (shown.as<EventRow>()) {
        actions->open(bundleID(Source::calendar));
    } else if (shown.as<ReminderRow>()) {
        actions->open(bundleID(Source::reminders));
    } else if (const PersonRow *person = shown.as<PersonRow>()) {
        person->open(shared.navigation());
    }
}

void RowListView::click(int row, const QPoint &at)
{
    if (const std::function<void()> clear = clearAt(row, at)) {
        // The clear takes the row away: a copy runs.
        clear();
        return;
    }
    // The space between Home rows is no row's.
    if (row >= 0 && row < list->rowCount() && list->row(row).as<HomeRow>() && !HomeRowPainter::rowRect(contentRect(visualRect(list->index(row)))).contains(at))
        return;
    if (grid(row)) {
        // A cell acts when the press and the release were both on it.
        if (const Spot spot = spotAt(at); spot.cell >= 0 && spotAt(releasedAt) == spot)
            activate(spot);
        return;
    }
    const EventRow *event = row >= 0 && row < list->rowCount() ? list->row(row).as<EventRow>() : nullptr;
    if (event && event->mapPlace() && EventRowPainter::mapRect(contentRect(visualRect(list->index(row)))).contains(at))
        actions->showInMaps(event->event);
    else
        activate(row);
}

void RowListView::mousePressEvent(QMouseEvent *event)
{
    pressedAt = event->position().toPoint();
    const Spot pressed = spotAt(pressedAt);
    const bool drags = event->button() == Qt::LeftButton && item(pressed) && list->row(pressed.row).draggable();
    dragFrom = drags ? QPersistentModelIndex(list->index(pressed.row)) : QPersistentModelIndex();
    dragCell = drags ? pressed.cell : -1;
    setPointed(true);
    // The press makes its row the keyboard's, and in a grid its cell.
    entering = pressed.cell;
    QListView::mousePressEvent(event);
    entering = -1;
    if (pressed.cell >= 0 && currentIndex().row() == pressed.row && cell != pressed.cell) {
        cell = pressed.cell;
        viewport()->update();
    }
}

void RowListView::mouseReleaseEvent(QMouseEvent *event)
{
    releasedAt = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
}

void RowListView::mouseMoveEvent(QMouseEvent *event)
{
    setHover(spotAt(event->position().toPoint()));
    if (dragFrom.isValid() && DragStart::reached(*event, pressedAt)) {
        const Spot from{dragFrom.row(), dragCell};
        dragFrom = QPersistentModelIndex();
        // The drag takes the release: the view's press ends here.
        setState(NoState);
        drag(from);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void RowListView::drag(Spot spot)
{
    const Item item = *this->item(spot);
    rowDrag().running = true;
    ItemDragChip::drag(*this, item);
    rowDrag().running = false;
    // After this event: the rows may take this list down.
    for (const QPointer<RowListView> &waiting : std::exchange(rowDrag().waiting, {})) {
        if (!waiting)
            continue;
        QMetaObject::invokeMethod(
            waiting.data(),
            [list = waiting.data()] {
                if (std::optional<QList<ListRow>> rows = std::exchange(list->held, std::nullopt)) {
                    list->setRows(std::move(*rows));
                    list->list->setFeed(std::exchange(list->heldFeed, nullptr));
                }
            },
            Qt::QueuedConnection);
    }
}

void RowListView::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason)
        setPointed(true);
    else if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason || event->reason() == Qt::ShortcutFocusReason)
        setPointed(false);
    QListView::focusInEvent(event);
}

void RowListView::setPointed(bool now)
{
    if (now == pointed)
        return;
    pointed = now;
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
}

bool RowListView::ringsFocus() const
{
    return !pointed && hasFocus();
}

void RowListView::setHover(Spot spot)
{
    // Only a grid's cells light apart from their row; the view lights whole rows itself.
    if (spot.cell < 0)
        spot = {};
    if (spot == hover)
        return;
    // A stack card's sheets, below its cell, light with it.
    const QMargins sheets(0, 0, 0, GridRow::cardSpacing);
    if (hover.row >= 0)
        viewport()->update(spotRect(hover) + sheets);
    hover = spot;
    if (hover.row >= 0)
        viewport()->update(spotRect(hover) + sheets);
}

QString RowListView::help(Spot spot, const QPoint &at) const
{
    const int row = spot.row;
    if (row < 0 || row >= list->rowCount())
        return {};
    const ListRow &shown = list->row(row);
    if (const GridRow *cells = shown.as<GridRow>())
        return spot.cell >= 0 && spot.cell < cells->cells.size() ? cells->tooltip(cells->cells.at(spot.cell)) : QString();
    if (const EventRow *event = shown.as<EventRow>()) {
        if (event->mapPlace() && EventRowPainter::mapRect(contentRect(visualRect(list->index(row)))).contains(at))
            return event->mapHelp();
        return EventRow::help;
    }
    if (shown.as<ReminderRow>())
        return ReminderRow::help;
    if (clearAt(row, at))
        return HomeRowPainter::clearHelp;
    return {};
}

std::function<void()> RowListView::clearAt(int row, const QPoint &at) const
{
    const HomeRow *home = row >= 0 && row < list->rowCount() ? list->row(row).as<HomeRow>() : nullptr;
    if (!home || !home->clear || !HomeRowPainter::clearRect(contentRect(visualRect(list->index(row)))).contains(at))
        return {};
    return home->clear;
}

bool RowListView::viewportEvent(QEvent *event)
{
    // The view repaints the rows the pointer comes onto and leaves. Left to the viewport, the
    // pointer coming in or going out would also repaint it whole, the length of a long list.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        if (event->type() == QEvent::HoverLeave)
            setHover({});
        QListView::viewportEvent(event);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        const Spot spot = spotAt(at);
        const QString text = help(spot, at);
        if (!text.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainTip(text), viewport(), spotRect(spot));
            return true;
        }
    }
    return QListView::viewportEvent(event);
}

QList<MenuEntry> RowListView::menu(Spot spot) const
{
    if (spot.row < 0 || spot.row >= list->rowCount())
        return {};
    if (const PersonRow *person = list->row(spot.row).as<PersonRow>())
        return ItemMenu(shared.menu, person->person).entries();
    if (const HomeRow *home = list->row(spot.row).as<HomeRow>())
        return home->item ? ItemMenu(shared.menu, *home->item, std::nullopt, home->clear).entries() : QList<MenuEntry>();
    if (const Item *shown = item(spot))
        return ItemMenu(shared.menu, *shown, inProject).entries();
    return {};
}

QMimeData *RowListView::dragData(Spot spot) const
{
    const Item *shown = spot.row >= 0 && spot.row < list->rowCount() && list->row(spot.row).draggable() ? item(spot) : nullptr;
    return shown ? dragProvider(*shown).release() : nullptr;
}

void RowListView::showMenu(Spot spot, const QPoint &global)
{
    const QList<MenuEntry> entries = menu(spot);
    if (entries.isEmpty())
        return;
    auto *shown = new QMenu(this);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(*shown, entries);
    shown->popup(global);
}

QString RowListView::rowName(int row) const
{
    return row >= 0 && row < list->rowCount() ? delegate->name(row) : QString();
}

void RowListView::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard, the menu of the keyboard's row, shown at it.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const Spot spot = keyboard ? current() : spotAt(event->pos());
    showMenu(spot, keyboard ? viewport()->mapToGlobal(spotRect(spot).center()) : event->globalPos());
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    setPointed(false);
    // A row is a button: Space presses it as Return does.
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (press && currentIndex().isValid()) {
        activate(current());
        event->accept();
        return;
    }
    if (stepInGrid(event->key())) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
    // Home and End go to a grid's first and last cell, in whichever row they land.
    const bool ends = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (const GridRow *cells = ends ? grid(currentIndex().row()) : nullptr) {
        cell = event->key() == Qt::Key_Home ? 0 : int(cells->cells.size()) - 1;
        viewport()->update();
        scrollTo(currentIndex());
    }
}

bool RowListView::stepInGrid(int key)
{
    const QModelIndex index = currentIndex();
    const GridRow *cells = index.isValid() ? grid(index.row()) : nullptr;
    if (!cells || cell < 0)
        return false;
    const int count = int(cells->cells.size());
    const int columns = GridRow::Layout(*cells, contentRect(visualRect(index)).width()).columns.count;
    int next = cell;
    switch (key) {
    case Qt::Key_Left:
        // The ends of a grid hold the keyboard: a list has nothing to its sides.
        next = std::max(0, cell - 1);
        break;
    case Qt::Key_Right:
        next = std::min(count - 1, cell + 1);
        break;
    case Qt::Key_Up:
        if (cell - columns < 0)
            return false;
        next = cell - columns;
        break;
    case Qt::Key_Down:
        // Down from above a shorter last line goes to its last cell.
        if (cell / columns == (count - 1) / columns)
            return false;
        next = std::min(count - 1, cell + columns);
        break;
    default:
        return false;
    }
    if (next != cell) {
        viewport()->update(spotRect({index.row(), cell}));
        cell = next;
        viewport()->update(spotRect({index.row(), cell}));
        scrollTo(index);
        if (QAccessible::isActive())
            RowAccessible::focusMoved(*this, current());
    }
    return true;
}

void RowListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The keyboard enters a grid at its first cell, coming up into it at its last, or at the
    // cell asked for.
    const GridRow *cells = current.isValid() ? grid(current.row()) : nullptr;
    cell = !cells ? -1 : entering >= 0 ? entering : enterAtEnd ? int(cells->cells.size()) - 1 : 0;
    // The list view tells of the new row by its place among all rows; the list's elements leave
    // space out and stand for a grid's cells, so the notice is sent here by the element's own place.
    if (QAccessible::isActive() && current.isValid() && hasFocus())
        RowAccessible::focusMoved(*this, this->current());
    QAbstractItemView::currentChanged(current, previous);
}

QRect RowListView::visualRect(const QModelIndex &index) const
{
    QRect rect = QListView::visualRect(index);
    // Cut short, it would end before the grid's lower lines: they would neither paint nor be
    // found under the pointer.
    if (rect.height() >= std::numeric_limits<short>::max())
        rect.setHeight(rowHeight(index.row()));
    return rect;
}

void RowListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (hint != EnsureVisible || !index.isValid() || index != currentIndex() || !grid(index.row()) || cell < 0) {
        QListView::scrollTo(index, hint);
        return;
    }
    const QRect shown = spotRect({index.row(), cell});
    QScrollBar &bar = *verticalScrollBar();
    if (shown.top() < 0)
        bar.setValue(bar.value() + shown.top());
    else if (shown.bottom() >= viewport()->height())
        bar.setValue(bar.value() + std::min(shown.top(), shown.bottom() - viewport()->height() + 1));
}

QModelIndex RowListView::actionable(int from, int by) const
{
    for (int at = from; at >= 0 && at < list->rowCount(); at += by) {
        if (list->row(at).actionable())
            return list->index(at);
    }
    return {};
}

QModelIndex RowListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int count = list->rowCount();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    QModelIndex next;
    enterAtEnd = action == MoveUp || action == MovePrevious || action == MoveEnd || action == MovePageUp;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        next = actionable(current < 0 ? count - 1 : current - 1, -1);
        break;
    case MoveDown:
    case MoveNext:
        next = actionable(current + 1, 1);
        break;
    case MoveHome:
        next = actionable(0, 1);
        break;
    case MoveEnd:
        next = actionable(count - 1, -1);
        break;
    default: {
        const QModelIndex moved = QListView::moveCursor(action, modifiers);
        next = moved.isValid() ? actionable(moved.row(), action == MovePageUp ? -1 : 1) : QModelIndex();
        break;
    }
    }
    return next.isValid() ? next : currentIndex();
}


#include "moc_RowListView.cpp"
