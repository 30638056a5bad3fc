#pragma once

#include "Views/Parts/Measure.h"

#include <QList>
#include <QRectF>

// Packs cards into columns, each card into the column that is shortest at that moment, then
// lets cards grow towards their ideal heights so that the columns end as evenly as they allow.
// Of three plans (on minimum, ideal and middle heights) it keeps the one with the least empty
// space, and among nearly equal ones the shortest. The columns it last placed the same cards in
// stand first among the plans, so that a card whose height changes moves no card to another
// column unless a plan is better than that one by the same measure.
class Masonry {
public:
    struct Plan {
        // The cards of each column, top down, by position.
        QList<QList<int>> column;
        QList<qreal> heights;
        qreal empty = 0;
        qreal end = 0;
    };
    struct Arrangement {
        QList<QRectF> frames;
        qreal height = 0;
        // The plan's cards of each column.
        QList<QList<int>> columns;
    };
    // The frames last arranged and the width they were made for.
    struct Cache {
        qreal width = -1;
        QList<QRectF> frames;
        qreal height = 0;
        QList<QList<int>> columns;
    };

    // The width arranged for when none is proposed, which is also the width Home's content
    // takes before it is first measured.
    static constexpr qreal unmeasuredWidth = 960;

    Masonry(int columns, qreal gap);

    int columns() const { return count; }
    qreal gap() const { return space; }

    Arrangement arrange(const QList<Measure> &cards, qreal width) const;
    Plan plan(const QList<qreal> &planning, const QList<qreal> &minimum, const QList<qreal> &ideal) const;
    // The plan of cards already in columns: the column tallest at minimum heights keeps them,
    // the cards of the others grow towards their ideal heights to end with it.
    Plan settle(const QList<QList<int>> &columns, const QList<qreal> &minimum, const QList<qreal> &ideal) const;

    // The size taken for a proposed width (960 when unspecified or infinite); fills the cache.
    QSizeF sizeThatFits(const QList<Measure> &cards, std::optional<qreal> width);
    // The frames in the bounds: those of the cache while its width is within 0.5 of the bounds'
    // and it holds one per card, else arranged again. Their columns stand first next time.
    QList<QRectF> place(const QList<Measure> &cards, const QRectF &bounds);
    // Forgets the frames, so that a card whose content changed is measured again.
    void invalidate() { cache = Cache{}; }
    // Forgets the columns placed too, for other cards or the same in another order.
    void forget() { placed.clear(); }

private:
    int count;
    qreal space;
    Cache cache;
    QList<QList<int>> placed;
};
