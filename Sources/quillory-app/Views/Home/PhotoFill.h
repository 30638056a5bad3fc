#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// A grid of equal cells that shows as many whole rows as fit and moves the other pieces out of
// sight, 4000 below.
class PhotoFill {
public:
    PhotoFill(int columns, qreal gap) : count(std::max(columns, 1)), space(gap) {}

    // The rows the pieces fill, at least 1.
    int available(int pieces) const;
    QSizeF sizeThatFits(int pieces, std::optional<qreal> width, std::optional<qreal> height) const;
    // Each piece's frame; the cell size is every piece's proposed size.
    QList<QRectF> place(int pieces, const QRectF &bounds) const;

private:
    int count;
    qreal space;
};
