/*
 * Answers what a row stands for by trying the kinds its variant can hold, as<T>() being null for
 * the others. key(), actionable() and draggable() build on item(), so a new kind of row that
 * carries an item has to be added there.
 */
#include "Views/Rows/ListRow.h"

QString ListRow::key() const
{
    // Tried before item(), since a Home row may carry an item but is known by its own id.
    if (const HomeRow *home = as<HomeRow>())
        return home->id;
    if (const Item *shown = item())
        return shown->id;
    if (const PlanRow *plan = as<PlanRow>())
        return plan->plan.id;
    // A label "Today" with the detail "3 May" gives "heading:Today 3 May"; without a detail it is
    // "heading:Today".
    if (const HeadingRow *heading = as<HeadingRow>())
        return QStringLiteral("heading:") + heading->label + (heading->detail.isEmpty() ? QString() : QLatin1Char(' ') + heading->detail);
    if (const GridRow *grid = as<GridRow>())
        return grid->key;
    if (const WidgetRow *widget = as<WidgetRow>())
        return widget->key;
    return {};
}

// The result points into this row, so it must not be used once the row is gone or changed.
const Item *ListRow::item() const
{
    if (const ItemRow *itemRow = as<ItemRow>())
        return &itemRow->item;
    if (const EventRow *event = as<EventRow>())
        return &event->event;
    if (const ReminderRow *reminder = as<ReminderRow>())
        return &reminder->reminder;
    if (const PersonRow *person = as<PersonRow>())
        return &person->person;
    if (const HomeRow *home = as<HomeRow>(); home && home->item)
        return &*home->item;
    return nullptr;
}

bool ListRow::actionable() const
{
    const GridRow *grid = as<GridRow>();
    return item() != nullptr || as<PlanRow>() || as<HomeRow>() || (grid && !grid->cells.isEmpty());
}

bool ListRow::draggable() const
{
    const GridRow *grid = as<GridRow>();
    // item() answers for Home rows too, so they are ruled out by kind.
    return (item() != nullptr && !as<HomeRow>()) || (grid && !grid->cells.isEmpty());
}
