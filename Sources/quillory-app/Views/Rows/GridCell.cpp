/*
 * Finds a cell's id by trying item, then stack; the due card remains.
 */
#include "Views/Rows/GridCell.h"

QString GridCell::id() const
{
    if (const Item *single = item())
        return single->id;
    if (const ItemStack *folded = stack())
        return folded->id;
    return QStringLiteral("due");
}
