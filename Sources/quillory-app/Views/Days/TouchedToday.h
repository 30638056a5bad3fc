#pragma once

#include "Model/Item.h"

#include <QList>
#include <QString>

class ItemQueries;

// "Today's activity" at the foot of the Today page: one line per item changed since the start of
// the day, newest first, worded by its app, with a run of photos folded into one line.
class TouchedToday {
public:
    struct Line {
        // The item, or the newest photo of a run.
        Item item;
        QString text;
        // How many items the line stands for.
        int count = 1;
        bool operator==(const Line &) const = default;
    };

    static inline const QString heading = QStringLiteral("Today's activity");
    static inline const QString symbol = QStringLiteral("clock.arrow.circlepath");

    // The items' lines, in their order; reads nothing but the items.
    static QList<Line> lines(const QList<Item> &items);

    TouchedToday(const ItemQueries &items, int limit);

    // Every line; `shown` holds the first `limit` of them.
    const QList<Line> &all() const { return every; }
    QList<Line> shown() const { return every.mid(0, limit); }
    // The time a line shows: when its item changed.
    static QString time(const Line &line);

private:
    QList<Line> every;
    int limit;
};
