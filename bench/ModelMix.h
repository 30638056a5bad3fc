// The model benchmark's index: 100,000 items of the sources people write to and hear from, the
// same every run. The other benchmarks that need a model over a large index read it too; Home's
// reads the variant with its saved pages, highlights and photos. The benchmarks of what the
// program was measured doing at 100,000 items read the measured home (Measured).
#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QHash>
#include <QList>
#include <QTimeZone>

#include <iterator>

namespace ModelMix {

constexpr double day = 86400;

inline const char *const givenNames[] = {"Ann",   "Bo",    "Cy",    "Dana", "Eli",   "Fay",  "Gus",   "Hana", "Ivo",   "Jo",
                                  "Kai",   "Lea",   "Mo",    "Nia",  "Otto",  "Pia",  "Quinn", "Rae",  "Sol",   "Tess",
                                  "Uma",   "Vic",   "Wren",  "Xan",  "Yara",  "Zed",  "Abel",  "Bea",  "Cole",  "Dot",
                                  "Emil",  "Flo",   "Gil",   "Hugo", "Iris",  "Jude", "Kit",   "Lou",  "Max",   "Ned"};
inline const char *const familyNames[] = {"Lee",   "Chan",  "Ortiz", "Brown", "Sato",  "Novak", "Kim",   "Berg",  "Diaz",  "Ueda",
                                   "Moss",  "Reyes", "Hart",  "Ivers", "Ng",    "Park",  "Quade", "Ross",  "Shaw",  "Tran",
                                   "Vance", "Wolfe", "Young", "Zhou",  "Abbot", "Blake", "Cruz",  "Doyle", "Engel", "Frost",
                                   "Grant", "Hale",  "Ito",   "Jones", "Kerr",  "Lowe",  "Mead",  "Nash",  "Olsen", "Pratt",
                                   "Roth",  "Stone", "Todd",  "Ulm",   "Voss",  "Webb",  "Xu",    "Yates", "Zane",  "Amos"};
inline const char *const topics[] = {"garden offsite", "budget review", "kitchen plans", "quarterly report", "school lunch",
                              "dentist visit",  "trip planning", "house repairs", "team offsite",     "book club"};

inline constexpr int contactCount = 2000;
inline constexpr int messageCount = 30000;
inline constexpr int mailCount = 25000;
inline constexpr int callCount = 10000;
inline constexpr int eventCount = 8000;
inline constexpr int reminderCount = 5000;
inline constexpr int noteCount = 10000;
inline constexpr int fileCount = 10000;
// What Home's variant holds in place of half the notes and half the files.
inline constexpr int bookmarkCount = 1700;
inline constexpr int readingCount = 300;
inline constexpr int highlightCount = 500;
inline constexpr int photoCount = 7500;
inline constexpr int privatePeople = 20;
inline constexpr int privateItems = 200;

inline QString fullName(int contact)
{
    return QLatin1String(givenNames[contact % 40]) + QLatin1Char(' ') + QLatin1String(familyNames[contact / 40 % 50]);
}
inline QString phone(int contact) { return QStringLiteral("+1555%1").arg(2000000 + contact); }
inline QString address(int contact) { return QStringLiteral("person%1@example.com").arg(contact); }
inline QString topic(int i) { return QLatin1String(topics[i % 10]); }

inline Item base(Source source, int i)
{
    Item item;
    item.id = rawValue(source) + QStringLiteral(":b%1").arg(i);
    item.source = source;
    return item;
}

inline QHash<Source, QList<Item>> generated(Date now)
{
    QHash<Source, QList<Item>> all;
    QList<Item> &contacts = all[Source::contacts];
    for (int i = 0; i < contactCount; ++i) {
        Item item = base(Source::contacts, i);
        item.title = fullName(i);
        item.handles = {phone(i), address(i)};
        item.kind = QStringLiteral("person");
        contacts.append(item);
    }
    // Two thirds of the chats are with people who have a card; the rest with strangers.
    QList<Item> &messages = all[Source::messages];
    for (int i = 0; i < messageCount; ++i) {
        Item item = base(Source::messages, i);
        const int person = i * 7 % contactCount;
        item.handles = {i % 3 == 2 ? QStringLiteral("+1666%1").arg(1000000 + i) : phone(person)};
        item.title = i % 3 == 2 ? item.handles.first() : fullName(person);
        item.kind = QStringLiteral("chat");
        item.container = QStringLiteral("iMessage");
        item.body = QStringLiteral("About the %1: see you at six\nYou: good").arg(topic(i));
        item.snippet = QStringLiteral("You: good");
        item.modified = now.adding(-900.0 * i);
        item.unread = i % 13 == 0;
        messages.append(item);
    }
    QList<Item> &mail = all[Source::mail];
    for (int i = 0; i < mailCount; ++i) {
        Item item = base(Source::mail, i);
        const int person = i * 11 % contactCount;
        item.handles = {i % 4 == 3 ? QStringLiteral("news%1@example.org").arg(i % 300) : address(person)};
        item.title = QStringLiteral("Re: the %1").arg(topic(i));
        item.snippet = QStringLiteral("Notes on the %1 from %2").arg(topic(i), fullName(person));
        item.container = QStringLiteral("INBOX");
        item.kind = QStringLiteral("message");
        item.modified = now.adding(-1200.0 * i);
        item.unread = i % 7 == 0;
        mail.append(item);
    }
    QList<Item> &calls = all[Source::calls];
    for (int i = 0; i < callCount; ++i) {
        Item item = base(Source::calls, i);
        const int person = i * 13 % contactCount;
        item.handles = {phone(person)};
        item.title = fullName(person);
        item.kind = i % 9 == 0 ? QStringLiteral("missed") : QStringLiteral("outgoing");
        item.modified = now.adding(-3000.0 * i);
        calls.append(item);
    }
    // A year of events around today, one every 66 minutes or so; every tenth lasts all day.
    QList<Item> &events = all[Source::calendar];
    const double spacing = 365 * day / eventCount;
    for (int i = 0; i < eventCount; ++i) {
        Item item = base(Source::calendar, i);
        const Date start = now.adding(-182 * day + spacing * i);
        item.title = QStringLiteral("The %1 with %2").arg(topic(i), fullName(i * 3 % contactCount));
        item.container = QStringLiteral("Home");
        item.handles = {address(i * 3 % contactCount), address((i * 3 + 1) % contactCount)};
        if (i % 10 == 0) {
            const QDate date = start.toDateTime(QTimeZone::systemTimeZone()).date();
            item.allDay = true;
            item.start = Date::fromDateTime(date.startOfDay(QTimeZone::systemTimeZone()));
            item.end = Date::fromDateTime(date.addDays(1).startOfDay(QTimeZone::systemTimeZone()));
        } else {
            item.start = start;
            item.end = start.adding(3600);
        }
        item.kind = QStringLiteral("event");
        events.append(item);
    }
    // Due dates from two months back to four months on; some date-only, some without.
    QList<Item> &reminders = all[Source::reminders];
    for (int i = 0; i < reminderCount; ++i) {
        Item item = base(Source::reminders, i);
        item.title = QStringLiteral("Sort out the %1 %2").arg(topic(i)).arg(i);
        item.container = QStringLiteral("Errands");
        if (i % 10 != 0) {
            const Date due = now.adding(-60 * day + 180 * day * i / reminderCount);
            if (i % 3 == 0) {
                const QDate date = due.toDateTime(QTimeZone::systemTimeZone()).date();
                item.due = Date::fromDateTime(date.startOfDay(QTimeZone::systemTimeZone()));
                item.dueIsDateOnly = true;
            } else {
                item.due = due;
            }
        }
        // Most of what fell due is done; a quarter of what is to come already is.
        item.done = item.due && *item.due < now ? i % 10 != 1 : i % 4 == 0;
        item.kind = QStringLiteral("reminder");
        reminders.append(item);
    }
    QList<Item> &notes = all[Source::notes];
    for (int i = 0; i < noteCount; ++i) {
        Item item = base(Source::notes, i);
        item.title = QStringLiteral("Ideas for the %1").arg(topic(i));
        item.body = QStringLiteral("Ask %1 about the %2 before Friday.").arg(fullName(i % contactCount), topic(i + 3));
        item.snippet = item.body;
        item.container = QStringLiteral("Notes");
        item.modified = now.adding(-2500.0 * i);
        item.kind = QStringLiteral("note");
        notes.append(item);
    }
    QList<Item> &files = all[Source::finder];
    for (int i = 0; i < fileCount; ++i) {
        Item item = base(Source::finder, i);
        item.title = QStringLiteral("%1 %2.pdf").arg(topic(i)).arg(i);
        item.url = QStringLiteral("/home/user/Documents/%1.pdf").arg(i);
        item.container = QStringLiteral("Documents");
        item.modified = now.adding(-2800.0 * i);
        item.kind = QStringLiteral("doc");
        files.append(item);
    }
    return all;
}

// The same 100,000 items for Home: half the notes and half the files give way to what only its
// cards read besides, Safari's bookmarks and reading list (a third unread), Books' highlights and
// Photos' library (every 20th a video, every 50th a favourite).
inline QHash<Source, QList<Item>> withHomeSources(Date now)
{
    QHash<Source, QList<Item>> all = generated(now);
    all[Source::notes].resize(noteCount / 2);
    all[Source::finder].resize(fileCount / 2);
    QList<Item> &safari = all[Source::safari];
    for (int i = 0; i < bookmarkCount + readingCount; ++i) {
        const bool reading = i >= bookmarkCount;
        const int n = reading ? i - bookmarkCount : i;
        Item item = base(Source::safari, i);
        item.id = (reading ? QStringLiteral("safari:rl:b%1") : QStringLiteral("safari:bm:b%1")).arg(n);
        item.title = QStringLiteral("A long read on the %1 %2").arg(topic(i)).arg(n);
        item.url = QStringLiteral("https://site%1.example/%2").arg(i % 97).arg(n);
        item.container = reading ? QStringLiteral("site%1.example").arg(i % 97) : QStringLiteral("Folder %1").arg(n % 30);
        item.snippet = reading ? QStringLiteral("Why the %1 matters more than you think").arg(topic(n + 1)) : QString();
        item.modified = now.adding(-3600.0 * n);
        item.kind = reading ? QStringLiteral("reading") : QStringLiteral("bookmark");
        item.unread = reading && n % 3 == 0;
        item.done = reading && !item.unread;
        safari.append(item);
    }
    QList<Item> &highlights = all[Source::books];
    for (int i = 0; i < highlightCount; ++i) {
        Item item = base(Source::books, i);
        item.title = QStringLiteral("Everything about the %1 begins with a list").arg(topic(i));
        item.snippet = QStringLiteral("Book %1").arg(i % 40);
        item.container = fullName(i % contactCount);
        item.modified = now.adding(-7200.0 * i);
        item.kind = QStringLiteral("highlight");
        highlights.append(item);
    }
    QList<Item> &photos = all[Source::photos];
    for (int i = 0; i < photoCount; ++i) {
        Item item = base(Source::photos, i);
        const bool video = i % 20 == 0;
        item.title = video ? QStringLiteral("Video") : QStringLiteral("Photo");
        item.snippet = video ? QStringLiteral("0:%1").arg(10 + i % 50) : QString();
        item.url = QStringLiteral("B%1/L0/001").arg(i);
        item.modified = now.adding(-600.0 * i);
        item.kind = i % 50 == 0 ? QStringLiteral("favorite") : QStringLiteral("recent");
        photos.append(item);
    }
    return all;
}

// The home the program was measured in from outside at 100,000 items: 25,000 contact cards,
// 35,000 events over a year around today with three guests each, and 40,000 open reminders that
// each name a person and two trees (every pair of trees in some 100 of them, so a two-word search
// such as "juniper walnut" finds a screenful). The guests' handles are written as a calendar
// writes them (addresses in capitals, numbers in brackets and dashes), the cards' as Contacts
// does, so every match goes through the comparison keys.
namespace Measured {

inline constexpr int contactCount = 25000;
inline constexpr int eventCount = 35000;
inline constexpr int reminderCount = 40000;
inline constexpr int guests = 3;
inline constexpr int privatePeople = 20;

inline const char *const trees[] = {"juniper", "walnut", "maple", "cedar", "birch", "willow", "hazel", "alder", "aspen", "rowan",
                                    "laurel",  "olive",  "almond", "chestnut", "pecan", "cherry", "plum", "quince", "linden", "spruce"};

// Unique over the cards: a name and its hundred.
inline QString fullName(int contact)
{
    return QLatin1String(givenNames[contact % 10]) + QLatin1Char(' ') + QLatin1String(familyNames[contact / 10 % 10]) +
           QStringLiteral(" %1").arg(contact / 100);
}

inline QHash<Source, QList<Item>> generated(Date now)
{
    QHash<Source, QList<Item>> all;
    QList<Item> &contacts = all[Source::contacts];
    for (int i = 0; i < contactCount; ++i) {
        Item card;
        card.id = QStringLiteral("contacts:p%1").arg(i);
        card.source = Source::contacts;
        card.title = fullName(i);
        card.kind = QStringLiteral("person");
        card.handles = {QStringLiteral("+1555%1").arg(2000000 + i), QStringLiteral("person%1@example.com").arg(i)};
        contacts.append(card);
    }
    QList<Item> &events = all[Source::calendar];
    const double spacing = 365 * day / eventCount;
    for (int i = 0; i < eventCount; ++i) {
        Item event;
        event.id = QStringLiteral("calendar:e%1").arg(i);
        event.source = Source::calendar;
        event.title = QStringLiteral("Meeting %1").arg(i);
        event.container = QStringLiteral("Work");
        event.start = now.adding(-182 * day + spacing * i);
        event.end = event.start->adding(1800);
        for (int guest = 0; guest < guests; ++guest) {
            const int person = (i * 7 + guest * 4099) % contactCount;
            const int number = 2000000 + person;
            event.handles.append(guest == 0 ? QStringLiteral("(555) %1-%2").arg(number / 10000).arg(number % 10000, 4, 10, QLatin1Char('0'))
                                            : QStringLiteral("Person%1@Example.COM").arg(person));
        }
        events.append(event);
    }
    QList<Item> &reminders = all[Source::reminders];
    constexpr int treeCount = int(std::size(trees));
    for (int i = 0; i < reminderCount; ++i) {
        Item reminder;
        reminder.id = QStringLiteral("reminders:r%1").arg(i);
        reminder.source = Source::reminders;
        reminder.title = QStringLiteral("Call %1 about the %2 %3")
                             .arg(fullName(i % contactCount), QLatin1String(trees[i % treeCount]), QLatin1String(trees[i / treeCount % treeCount]));
        reminder.container = QStringLiteral("Errands");
        reminder.due = now.adding(day * (i % 365));
        reminders.append(reminder);
    }
    return all;
}

} // namespace Measured

} // namespace ModelMix
