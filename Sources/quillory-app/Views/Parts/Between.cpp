/*
 * Measures only the first and last pieces to settle a height, then stacks every piece on the same
 * corner at its own measured height.
 */
#include "Views/Parts/Between.h"

QSizeF Between::sizeThatFits(const QList<Measure> &pieces, std::optional<qreal> width, std::optional<qreal> height)
{
    const QSizeF first = pieces.isEmpty() ? QSizeF(0, 0) : pieces.first()(width, std::nullopt);
    const QSizeF last = pieces.isEmpty() ? QSizeF(0, 0) : pieces.last()(width, std::nullopt);
    qreal h = std::max(first.height(), last.height());
    // With a first piece of 100 and a last of 300, an offer of 200 gives 200, 50 gives 100 and 400
    // gives 300.
    if (height)
        h = std::min(h, std::max(first.height(), *height));
    return {width.value_or(std::max(first.width(), last.width())), h};
}

QList<QRectF> Between::place(const QList<Measure> &pieces, const QRectF &bounds)
{
    QList<QRectF> frames;
    for (const Measure &piece : pieces)
        frames.append(QRectF(bounds.topLeft(), QSizeF(bounds.width(), piece(bounds.width(), std::nullopt).height())));
    return frames;
}
