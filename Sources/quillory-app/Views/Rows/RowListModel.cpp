/*
 * Holds the rows of a list and tells the views of each change in the narrowest way that fits.
 * setRows resets everything; replace, meant for rows that standsForSame has accepted, and setCell
 * report only what paints otherwise; readMore grows the last grid or inserts rows at the end. The
 * views' indexes outlive all of these but the reset.
 */
#include "Views/Rows/RowListModel.h"

RowListModel::RowListModel(bool panels, QObject *parent) : QAbstractListModel(parent), panels(panels) {}

void RowListModel::setRows(QList<ListRow> rows)
{
    beginResetModel();
    list = std::move(rows);
    endResetModel();
}

bool RowListModel::standsForSame(const QList<ListRow> &rows) const
{
    const auto same = [](const ListRow &given, const ListRow &set) {
        const WidgetRow *widget = given.as<WidgetRow>();
        return given.row.index() == set.row.index() && (!widget || widget->renew) && given.key() == set.key();
    };
    // The sizes are compared first, because std::equal reads as many set rows as there are given
    // ones.
    return rows.size() == list.size() && std::equal(rows.cbegin(), rows.cend(), list.cbegin(), same);
}

namespace {

// Whether a row taken in place paints as the one it replaces: a grid whose cells and marks are the
// same, the same heading or space, or a widget (which shows its content itself). Other rows are
// taken as changed.
bool paintsAlike(const ListRow &was, const ListRow &now)
{
    if (const GridRow *grid = now.as<GridRow>()) {
        const GridRow *before = was.as<GridRow>();
        return before && before->style == grid->style && before->cells == grid->cells && before->picked == grid->picked && before->size == grid->size;
    }
    if (const HeadingRow *heading = now.as<HeadingRow>())
        return was.as<HeadingRow>() && *was.as<HeadingRow>() == *heading;
    if (const SpaceRow *space = now.as<SpaceRow>())
        return was.as<SpaceRow>() && was.as<SpaceRow>()->height == space->height;
    // The kinds match when standsForSame has held, so a widget row replaces a widget row.
    return now.as<WidgetRow>() != nullptr;
}

} // namespace

void RowListModel::replace(QList<ListRow> rows)
{
    // From here on, list holds the new rows and rows the old ones. Both must have the same length,
    // as they are read side by side.
    std::swap(list, rows);
    // Each run of rows that paint otherwise repaints.
    int from = -1;
    // Goes one step past the last row, so that a run reaching the end is reported too: with rows 3
    // and 4 of 5 changed, the step at 5 emits 3 to 4.
    for (int at = 0; at <= list.size(); ++at) {
        const bool changed = at < list.size() && !paintsAlike(rows.at(at), list.at(at));
        if (changed && from < 0)
            from = at;
        if (!changed && from >= 0) {
            emit dataChanged(index(from), index(at - 1));
            from = -1;
        }
    }
}

void RowListModel::setCell(int row, qsizetype at, GridCell cell)
{
    auto *grid = row >= 0 && row < list.size() ? std::get_if<GridRow>(&list[row].row) : nullptr;
    if (!grid || at < 0 || at >= grid->cells.size())
        return;
    grid->cells[at] = std::move(cell);
    emit dataChanged(index(row), index(row));
}

bool RowListModel::hasMore() const
{
    return more && !more->atEnd();
}

void RowListModel::readMore()
{
    if (!hasMore())
        return;
    QList<ListRow> rows = more->next();
    // When the last row is a grid of 30 cells and the feed goes on with 20 under the same key,
    // that row becomes one grid of 50 and no row is inserted for them.
    if (RowFeed::continues(list, rows)) {
        // The grid keeps its place; only its height changes.
        emit layoutAboutToBeChanged();
        RowFeed::join(list, {rows.takeFirst()});
        emit layoutChanged();
    }
    // The stretch may have gone wholly into the grid, and an insertion needs at least one row.
    if (rows.isEmpty())
        return;
    // The range is inclusive: 3 rows added to 10 are announced as 10 to 12.
    beginInsertRows({}, int(list.size()), int(list.size() + rows.size() - 1));
    list += std::move(rows);
    endInsertRows();
}

RowListModel::PanelPlace RowListModel::panelPlace(int at) const
{
    if (!panels || at < 0 || at >= list.size() || !list[at].item())
        return PanelPlace::none;
    // Only the direct neighbours count: item, item, heading, item gives first, last, none, only.
    const bool above = at > 0 && list[at - 1].item();
    const bool below = at + 1 < list.size() && list[at + 1].item();
    if (above)
        return below ? PanelPlace::middle : PanelPlace::last;
    return below ? PanelPlace::first : PanelPlace::only;
}

int RowListModel::find(const QString &key) const
{
    // Rows may have an empty key, so looking for one would match a row that stands for nothing.
    if (key.isEmpty())
        return -1;
    for (int at = 0; at < list.size(); ++at) {
        if (list[at].key() == key)
            return at;
    }
    return -1;
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(list.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    // Other roles get an invalid value, on which the accessible entries fall back to this one.
    if (!index.isValid() || index.row() >= list.size() || role != Qt::DisplayRole)
        return {};
    const ListRow &shown = list.at(index.row());
    if (const ItemRow *item = shown.as<ItemRow>())
        return item->title();
    if (const EventRow *event = shown.as<EventRow>())
        return event->event.title;
    if (const ReminderRow *reminder = shown.as<ReminderRow>())
        return reminder->reminder.title;
    if (const PersonRow *person = shown.as<PersonRow>())
        return person->name();
    if (const PlanRow *plan = shown.as<PlanRow>())
        return plan->plan.title;
    if (const HomeRow *home = shown.as<HomeRow>())
        return home->shownTitle();
    if (const HeadingRow *heading = shown.as<HeadingRow>()) {
        // Empty days are named with their note, as the line reads.
        return heading->style == HeadingRow::Style::empty ? heading->label + QLatin1Char(' ') + heading->detail : heading->label;
    }
    return {};
}

Qt::ItemFlags RowListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= list.size())
        return Qt::NoItemFlags;
    // Every row is enabled, so that the view draws it in the active colours.
    const ListRow &row = list.at(index.row());
    // The accessible entries take the selectable flag as focusable too, so a row without it is
    // reported as neither.
    if (!row.actionable())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (row.draggable() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

#include "moc_RowListModel.cpp"
