#pragma once

#include "Date.h"
#include "Views/Rows/PersonRow.h"

#include <QList>
#include <QString>

#include <optional>

class DisplayTime;
class ItemQueries;
class SourceStatus;

// The People page, worked out from the model each time it is drawn: the people the user has
// been in touch with lately, most recent first, each with how much and when; or, with nobody to
// list, what to connect. It keeps nothing.
class PeoplePage {
public:
    static constexpr int widest = 760;

    PeoplePage(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time);

    static QString title();
    static QString subtitle();
    // One row per person, in the model's order, each with its trail.
    const QList<PersonRow> &rows() const { return people; }
    // The note shown in place of an empty list; none while anyone is listed.
    const std::optional<QString> &quiet() const { return note; }

    // "3 items · 9:30 AM": the count, then the day word of the last time, or the time of day
    // for today; nothing after the separator without a last time.
    static QString trail(int count, const std::optional<Date> &last, Date now);

private:
    QList<PersonRow> people;
    std::optional<QString> note;
};
