/*
 * Turns an item's date into a row's short time text.
 */
#include "Views/Rows/HomeRow.h"

#include "Model/When.h"

#include <QStringList>

QString HomeRow::time(const Item &item, Date now)
{
    return When::timeOrDay(item.when(), now);
}
