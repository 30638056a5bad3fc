#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/ItemPages.h"
#include "Model/QueryReads.h"

#include <QList>

#include <optional>
#include <utility>

// What the pages ask of a day: its start in the display zone, its events and reminders, what
// is due, next or going on now. Nothing is kept: every answer reads the index again and leaves
// out what is private.
class DayQueries {
public:
    explicit DayQueries(QueryReads reads);

    // The start of today, plus offset days, in the display zone.
    Date day(int offset) const;
    QList<Item> events(Date day) const;
    // The events of each of `count` days from the `first`-th on that has any, as events() gives
    // each, read in one statement: the day's offset and its events' rows.
    QList<std::pair<int, QList<qint64>>> eventRows(int count, int first = 0) const;
    // As eventRows, the open reminders of the days as reminders() gives each.
    QList<std::pair<int, QList<qint64>>> reminderRows(int count, int first = 0) const;
    // The open reminders of a day; today's list also holds those already overdue.
    QList<Item> reminders(Date day) const;
    bool isOverdue(const Item &item) const;
    // isOverdue with the start of today as the machine's zone holds it, for callers that test
    // many items.
    bool isOverdue(const Item &item, Date floatingToday) const;
    // The next timed event within a week, and the one going on now.
    std::optional<Item> nextUp() const;
    std::optional<Item> happeningNow() const;
    int todayCount() const;
    // How many events lie from one instant to another as the index dates them, none of them
    // private; the events themselves are not read.
    qsizetype eventCount(Date from, Date until) const;
    // The items of the rows, in their order, read a stretch at a time.
    ItemPages pagesOf(QList<qint64> rows) const;
    // How many open reminders have no date.
    int undatedReminders() const;
    // The day of `day` in the display zone, as the machine's own zone holds it: where
    // all-day events and date-only due dates of that day lie.
    std::pair<Date, Date> floatingRange(Date day) const;

private:
    QueryReads reads;
};
