#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ItemQueries;

// A calendar event as a row, wherever the window lists one: the time column, the colour bar,
// the title with "Now" while it runs, and the place, the people and the calendar below. A click
// opens Calendar; a place that Maps can find gets a map button at the trailing end.
struct EventRow {
    Item event;
    // Over: drawn faded.
    bool past = false;
    // Going on: tinted, with "Now".
    bool current = false;
    // The time column also names the day.
    bool showDay = false;
    // The names of the people who share the event's handles.
    QStringList people;

    static inline const QString help = QStringLiteral("Open Calendar");
    static inline const QString nowBadge = QStringLiteral("Now");

    // The names of the people of each event, by event id, read in one lookup for the whole
    // list; an event without people has no entry. A list of rows asks once for all its events.
    using People = QHash<QString, QStringList>;
    static People peopleOf(const ItemQueries &items, const QList<Item> &events);
    // peopleOf() of the events among rows of several apps.
    static People peopleOfEventsAmong(const ItemQueries &items, const QList<Item> &rows);
    // The row of the event, with its names out of its list's peopleOf().
    static EventRow of(const Item &event, const People &people, bool past, bool current, bool showDay);

    // The time column's two lines against `now`; the second may be empty.
    QString timeFirst(Date now) const;
    QString timeSecond() const;
    // Whether the first line is the day word (then set in the larger font, the time below it).
    bool dayFirst() const;
    // The place, "with " and the names, and the calendar, joined by " · "; empty when none is.
    QString detail() const;
    // The place when Maps can find it; none otherwise, and then the row has no map button.
    std::optional<QString> mapPlace() const;
    // The map button's help: "Show " + the place + " in Maps".
    QString mapHelp() const;

    bool operator==(const EventRow &) const = default;
};
