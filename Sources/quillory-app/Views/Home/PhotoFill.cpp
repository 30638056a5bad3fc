/*
 * Works out a grid's size and its pieces' frames from the column count, the gap and the space
 * offered. The width sets the cell; sizeThatFits derives a height from it, and place then
 * stretches or squeezes the rows to fill the real bounds.
 */
#include "Views/Home/PhotoFill.h"

#include <cmath>

int PhotoFill::available(int pieces) const
{
    // Rounds up: 7 pieces in 3 columns give 9 / 3 = 3 rows.
    return std::max((pieces + count - 1) / count, 1);
}

QSizeF PhotoFill::sizeThatFits(int pieces, std::optional<qreal> width, std::optional<qreal> height) const
{
    const qreal w = width && std::isfinite(*width) ? *width : 300;
    if (height && std::isfinite(*height) && *height > 0)
        return {w, *height};
    // A height of 0 asks for the smallest form, capped at 2 or 3 rows; no height asks for every
    // row.
    const int rows = height ? std::min(available(pieces), count >= 5 ? 2 : 3) : available(pieces);
    const qreal cell = std::max<qreal>((w - (count - 1) * space) / count, 1);
    return {w, rows * cell + (rows - 1) * space};
}

QList<QRectF> PhotoFill::place(int pieces, const QRectF &bounds) const
{
    const qreal cellWidth = std::max<qreal>((bounds.width() - (count - 1) * space) / count, 1);
    // Rounds to the nearest row count: cells 100 wide, a gap of 6 and a height of 260 give 266 /
    // 106, so 3 rows, each 248 / 3 high.
    const long fit = std::lround((bounds.height() + space) / (cellWidth + space));
    const int rows = fit < 1 ? 1 : int(std::min<long>(fit, available(pieces)));
    const qreal cellHeight = std::max<qreal>((bounds.height() - (rows - 1) * space) / rows, 1);
    QList<QRectF> frames;
    for (int k = 0; k < pieces; ++k) {
        if (k < rows * count)
            frames.append(QRectF(bounds.left() + (k % count) * (cellWidth + space), bounds.top() + (k / count) * (cellHeight + space),
                                 cellWidth, cellHeight));
        else
            frames.append(QRectF(QPointF(bounds.left(), bounds.bottom() + 4000), QSizeF(cellWidth, cellHeight)));
    }
    return frames;
}
