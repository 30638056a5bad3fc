/*
 * Stacks pieces vertically and divides a given height among them. Each piece is a function asked
 * for its size under a proposed width and height: 0 gives its minimum, no height its ideal,
 * infinity its maximum. Both measuring and placing go through heights(), so they follow the same
 * rules.
 */
#include "Views/Home/Fill.h"

#include "Views/Home/ShareRoom.h"

#include <limits>

namespace {

// Past this a piece counts as taking any height.
constexpr qreal tallest = 10000;

} // namespace

QList<qreal> Fill::heights(const QList<Measure> &pieces, std::optional<qreal> width, std::optional<qreal> height) const
{
    QList<qreal> minimum;
    for (const Measure &piece : pieces)
        minimum.append(piece(width, 0).height());
    if (!height) {
        QList<qreal> ideal;
        for (qsizetype k = 0; k < pieces.size(); ++k)
            ideal.append(std::max(pieces.at(k)(width, std::nullopt).height(), minimum.at(k)));
        return ideal;
    }
    QList<qreal> maximum;
    QList<int> all;
    // What is left after gaps and minimums: 200 high with gaps of 10 and minimums of 40 and 50
    // leaves 100. It is negative when those alone exceed the height.
    qreal room = *height - gaps(pieces);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const qreal most = std::min(pieces.at(k)(width, std::numeric_limits<qreal>::infinity()).height(), tallest);
        // Keeps a maximum from falling below the same piece's minimum.
        maximum.append(std::max(most, minimum.at(k)));
        all.append(int(k));
        room -= minimum.at(k);
    }
    QList<qreal> result = minimum;
    shareRoom(result, all, maximum, room);
    return result;
}

QSizeF Fill::sizeThatFits(const QList<Measure> &pieces, std::optional<qreal> width, std::optional<qreal> height) const
{
    qreal total = gaps(pieces);
    for (qreal h : heights(pieces, width, height))
        total += h;
    if (width)
        return {*width, total};
    // With no width proposed, the widest ideal width among the pieces is used, or 0 without
    // pieces.
    qreal widest = 0;
    for (const Measure &piece : pieces)
        widest = std::max(widest, piece(std::nullopt, std::nullopt).width());
    return {widest, total};
}

QList<QRectF> Fill::place(const QList<Measure> &pieces, const QRectF &bounds) const
{
    QList<QRectF> frames;
    qreal y = bounds.top();
    for (qreal h : heights(pieces, bounds.width(), bounds.height())) {
        frames.append(QRectF(bounds.left(), y, bounds.width(), h));
        y += h + space;
    }
    return frames;
}
