/*
 * Turns cards that can be measured into frames standing in columns of equal width. Measuring comes
 * first, then candidate plans are made by plan or settle, and the one leaving the least room
 * unfilled becomes the frames. Sizing keeps its result in the cache, so placing at about the same
 * width need not measure again. Only placing records the columns, which the next arrangement tries
 * first.
 */
#include "Views/Home/Masonry.h"

#include "Views/Home/ShareRoom.h"

#include <cmath>

Masonry::Masonry(int columns, qreal gap) : count(columns), space(gap) {}

Masonry::Plan Masonry::plan(const QList<qreal> &planning, const QList<qreal> &minimum, const QList<qreal> &ideal) const
{
    const int n = std::max(count, 1);
    QList<QList<int>> columns(n);
    QList<qreal> planned(n, 0);
    for (int k = 0; k < planning.size(); ++k) {
        // The strict comparison gives a tie to the leftmost column. With two columns, a gap of 10
        // and heights 100, 60, 50, the first card goes left, the second right, and the third right
        // as well since 60 < 100, making that column 60 + 10 + 50 = 120.
        int c = 0;
        for (int i = 1; i < n; ++i) {
            if (planned.at(i) < planned.at(c))
                c = i;
        }
        planned[c] += planning.at(k) + (columns.at(c).isEmpty() ? 0 : space);
        columns[c].append(k);
    }
    return settle(columns, minimum, ideal);
}

Masonry::Plan Masonry::settle(const QList<QList<int>> &columns, const QList<qreal> &minimum, const QList<qreal> &ideal) const
{
    Plan result;
    result.column = columns;
    QList<qreal> least;
    for (const QList<int> &column : columns) {
        qreal total = 0;
        for (int k : column)
            total += minimum.at(k);
        least.append(column.isEmpty() ? 0 : total + space * qreal(column.size() - 1));
    }
    // No column can end above the tallest one at minimum heights. For columns of 100 and 120 the
    // end is 120, and the first has 20 to share among its cards.
    result.end = least.isEmpty() ? 0 : *std::max_element(least.cbegin(), least.cend());
    result.heights = minimum;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const qreal left = shareRoom(result.heights, columns.at(c), ideal, result.end - least.at(c));
        result.empty += std::max<qreal>(left, 0);
    }
    return result;
}

namespace {

// Whether the columns hold each of `cards` cards once, in `count` columns.
bool holdsEach(const QList<QList<int>> &columns, int count, qsizetype cards)
{
    if (columns.size() != count)
        return false;
    QList<bool> seen(cards, false);
    qsizetype held = 0;
    for (const QList<int> &column : columns) {
        for (int k : column) {
            // Settle indexes the heights by these positions, so one out of range or repeated rules
            // the old columns out.
            if (k < 0 || k >= cards || seen.at(k))
                return false;
            seen[k] = true;
            ++held;
        }
    }
    return held == cards;
}

} // namespace

Masonry::Arrangement Masonry::arrange(const QList<Measure> &cards, qreal width) const
{
    const int n = std::max(count, 1);
    // For a width of 960, three columns and a gap of 15 this is (960 - 30) / 3 = 310.
    const qreal w = std::max<qreal>((width - (n - 1) * space) / n, 1);
    QList<qreal> minimum, ideal, middle;
    for (const Measure &card : cards) {
        const qreal least = card(w, 0).height();
        // An ideal below the minimum is raised to it, so a card is never asked to shrink.
        const qreal best = std::max(card(w, std::nullopt).height(), least);
        minimum.append(least);
        ideal.append(best);
        middle.append((least + best) / 2);
    }
    const bool keeps = holdsEach(placed, n, cards.size());
    Plan chosen = keeps ? settle(placed, minimum, ideal) : plan(minimum, minimum, ideal);
    QList<const QList<qreal> *> later{&ideal, &middle};
    if (keeps)
        later.prepend(&minimum);
    for (const QList<qreal> *planning : std::as_const(later)) {
        Plan next = plan(*planning, minimum, ideal);
        // A later plan must save more than 1 of empty space, or come within 1 and end higher up;
        // on a full tie the earlier plan stays, which keeps cards in their columns.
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
        // Each card added a gap below itself, so the last one is taken off again.
        if (!chosen.column.at(c).isEmpty())
            result.height = std::max(result.height, y - space);
    }
    result.columns = chosen.column;
    return result;
}

QSizeF Masonry::sizeThatFits(const QList<Measure> &cards, std::optional<qreal> width)
{
    const qreal w = width && std::isfinite(*width) ? *width : unmeasuredWidth;
    Arrangement arranged = arrange(cards, w);
    cache = Cache{w, arranged.frames, arranged.height, arranged.columns};
    return {w, arranged.height};
}

QList<QRectF> Masonry::place(const QList<Measure> &cards, const QRectF &bounds)
{
    Arrangement arranged;
    // An invalidated cache has width -1, which no real bounds come within 0.5 of.
    if (std::abs(cache.width - bounds.width()) <= 0.5 && cache.frames.size() == cards.size())
        arranged = Arrangement{cache.frames, cache.height, cache.columns};
    else
        arranged = arrange(cards, bounds.width());
    placed = arranged.columns;
    // Cached frames start at the origin; only this copy is moved, so they can serve other bounds
    // later.
    for (QRectF &frame : arranged.frames)
        frame.translate(bounds.topLeft());
    return arranged.frames;
}
