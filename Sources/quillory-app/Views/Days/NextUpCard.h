#pragma once

#include "Model/Item.h"
#include "Views/Rows/EventRow.h"

#include <QString>

#include <optional>

class DayQueries;
class DisplayTime;
class ItemQueries;

// The card at the top of the Today page: the next timed event within a week, with the time left
// until it starts, its title and its day, place and people. A click opens Calendar.
struct NextUpCard {
    Item event;
    // "Next up · " and the time left.
    QString line;
    QString title;
    // The day word and time, the place, and "with " and the names, joined by " · ".
    QString details;

    static inline const QString help = QStringLiteral("Open Calendar");

    // None when there is no next event. The people of an event among `shown` (the day's rows
    // already worked out) are taken from its row rather than looked up again.
    static std::optional<NextUpCard> of(const DayQueries &days, const DisplayTime &time, const ItemQueries &items,
                                        const QList<EventRow> &shown = {});

    bool operator==(const NextUpCard &) const = default;
};
