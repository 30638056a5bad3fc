/*
 * A cell's id is its item's, else its stack's, else "due".
 */
#include "Views/Stream/StreamCell.h"

QString StreamCell::id() const
{
    if (const Item *single = item())
        return single->id;
    if (const ItemStack *folded = stack())
        return folded->id;
    return QStringLiteral("due");
}
