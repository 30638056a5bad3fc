#include "Views/Rows/RowListView.h"

#include "Model/AppModel.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/ItemMenu.h"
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

RowListView::RowListView(AppModel &model, bool panels, QWidget *parent)
    : QListView(parent), app(&model), list(new RowListModel(panels, this)), delegate(new RowDelegate(*this))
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
    // Rows word their times against the model's clock: they repaint on it, nothing is read again.
    connect(&model, &AppModel::nowChanged, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            click(index.row(), pressedAt);
    });
}

AppModel *RowListView::appModel() const
{
    return app;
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
    // Where the list stands: the keyboard's row, and the first row in view that stands for
    // something with how far down the view it begins.
    const QString current = currentIndex().isValid() ? list->row(currentIndex().row()).key() : QString();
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
    list->setRows(std::move(rows));
    placeWidgets();
    // A list not yet shown, with no place to keep, is laid out once, when it first shows (or when
    // a row's rectangle is first asked for), at the width it then has.
    if (!isVisible() && scrolled == 0 && current.isEmpty() && anchor.isEmpty())
        return;
    doItemsLayout();

    if (const int at = list->find(current); at >= 0)
        selectionModel()->setCurrentIndex(list->index(at), QItemSelectionModel::NoUpdate);
    const int at = list->find(anchor);
    verticalScrollBar()->setValue(at >= 0 ? verticalScrollBar()->value() + visualRect(list->index(at)).top() - anchorTop : scrolled);
}

void RowListView::updateRows(QList<ListRow> rows)
{
    if (!held && !rowDrag().running && list->standsForSame(rows))
        list->replace(std::move(rows));
    else
        setRows(std::move(rows));
}

int RowListView::rowHeight(int row) const
{
    // A widget standing as a row is at least as tall as it is now, as the view has it.
    const QWidget *widget = list->row(row).as<WidgetRow>() ? indexWidget(list->index(row)) : nullptr;
    return std::max(widget ? widget->height() : 0, delegate->height(row));
}

void RowListView::placeWidgets()
{
    for (int at = 0; at < list->rowCount(); ++at) {
        const WidgetRow *row = list->row(at).as<WidgetRow>();
        if (!row || !row->make)
            continue;
        QWidget *widget = row->make();
        setIndexWidget(list->index(at), widget);
        widgets.append(widget);
    }
}

void RowListView::activate(int row)
{
    if (!app || row < 0 || row >= list->rowCount())
        return;
    const ListRow &shown = list->row(row);
    if (const HomeRow *home = shown.as<HomeRow>()) {
        // The action may set the card's rows anew, this one among them: run a copy.
        if (const std::function<void()> action = home->action)
            action();
    } else if (const ItemRow *item = shown.as<ItemRow>()) {
        if (item->action)
            item->action();
        else
            app->open(item->item);
    } else if (shown.as<EventRow>()) {
        app->open(bundleID(Source::calendar));
    } else if (shown.as<ReminderRow>()) {
        app->open(bundleID(Source::reminders));
    } else if (const PersonRow *person = shown.as<PersonRow>()) {
        person->open(*app);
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
    const EventRow *event = row >= 0 && row < list->rowCount() ? list->row(row).as<EventRow>() : nullptr;
    if (app && event && event->mapPlace() && EventRowPainter::mapRect(contentRect(visualRect(list->index(row)))).contains(at))
        app->showInMaps(event->event);
    else
        activate(row);
}

void RowListView::mousePressEvent(QMouseEvent *event)
{
    pressedAt = event->position().toPoint();
    const QModelIndex pressed = indexAt(pressedAt);
    dragFrom = event->button() == Qt::LeftButton && pressed.isValid() && list->row(pressed.row()).draggable() ? QPersistentModelIndex(pressed)
                                                                                                      : QPersistentModelIndex();
    setPointed(true);
    QListView::mousePressEvent(event);
}

void RowListView::mouseMoveEvent(QMouseEvent *event)
{
    if (dragFrom.isValid() && DragStart::reached(*event, pressedAt)) {
        const int row = dragFrom.row();
        dragFrom = QPersistentModelIndex();
        // The drag takes the release: the view's press ends here.
        setState(NoState);
        drag(row);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void RowListView::drag(int row)
{
    const Item item = *list->row(row).item();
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
                if (std::optional<QList<ListRow>> rows = std::exchange(list->held, std::nullopt))
                    list->setRows(std::move(*rows));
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

QString RowListView::help(int row, const QPoint &at) const
{
    if (row < 0 || row >= list->rowCount())
        return {};
    const ListRow &shown = list->row(row);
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
        QListView::viewportEvent(event);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        const QString text = help(indexAt(at).row(), at);
        if (!text.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainTip(text), viewport());
            return true;
        }
    }
    return QListView::viewportEvent(event);
}

QList<MenuEntry> RowListView::menu(int row) const
{
    if (!app || row < 0 || row >= list->rowCount())
        return {};
    const ListRow &shown = list->row(row);
    if (const PersonRow *person = shown.as<PersonRow>())
        return ItemMenu(*app, person->person).entries();
    if (const HomeRow *home = shown.as<HomeRow>())
        return home->item ? ItemMenu(*app, *home->item, std::nullopt, home->clear).entries() : QList<MenuEntry>();
    if (const Item *item = shown.item())
        return ItemMenu(*app, *item, inProject).entries();
    return {};
}

QMimeData *RowListView::dragData(int row) const
{
    const Item *item = row >= 0 && row < list->rowCount() && list->row(row).draggable() ? list->row(row).item() : nullptr;
    return item ? dragProvider(*item).release() : nullptr;
}

void RowListView::showMenu(int row, const QPoint &global)
{
    const QList<MenuEntry> entries = menu(row);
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
    const QModelIndex index = keyboard ? currentIndex() : indexAt(event->pos());
    if (index.isValid())
        showMenu(index.row(), keyboard ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos());
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    setPointed(false);
    // A row is a button: Space presses it as Return does.
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (press && currentIndex().isValid()) {
        activate(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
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

void RowListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The list view tells of the new row by its place among all rows; the list's elements leave
    // space out, so the notice is sent here by the element's own place.
    if (QAccessible::isActive() && current.isValid() && hasFocus())
        RowAccessible::focusMoved(*this, current.row());
    QAbstractItemView::currentChanged(current, previous);
}

#include "moc_RowListView.cpp"
