#include "Views/Home/MasonryLayout.h"

void MasonryLayout::setColumns(int columns)
{
    if (columns == masonry.columns())
        return;
    masonry = Masonry(columns, masonry.gap());
    invalidate();
}

void MasonryLayout::invalidate()
{
    masonry.invalidate();
    MeasuredLayout::invalidate();
}

QSizeF MasonryLayout::fits(std::optional<qreal> width) const
{
    return masonry.sizeThatFits(measures(), width);
}

QList<QRectF> MasonryLayout::frames(const QList<Measure> &pieces, const QRectF &bounds) const
{
    return masonry.place(pieces, bounds);
}
