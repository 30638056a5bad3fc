#pragma once

#include <QList>

// Shares `room` out among the members (positions into `heights`) that are more than 0.5 below
// their target: equal shares, each capped by the distance to the member's target, in member
// order, until the room or the growing members run out. Answers the room left.
inline qreal shareRoom(QList<qreal> &heights, const QList<int> &members, const QList<qreal> &targets, qreal room)
{
    const auto growing = [&] {
        QList<int> list;
        for (int k : members) {
            if (targets.at(k) - heights.at(k) > 0.5)
                list.append(k);
        }
        return list;
    };
    for (QList<int> grow = growing(); room > 0.5 && !grow.isEmpty(); grow = growing()) {
        const qreal share = room / qreal(grow.size());
        for (int k : grow) {
            const qreal step = std::min(share, targets.at(k) - heights.at(k));
            heights[k] += step;
            room -= step;
        }
    }
    return room;
}
