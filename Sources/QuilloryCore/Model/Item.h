#pragma once

#include "Date.h"
#include "Model/Attached.h"
#include "Model/Source.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one record every source app is read into: an event, a reminder, a note, a message
// thread, a file. Its id is the source key, a colon and the app's own stable key for the
// record ("safari:rl:..." and the like for sources with several record families), so marks
// and project members that refer to it survive every re-read.
//
// The field order is part of the record: it is the order of aggregate initialisation, of
// equality and of hashing. Make items with designated initialisers.
struct Item {
    QString id;
    Source source = Source::calendar;
    QString title;
    QString snippet;
    QString container;                 // calendar, list, folder, mailbox, chat, album...
    std::optional<QString> colorHex;   // the container's colour as "#RRGGBB"
    std::optional<Date> start;
    std::optional<Date> end;
    bool allDay = false;
    std::optional<Date> due;
    bool dueIsDateOnly = false;
    bool done = false;
    QStringList handles;               // addresses and numbers as read; compare via Handles::key
    std::optional<QString> url;        // web link or file path of the item's target
    std::optional<Date> modified;
    QString body;
    QString kind;                      // a short lower-case word per connector, e.g. "doc", "group"
    bool unread = false;
    QList<Attached> files;

    // Where the item sits in time-ordered lists: modified, else start, else due.
    std::optional<Date> when() const
    {
        if (modified)
            return modified;
        if (start)
            return start;
        return due;
    }

    // The kind of a note behind a password, which nothing reads or changes for the user.
    static inline const QString lockedKind = QStringLiteral("locked");
    bool locked() const { return kind == lockedKind; }

    bool operator==(const Item &) const = default;
};

size_t qHash(const Item &item, size_t seed = 0);

// The list without the Finder copies of files that another source in it, or in `besides`,
// already shows (the same link), in the same order.
QList<Item> droppingFinderCopies(const QList<Item> &items, const QList<Item> &besides = {});
