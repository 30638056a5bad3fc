#pragma once

#include "Model/Item.h"

#include <QPalette>
#include <QPixmap>

// The small capsule shown under the pointer while an item is dragged: its app's icon and its
// title, at most 280 wide.
namespace ItemDragChip {

QPixmap pixmap(const Item &item, const QPalette &palette, qreal devicePixelRatio);

} // namespace ItemDragChip
