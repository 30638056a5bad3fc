/*
 * Turns a row list into one flat list of entries for assistive tools: a grid counts one entry for
 * each of its cells, and another row counts one. A point goes through the view's spotAt to a row
 * and cell, through entryOf to a place in the flat list, and through child to an EntryAccessible,
 * which is made and registered when first asked for. The list keeps the ids in handed and gives
 * them back when it is destroyed. An entry holds just the view and its spot and reads the rows
 * anew on each call, so its methods check isValid before they touch a row.
 */
#include "Views/Rows/RowListAccessible.h"

#include "Model/AppModel.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"

#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>

namespace {

// One entry: a row, or a grid's cell.
class EntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    EntryAccessible(RowListView *view, RowListView::Spot spot) : view(view), spot(spot) {}

    RowListView::Spot where() const { return spot; }

    bool isValid() const override
    {
        // The view pointer clears itself when the view is destroyed, and the rows may have been
        // set anew since this entry was handed out, so both are checked before the row is read.
        if (!view || spot.row < 0 || spot.row >= view->rowModel().rowCount())
            return false;
        const GridRow *grid = view->rowModel().row(spot.row).as<GridRow>();
        // The spot must still fit the kind of row: in a grid of 3 cells, cells 0 to 2 are valid,
        // while an ordinary row needs a negative cell. An entry made for a row that has since
        // become a grid is therefore invalid.
        return grid ? spot.cell >= 0 && spot.cell < grid->cells.size() : spot.cell < 0;
    }
    // An entry has no QObject behind it, so it is reached by its registered id rather than through
    // an object.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view ? view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return view ? QAccessible::queryAccessibleInterface(view.data()) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (const GridRow *grid = this->grid()) {
            const GridCell &cell = grid->cells.at(spot.cell);
            // The clock words any times in the name; with no app model, a default Date stands in.
            if (kind == QAccessible::Name)
                return grid->name(cell, view->appModel() ? view->appModel()->now() : Date());
            return kind == QAccessible::Help ? grid->help(cell) : QString();
        }
        if (kind != QAccessible::Name)
            return {};
        // The model answers just the display role, so the name comes from there unless the
        // accessible text role gives something.
        const QModelIndex index = view->rowModel().index(spot.row);
        const QVariant named = index.data(Qt::AccessibleTextRole);
        return named.isValid() ? named.toString() : index.data(Qt::DisplayRole).toString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // spotRect answers in viewport coordinates, while assistive tools expect screen ones.
        const QRect shown = view->spotRect(spot);
        return QRect(view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // Both rectangles are in screen coordinates. An entry scrolled out of view stays valid and
        // is marked invisible.
        const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
        if (!shown.intersects(rect()))
            state.invisible = true;
        const QModelIndex index = view->rowModel().index(spot.row);
        if (index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        // For a row that is no grid, current() gives cell -1, which equals the spot such an entry
        // is made with; in a grid the cell must match too.
        if (view->current() == spot && view->hasFocus())
            state.focused = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast comes before the pointer turns into void, because the action interface is a
        // second base and may lie at another address than the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    // A row toggles its selection, as any view's entry does; a cell is pressed and has its
    // item's menu.
    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        if (!grid())
            return {toggleAction()};
        QStringList names{pressAction()};
        if (view->item(spot))
            names.append(showMenuAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == toggleAction() && !grid()) {
            view->selectionModel()->select(view->rowModel().index(spot.row), QItemSelectionModel::Toggle);
        } else if (name == pressAction() && grid()) {
            view->activate(spot);
        } else if (name == showMenuAction() && grid()) {
            // The view answers a keyboard menu event for its current spot and ignores the position
            // sent, so this cell has to become current first.
            view->setCurrent(spot);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, view->spotRect(spot).center(), rect().center());
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Reads the row unchecked: call it only once isValid has held.
    const GridRow *grid() const { return view->rowModel().row(spot.row).as<GridRow>(); }

    QPointer<RowListView> view;
    RowListView::Spot spot;
};

} // namespace

RowListAccessible::RowListAccessible(RowListView *view) : QAccessibleWidget(view, QAccessible::List) {}

RowListAccessible::~RowListAccessible()
{
    // Registering gave the entries to the accessibility cache, which keeps them until they are
    // deleted by id.
    for (const QAccessible::Id id : std::as_const(handed))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *RowListAccessible::make(const QString &className, QObject *object)
{
    if (className == QLatin1String("RowListView"))
        return new RowListAccessible(static_cast<RowListView *>(object));
    // Null leaves the object to the other factories.
    return nullptr;
}

RowListView *RowListAccessible::view() const
{
    return static_cast<RowListView *>(widget());
}

int RowListAccessible::childCount() const
{
    const RowListModel &model = view()->rowModel();
    int count = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const GridRow *grid = model.row(row).as<GridRow>();
        count += grid ? int(grid->cells.size()) : 1;
    }
    return count;
}

QAccessibleInterface *RowListAccessible::child(int index) const
{
    const RowListModel &model = view()->rowModel();
    int first = 0;
    // Walks the rows with first as the flat place of the row's first entry. With a heading, a grid
    // of 3 cells and an item, index 4 passes the heading (first becomes 1) and the grid (first
    // becomes 4) and lands on row 2, cell -1. An empty grid has no entries and is passed over; a
    // negative or too large index gives null.
    for (int row = 0; row < model.rowCount() && index >= first; ++row) {
        const GridRow *grid = model.row(row).as<GridRow>();
        const int entries = grid ? int(grid->cells.size()) : 1;
        if (index < first + entries) {
            const QPair<int, int> key{row, grid ? index - first : -1};
            // Asking again for the same spot gives the same entry, which indexOfChild relies on,
            // as it compares pointers.
            if (const auto found = handed.constFind(key); found != handed.cend())
                return QAccessible::accessibleInterface(*found);
            auto *entry = new EntryAccessible(view(), {key.first, key.second});
            handed.insert(key, QAccessible::registerAccessibleInterface(entry));
            return entry;
        }
        first += entries;
    }
    return nullptr;
}

int RowListAccessible::entryOf(int row, int cell) const
{
    const RowListModel &model = view()->rowModel();
    if (row < 0 || row >= model.rowCount())
        return -1;
    int first = 0;
    for (int above = 0; above < row; ++above) {
        const GridRow *grid = model.row(above).as<GridRow>();
        first += grid ? int(grid->cells.size()) : 1;
    }
    // A row that is no grid comes with cell -1, which counts as its one entry: 0 past those above.
    return first + std::max(0, cell);
}

int RowListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Found by its pointer among the entries handed out; one whose spot no longer exists has no
    // place and gives -1.
    for (auto at = handed.cbegin(); at != handed.cend(); ++at) {
        if (QAccessible::accessibleInterface(*at) == child)
            return child->isValid() ? entryOf(at.key().first, at.key().second) : -1;
    }
    return -1;
}

QAccessibleInterface *RowListAccessible::childAt(int x, int y) const
{
    const RowListView::Spot spot = view()->spotAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    // A point in a grid but on none of its cells belongs to no entry; without this check, entryOf
    // would take it for the first cell.
    if (spot.row < 0 || (view()->rowModel().row(spot.row).as<GridRow>() && spot.cell < 0))
        return nullptr;
    return child(entryOf(spot.row, spot.cell));
}
