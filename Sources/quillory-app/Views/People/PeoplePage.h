#pragma once

#include "Date.h"
#include "Model/ItemPages.h"
#include "Views/Rows/PersonRow.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class DisplayTime;
class ItemQueries;
class SourceStatus;

// The People page, worked out from the model each time it is drawn: the people the user has
// been in touch with lately, most recent first, each with how much and when; or, with nobody to
// list, what to connect. Everyone is ranked at once; their cards are read a stretch at a time.
class PeoplePage {
public:
    static constexpr int widest = 760;

    PeoplePage(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time);

    static QString title();
    static QString subtitle();
    // The people's cards, in the model's order, read a stretch at a time.
    const ItemPages &cards() const { return people; }
    // The row of a card of cards(), with its trail.
    PersonRow row(const Item &card) const;
    // One row per person, in the model's order, each with its trail: every card read.
    QList<PersonRow> rows() const;
    // The note shown in place of an empty list; none while anyone is listed.
    const std::optional<QString> &quiet() const { return note; }

    // "3 items · 9:30 AM": the count, then the day word of the last time, or the time of day
    // for today; nothing after the separator without a last time.
    static QString trail(int count, const std::optional<Date> &last, Date now);

private:
    Date now;
    ItemPages people;
    // What carried each card's handles, by card id.
    QHash<QString, std::pair<int, std::optional<Date>>> tallies;
    std::optional<QString> note;
};
