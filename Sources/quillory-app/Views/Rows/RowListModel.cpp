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
    return rows.size() == list.size() && std::equal(rows.cbegin(), rows.cend(), list.cbegin(), same);
}

void RowListModel::replace(QList<ListRow> rows)
{
    list = std::move(rows);
    if (!list.isEmpty())
        emit dataChanged(index(0), index(int(list.size()) - 1));
}

RowListModel::PanelPlace RowListModel::panelPlace(int at) const
{
    if (!panels || at < 0 || at >= list.size() || !list[at].item())
        return PanelPlace::none;
    const bool above = at > 0 && list[at - 1].item();
    const bool below = at + 1 < list.size() && list[at + 1].item();
    if (above)
        return below ? PanelPlace::middle : PanelPlace::last;
    return below ? PanelPlace::first : PanelPlace::only;
}

int RowListModel::find(const QString &key) const
{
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
    if (!row.actionable())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (row.draggable() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

#include "moc_RowListModel.cpp"
