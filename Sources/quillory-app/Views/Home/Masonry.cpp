#include "Views/Home/Masonry.h"

#include "Views/Home/ShareRoom.h"

#include <cmath>

Masonry::Masonry(int columns, qreal gap) : count(columns), space(gap) {}

Masonry::Plan Masonry::plan(const QList<qreal> &planning, const QList<qreal> &minimum, const QList<qreal> &ideal) const
{
    const int n = std::max(count, 1);
    Plan result;
    result.column.resize(n);
    QList<qreal> planned(n, 0), least(n, 0);
    for (int k = 0; k < planning.size(); ++k) {
        int c = 0;
        for (int i = 1; i < n; ++i) {
            if (planned.at(i) < planned.at(c))
                c = i;
        }
        const qreal gapBefore = result.column.at(c).isEmpty() ? 0 : space;
        planned[c] += planning.at(k) + gapBefore;
        least[c] += minimum.at(k) + gapBefore;
        result.column[c].append(k);
    }
    result.end = *std::max_element(least.cbegin(), least.cend());
    result.heights = minimum;
    for (int c = 0; c < n; ++c) {
        const qreal left = shareRoom(result.heights, result.column.at(c), ideal, result.end - least.at(c));
        result.empty += std::max<qreal>(left, 0);
    }
    return result;
}

Masonry::Arrangement Masonry::arrange(const QList<Measure> &cards, qreal width) const
{
    const int n = std::max(count, 1);
    const qreal w = std::max<qreal>((width - (n - 1) * space) / n, 1);
    QList<qreal> minimum, ideal, middle;
    for (const Measure &card : cards) {
        const qreal least = card(w, 0).height();
        const qreal best = std::max(card(w, std::nullopt).height(), least);
        minimum.append(least);
        ideal.append(best);
        middle.append((least + best) / 2);
    }
    Plan chosen = plan(minimum, minimum, ideal);
    for (const QList<qreal> *planning : {&ideal, &middle}) {
        Plan next = plan(*planning, minimum, ideal);
        if (next.empty < chosen.empty - 1 || (std::abs(next.empty - chosen.empty) <= 1 && next.end < chosen.end))
            chosen = std::move(next);
    }
    Arrangement result;
    result.frames.resize(cards.size());
    for (int c = 0; c < n; ++c) {
        qreal y = 0;
        for (int k : chosen.column.at(c)) {
            result.frames[k] = QRectF(c * (w + space), y, w, chosen.heights.at(k));
            y += chosen.heights.at(k) + space;
        }
        if (!chosen.column.at(c).isEmpty())
            result.height = std::max(result.height, y - space);
    }
    return result;
}

QSizeF Masonry::sizeThatFits(const QList<Measure> &cards, std::optional<qreal> width)
{
    const qreal w = width && std::isfinite(*width) ? *width : unmeasuredWidth;
    Arrangement arranged = arrange(cards, w);
    cache = Cache{w, arranged.frames, arranged.height};
    return {w, arranged.height};
}

QList<QRectF> Masonry::place(const QList<Measure> &cards, const QRectF &bounds) const
{
    QList<QRectF> frames = std::abs(cache.width - bounds.width()) <= 0.5 && cache.frames.size() == cards.size()
                               ? cache.frames
                               : arrange(cards, bounds.width()).frames;
    for (QRectF &frame : frames)
        frame.translate(bounds.topLeft());
    return frames;
}
