#pragma once

#include "Model/Item.h"

#include <QList>
#include <QString>

#include <optional>

class DayQueries;
class DisplayTime;

namespace Stream {

// The Stream's card of the reminders due today, overdue ones first by their due date; a click
// opens the Today page. Not Home's due card.
struct DueCard {
    struct Row {
        QString id;
        QString title;
        QString due;
        bool overdue = false;
        // The reminder as read, for wording it again.
        Item reminder;
        bool operator==(const Row &) const = default;
    };

    inline static constexpr int shownRows = 4;

    // Every reminder of the list, not only those shown.
    qsizetype count = 0;
    QList<Row> rows;

    static QString label();
    // The count as the card writes it.
    QString countText() const;
    // The line of an empty list; none while there are reminders.
    std::optional<QString> nothingDue() const;

    // Read from the days now.
    static DueCard make(const DayQueries &days, const DisplayTime &time);
    // The same reminders at the display time now: a timed one falls overdue as the clock
    // passes it. Nothing is read.
    DueCard worded(const DayQueries &days, const DisplayTime &time) const;

    bool operator==(const DueCard &) const = default;
};

} // namespace Stream
