#pragma once

#include "Model/Item.h"

#include <QPalette>
#include <QPixmap>

class QPainter;
class QWidget;

// The small capsule shown under the pointer while an item is dragged: its app's icon and its
// title, at most 280 wide.
namespace ItemDragChip {

QPixmap pixmap(const Item &item, const QPalette &palette, qreal devicePixelRatio);
// The chip's ground filling `size` from the origin: a capsule of the window colour, a little
// see-through, with a hairline edge. Other drag pictures stand on it too.
void paintCapsule(QPainter &painter, const QSizeF &size, const QPalette &palette);
// Drags the item out of `source` as a copy, its chip under the pointer; returns when it ends.
void drag(QWidget &source, const Item &item);

} // namespace ItemDragChip
