/*
 * Gives a screen reader a tree for a row list: one list interface, whose children are the lead
 * widget, the widgets standing as rows, and small interfaces for rows and cells that are only
 * painted. RowList works out its elements on first use and keeps them, with the painted interfaces
 * it has made, until the model resets. A painted interface holds just the view and a spot, and
 * asks the view for its name, place and state when it is queried. focusMoved() relies on the same
 * numbering of children as child() and indexOfChild().
 */
#include "Views/Rows/RowAccessible.h"

#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>

#include <optional>

namespace {

using Spot = RowListView::Spot;

// One row the list's painter draws (an item, event, reminder, person, plan or Home row, or a
// heading), or one cell of a grid row.
class PaintedRow final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedRow(RowListView &view, Spot spot) : view(&view), row(spot.row), cell(spot.cell) {}

    bool isValid() const override
    {
        // An interface can outlast its row, so the view and the row's number are checked before
        // grid() reads the model. The cell must fit the kind of row as well: within the count for
        // a grid, negative for others.
        if (!view || row >= view->rowModel().rowCount())
            return false;
        const GridRow *cells = grid();
        return cells ? cell >= 0 && cell < cells->cells.size() : cell < 0;
    }
    // No QObject stands behind a painted row, so RowList::indexOfChild() has to know it by its C++
    // type.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view->window()->windowHandle(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (const GridRow *cells = grid(); cells && isValid()) {
            const GridCell &shownCell = cells->cells.at(cell);
            if (kind == QAccessible::Name)
                return cells->name(shownCell, view->parts().time.now());
            return kind == QAccessible::Help ? cells->help(shownCell) : QString();
        }
        if (kind == QAccessible::Name)
            return view->rowName(row);
        if (kind == QAccessible::Help)
            return view->help(spot(), shown().topLeft());
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QRect place = shown();
        // The spot's place is in the viewport's coordinates, while a screen reader expects those
        // of the screen.
        return QRect(view->viewport()->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override
    {
        return view->rowModel().row(row).as<HeadingRow>() ? QAccessible::Heading : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !view->isVisible();
        // A row scrolled out of sight stays a child of the list and is only marked as offscreen.
        state.offscreen = !view->viewport()->rect().intersects(shown());
        if (actionable()) {
            state.focusable = true;
            state.focused = view->hasFocus() && view->current() == spot();
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // A row with nothing to do offers no action interface at all, so actionNames() and
        // doAction() are not reached through it for headings and the like.
        return type == QAccessible::ActionInterface && actionable() ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        // The menu is asked for each time, so the action is listed only while the spot has entries
        // to show.
        if (!view->menu(spot()).isEmpty())
            names << showMenuAction();
        if (const std::optional<QString> map = mapAction())
            names << *map;
        return names << setFocusAction();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            view->activate(spot());
        } else if (name == showMenuAction()) {
            view->showMenu(spot(), rect().center());
        } else if (name == setFocusAction()) {
            view->setFocus(Qt::OtherFocusReason);
            view->setCurrent(spot());
        } else if (name == mapAction()) {
            // An empty mapAction() equals no name, and it holds a value for event rows alone, so
            // the row here is an EventRow and the pointer is not null.
            view->parts().actions().showInMaps(view->rowModel().row(row).as<EventRow>()->event);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    RowListView *listView() const { return view; }
    Spot spot() const { return {row, cell}; }

private:
    QRect shown() const { return view->spotRect(spot()); }
    const GridRow *grid() const { return view->rowModel().row(row).as<GridRow>(); }
    bool actionable() const { return view->rowModel().row(row).actionable(); }
    // An event's map button, named by its help ("Show … in Maps").
    std::optional<QString> mapAction() const
    {
        const EventRow *event = view->rowModel().row(row).as<EventRow>();
        return event && event->mapPlace() ? std::optional(event->mapHelp()) : std::nullopt;
    }

    // Turns null when the view is destroyed, which isValid() tests first.
    QPointer<RowListView> view;
    int row;
    // The cell of a grid row; -1 for other rows.
    int cell;
};

class RowList final : public QAccessibleWidget {
public:
    explicit RowList(RowListView &view) : QAccessibleWidget(&view, QAccessible::List)
    {
        // RowList is no QObject and the connection has no context to end it, so the handle is kept
        // and the destructor disconnects it. Otherwise a later reset would call into a deleted
        // list.
        reset = QObject::connect(&view.rowModel(), &QAbstractItemModel::modelReset, [this] { forget(); });
    }

    ~RowList() override
    {
        QObject::disconnect(reset);
        forget();
    }

    int childCount() const override { return leading() + int(elements().size()); }

    // With a lead widget, index 0 is the lead and index 3 is the third element. A widget standing
    // as a row answers with its own interface. A painted spot gets one on first demand, registered
    // under its row and cell, so that asking again returns the same object until forget().
    QAccessibleInterface *child(int index) const override
    {
        if (QWidget *lead = listView().leadWidget(); lead && index == 0)
            return QAccessible::queryAccessibleInterface(lead);
        index -= leading();
        if (index < 0 || index >= elements().size())
            return nullptr;
        const Spot spot = elements().at(index);
        if (QWidget *widget = listView().indexWidget(listView().rowModel().index(spot.row)))
            return QAccessible::queryAccessibleInterface(widget);
        const QPair<int, int> key(spot.row, spot.cell);
        if (const auto kept = painted.constFind(key); kept != painted.cend())
            return QAccessible::accessibleInterface(*kept);
        auto *made = new PaintedRow(listView(), spot);
        painted.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // A painted row of another list must give -1, since its spot could well match one of this
        // list.
        if (const auto *row = dynamic_cast<const PaintedRow *>(child))
            return row->listView() == &listView() ? elementOf(row->spot()) : -1;
        auto *widget = qobject_cast<QWidget *>(child->object());
        if (!widget)
            return -1;
        if (widget == listView().leadWidget())
            return 0;
        // A row's widget carries no spot, so the elements are searched for the one whose index
        // widget it is.
        for (int index = 0; index < elements().size(); ++index) {
            if (listView().indexWidget(listView().rowModel().index(elements().at(index).row)) == widget)
                return leading() + index;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QWidget *lead = listView().leadWidget();
        // The lead is tested first, in its own coordinates, because the spot lookup below works in
        // those of the viewport.
        if (lead && lead->isVisible() && lead->rect().contains(lead->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(lead);
        const Spot at = listView().spotAt(listView().viewport()->mapFromGlobal(QPoint(x, y)));
        const int element = elementOf(at);
        return element >= 0 ? child(element) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        QWidget *lead = listView().leadWidget();
        if (lead && lead->isAncestorOf(QApplication::focusWidget()))
            return QAccessible::queryAccessibleInterface(lead);
        // The view may still have a current spot without the focus; no child is reported then.
        const int element = listView().hasFocus() ? elementOf(listView().current()) : -1;
        return element >= 0 ? child(element) : nullptr;
    }

    // The child a row or a grid's cell is, after the lead; -1 for space.
    int elementOf(Spot spot) const
    {
        const int element = int(elements().indexOf(spot));
        return element >= 0 ? leading() + element : -1;
    }

private:
    RowListView &listView() const { return *static_cast<RowListView *>(widget()); }
    // The widget leading the rows comes first.
    int leading() const { return listView().leadWidget() ? 1 : 0; }

    // The rows that are elements, each grid's cells in its place: all but space and widgets not
    // made.
    const QList<Spot> &elements() const
    {
        // Kept because each call of child() and childCount() needs it. A heading, a grid of three
        // cells and an item make five elements out of three rows: (0), (1,0), (1,1), (1,2) and
        // (2).
        if (!shown) {
            shown.emplace();
            const RowListModel &model = listView().rowModel();
            for (int row = 0; row < model.rowCount(); ++row) {
                const ListRow &listed = model.row(row);
                if (listed.as<SpaceRow>() || (listed.as<WidgetRow>() && !listView().indexWidget(model.index(row))))
                    continue;
                if (const GridRow *grid = listed.as<GridRow>()) {
                    for (int cell = 0; cell < grid->cells.size(); ++cell)
                        shown->append(Spot(row, cell));
                    continue;
                }
                shown->append(Spot(row));
            }
        }
        return *shown;
    }

    // New rows: the elements are worked out again, and those made for the old rows go.
    void forget()
    {
        // The elements and the interfaces go together, as both are keyed by row numbers that mean
        // other rows after a reset. QAccessible owns what was registered with it, so the
        // interfaces are deleted through their ids.
        shown.reset();
        for (const QAccessible::Id id : std::as_const(painted))
            QAccessible::deleteAccessibleInterface(id);
        painted.clear();
    }

    mutable std::optional<QList<Spot>> shown;
    mutable QHash<QPair<int, int>, QAccessible::Id> painted;
    QMetaObject::Connection reset;
};

QAccessibleInterface *rowListFor(const QString &, QObject *object)
{
    auto *view = qobject_cast<RowListView *>(object);
    // Null leaves any other object to the remaining factories and to Qt.
    return view ? new RowList(*view) : nullptr;
}

} // namespace

void RowAccessible::install()
{
    // The static's initialiser runs once, however often install() is called, so the factory is not
    // registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(rowListFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void RowAccessible::focusMoved(RowListView &view, RowListView::Spot spot)
{
    // The cast gives null when the view is answered for by some other interface; then, or when the
    // spot is no element, nothing is sent.
    auto *list = dynamic_cast<RowList *>(QAccessible::queryAccessibleInterface(&view));
    const int element = list ? list->elementOf(spot) : -1;
    if (element < 0)
        return;
    QAccessibleEvent event(&view, QAccessible::Focus);
    // The event names the view and a child by its index, which must therefore count the lead.
    event.setChild(element);
    QAccessible::updateAccessibility(&event);
}
