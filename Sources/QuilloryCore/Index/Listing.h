#pragma once

#include "Date.h"
#include "Model/Source.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

// One list of a source's items in an order a page shows, read whole or a stretch at a time:
// the same statement answers both, so a stretch is exactly that part of the whole list.
struct Listing {
    enum class Order : quint8 {
        // By title; one title's rows in the order they were written.
        title,
        // Newest first by modified time, else start time; then by title.
        newest,
        // The unread ones first, each part newest first.
        unreadFirst,
        // Newest first by modified time alone, those never modified last; each part newest first.
        changed,
    };

    Source source = Source::calendar;
    // Only the items of this kind.
    std::optional<QString> kind;
    // Only the done items, or only the open ones.
    std::optional<bool> done;
    Order order = Order::title;

    bool operator==(const Listing &) const = default;
};

// What a read leaves out, as the pages' privacy would: the items of these ids, and the items
// holding a handle whose key (Handles::key) is one of `keys`.
struct Hidden {
    QSet<QString> ids;
    QSet<QString> keys;

    bool operator==(const Hidden &) const = default;
};

// A stretch of a list: at most `limit` items from `offset`; every item from there with a
// negative limit.
struct Stretch {
    qint64 offset = 0;
    qint64 limit = -1;

    bool operator==(const Stretch &) const = default;
};

// A row of a list read in groups, and the key of the group it stands in.
struct GroupedRow {
    qint64 row = 0;
    QString group;

    bool operator==(const GroupedRow &) const = default;
};

// A list of reminders, with the colour of its first reminder by title.
struct ReminderList {
    QString name;
    std::optional<QString> color;

    bool operator==(const ReminderList &) const = default;
};

// An event's row, and when it lies: its end is its start when it has none.
struct EventSpan {
    qint64 row = 0;
    bool allDay = false;
    Date start;
    Date end;

    bool operator==(const EventSpan &) const = default;
};

// An open reminder's row, and when it is due: on a date only, or at an instant.
struct DueRow {
    qint64 row = 0;
    Date due;
    bool dateOnly = false;

    bool operator==(const DueRow &) const = default;
};
