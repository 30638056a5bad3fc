#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Views/Rows/EventRow.h"

#include <QList>
#include <QString>

#include <optional>

class DisplayTime;
class ItemQueries;
class SourceStatus;

// The "Schedule" section of a day page: the all-day events as chips, the timed events as rows,
// and on Today the line of the current time between the events begun and those to come.
class Schedule {
public:
    static inline const QString heading = QStringLiteral("Schedule");
    static inline const QString connectLine = QStringLiteral("Connect Calendar to see your day here.");

    Schedule(const SourceStatus &sources, const DisplayTime &time, const ItemQueries &items, const QList<Item> &events, Date day,
             bool isToday);

    Date day() const { return shownDay; }
    // The heading's count: every event, all-day ones included.
    int count() const { return int(events.size()); }
    // No: the connect prompt stands in place of the events.
    bool connected() const { return calendarOn; }
    // The placeholder of an empty day; none while there are events or Calendar is off.
    std::optional<QString> quiet() const;
    // The chips' events (`FlowChips`).
    const QList<Item> &allDay() const { return chips; }
    const QList<EventRow> &rows() const { return timed; }
    // Where the now line stands among the rows: before the row at that position, after the
    // last row when it equals their number; none on other days and on a day of chips alone.
    std::optional<qsizetype> nowAt() const { return nowPosition; }
    // The now line's time (`NowLine`).
    QString nowText() const { return nowWords; }

private:
    QList<Item> events;
    Date shownDay;
    bool isToday = false;
    bool calendarOn = false;
    QList<Item> chips;
    QList<EventRow> timed;
    std::optional<qsizetype> nowPosition;
    QString nowWords;
};
