/*
 * Fills the parts of a row that come straight from its item.
 */
#include "Views/Home/OpenRow.h"

#include "Model/ItemActions.h"

HomeRow openRow(ItemActions &actions, const Item &item, Date now)
{
    HomeRow row;
    row.id = item.id;
    row.item = item;
    row.trail = HomeRow::time(item, now);
    // Copies the item but refers to actions, which must outlive the row.
    row.action = [&actions, item] { actions.open(item); };
    return row;
}
