/*
 * Keeps calendars, events, reminders and the user's access decisions in a SQLite file. Reads build
 * a SELECT from the column lists below, stream the rows through storedEvents() or
 * storedReminders() and turn them into values with eventOf() and reminderOf(), which go by column
 * position. A repeating event is one row: occurrences() works out its dates on each query, and
 * events() leaves out the skipped ones. Writes of calendars, events and reminders check access
 * first, then change the file and last emit changed(). Without full access, event and reminder
 * queries come back empty, while refused writes throw StoreError.
 */
#include "EventStore.h"

#include "StoreFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QTimeZone zoneNamed(const std::optional<QString> &id)
{
    if (!id)
        return QTimeZone::systemTimeZone();
    return QTimeZone(id->toUtf8());
}

// These statements can run again on a store that already exists: tables are made only when
// missing, and the 'seeded' row in meta holds back the starting data, so a starting calendar the
// user removed does not come back. That row is inserted last because the inserts before it test
// for its absence. BEGIN IMMEDIATE takes the write lock at once, so two processes opening a new
// file cannot both seed it.
const QStringList eventStoreSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS access(kind INTEGER PRIMARY KEY, status INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sources(id TEXT PRIMARY KEY, title TEXT NOT NULL, type INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS calendars(id TEXT PRIMARY KEY, source TEXT NOT NULL, title TEXT NOT NULL, "
                   "kind INTEGER NOT NULL, red REAL, green REAL, blue REAL, alpha REAL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS defaults(kind INTEGER PRIMARY KEY, calendar TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS events(item TEXT PRIMARY KEY, event TEXT NOT NULL UNIQUE, "
                   "calendar TEXT NOT NULL, title TEXT NOT NULL, location TEXT NOT NULL, notes TEXT NOT NULL, "
                   "start REAL NOT NULL, finish REAL NOT NULL, allDay INTEGER NOT NULL, zone TEXT, attendees TEXT NOT NULL, "
                   "frequency INTEGER, interval INTEGER, until REAL, count INTEGER, skipped TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS reminders(item TEXT PRIMARY KEY, external TEXT NOT NULL UNIQUE, "
                   "calendar TEXT NOT NULL, title TEXT NOT NULL, notes TEXT NOT NULL, due TEXT, "
                   "completed INTEGER NOT NULL, completion REAL, priority INTEGER NOT NULL)"),
    // A new store starts as a fresh machine does: one local account with a calendar and a list.
    QStringLiteral("BEGIN IMMEDIATE"),
    QStringLiteral("INSERT OR IGNORE INTO sources SELECT 'local', 'On My Mac', 0 "
                   "WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO calendars SELECT 'local-calendar', 'local', 'Calendar', 0, 0.106, 0.678, 0.973, 1 "
                   "WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO calendars SELECT 'local-reminders', 'local', 'Reminders', 1, 1, 0.584, 0, 1 "
                   "WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO defaults SELECT 0, 'local-calendar' WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO defaults SELECT 1, 'local-reminders' WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO meta VALUES('seeded', '1')"),
    QStringLiteral("COMMIT"),
};

// The readers below pick fields by position in these lists, and the INSERT statements give values
// in the table's column order, which is the same. A column added or moved has to change in the
// table, the list, the reader and the save together.
constexpr char calendarColumns[] = "id, source, title, kind, red, green, blue, alpha";
constexpr char eventColumns[] = "item, event, calendar, title, location, notes, start, finish, allDay, zone, attendees, "
                                "frequency, interval, until, count, skipped";
// Position of skipped in eventColumns, counted from 0. eventOf() does not read it; events() takes
// it from the raw row.
constexpr int skippedColumn = 15;
constexpr char reminderColumns[] = "item, external, calendar, title, notes, due, completed, completion, priority";

QVariant optionalValue(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<double> optionalReal(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    return value.toDouble();
}

EventStore::Calendar calendarOf(const QVariantList &row)
{
    EventStore::Calendar calendar{
        .identifier = row[0].toString(),
        .title = row[2].toString(),
        .type = EventStore::EntityType(row[3].toInt()),
        .source = row[1].toString(),
    };
    // A colour needs its three parts; if one is missing the calendar keeps an invalid colour,
    // which saveCalendar() writes back as nulls. A missing alpha means opaque.
    if (row[4].isValid() && row[5].isValid() && row[6].isValid())
        calendar.color = QColor::fromRgbF(row[4].toFloat(), row[5].toFloat(), row[6].toFloat(),
                                          row[7].isValid() ? row[7].toFloat() : 1.0f);
    return calendar;
}

QString attendeesJson(const QList<EventStore::Attendee> &attendees)
{
    QJsonArray list;
    for (const EventStore::Attendee &attendee : attendees)
        list.append(QJsonObject{{QStringLiteral("url"), attendee.url}, {QStringLiteral("name"), attendee.name}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and a missing url or name an empty string.
QList<EventStore::Attendee> attendeesOf(const QString &json)
{
    QList<EventStore::Attendee> attendees;
    const QJsonArray list = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        attendees.append({object.value(QStringLiteral("url")).toString(), object.value(QStringLiteral("name")).toString()});
    }
    return attendees;
}

// Dates go in as seconds since 2001, the unit of Date, so [0,86400] is 1 and 2 January 2001 at
// midnight UTC.
QString datesJson(const QList<Date> &dates)
{
    QJsonArray list;
    for (Date date : dates)
        list.append(date.seconds);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<Date> datesOf(const QString &json)
{
    QList<Date> dates;
    const QJsonArray list = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue &value : list)
        dates.append(Date{value.toDouble()});
    return dates;
}

// The order has to match the value arrays in componentsJson() and componentsOf() and the order of
// the fields in the aggregate built there, since they are paired by index.
const char *const componentKeys[] = {"year", "month", "day", "hour", "minute", "second"};

// Writes only the components that are set, so an absent hour stays distinct from hour 0: 5 March
// 2024 alone stores just day, month and year. No components at all give an invalid variant instead
// of an empty object.
QVariant componentsJson(const std::optional<EventStore::DateComponents> &components)
{
    if (!components)
        return QVariant();
    const std::optional<int> values[] = {components->year, components->month, components->day,
                                         components->hour, components->minute, components->second};
    QJsonObject object;
    for (int i = 0; i < 6; ++i) {
        if (values[i])
            object.insert(QLatin1String(componentKeys[i]), *values[i]);
    }
    if (components->timeZone)
        object.insert(QStringLiteral("zone"), *components->timeZone);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<EventStore::DateComponents> componentsOf(const QVariant &stored)
{
    if (!stored.isValid())
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(stored.toString().toUtf8()).object();
    std::optional<int> values[6];
    for (int i = 0; i < 6; ++i) {
        const QJsonValue value = object.value(QLatin1String(componentKeys[i]));
        if (value.isDouble())
            values[i] = value.toInt();
    }
    EventStore::DateComponents components{values[0], values[1], values[2], values[3], values[4], values[5], std::nullopt};
    if (object.value(QStringLiteral("zone")).isString())
        components.timeZone = object.value(QStringLiteral("zone")).toString();
    return components;
}

EventStore::Event eventOf(const QVariantList &row)
{
    EventStore::Event event{
        .eventIdentifier = row[1].toString(),
        .calendarItemIdentifier = row[0].toString(),
        .calendar = row[2].toString(),
        .title = row[3].toString(),
        .location = row[4].toString(),
        .notes = row[5].toString(),
        .start = Date{row[6].toDouble()},
        .end = Date{row[7].toDouble()},
        .allDay = row[8].toBool(),
        .attendees = attendeesOf(row[10].toString()),
    };
    if (row[9].isValid())
        event.timeZone = row[9].toString();
    // The frequency column decides whether the event repeats; the other rule columns are read only
    // when it is set. An interval below 1 becomes 1, as a step of 0 would never move on in
    // occurrences().
    if (row[11].isValid()) {
        EventStore::Recurrence recurrence{.frequency = EventStore::Frequency(row[11].toInt()),
                                          .interval = std::max(1, row[12].toInt())};
        if (const std::optional<double> until = optionalReal(row[13]))
            recurrence.until = Date{*until};
        if (row[14].isValid())
            recurrence.count = row[14].toInt();
        event.recurrence = recurrence;
    }
    event.occurrenceDate = event.start;
    return event;
}

EventStore::Reminder reminderOf(const QVariantList &row)
{
    EventStore::Reminder reminder{
        .calendarItemIdentifier = row[0].toString(),
        .calendarItemExternalIdentifier = row[1].toString(),
        .calendar = row[2].toString(),
        .title = row[3].toString(),
        .notes = row[4].toString(),
        .due = componentsOf(row[5]),
        .completed = row[6].toBool(),
        .priority = row[8].toInt(),
    };
    if (const std::optional<double> completion = optionalReal(row[7]))
        reminder.completionDate = Date{*completion};
    return reminder;
}

// Adds to a WHERE clause that already has a condition, hence the leading AND, and appends the
// calendars to arguments in the order of their marks, so the arguments for earlier marks must be
// in it already. No list means no restriction; two calendars give " AND calendar IN (?,?)"; an
// empty list gives IN (), which in SQLite matches nothing.
QString calendarFilter(const std::optional<QStringList> &calendars, QVariantList &arguments)
{
    if (!calendars)
        return QString();
    QStringList marks;
    for (const QString &calendar : *calendars) {
        marks.append(QStringLiteral("?"));
        arguments.append(calendar);
    }
    return QStringLiteral(" AND calendar IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

std::optional<Date> EventStore::DateComponents::date(const QTimeZone &fallback) const
{
    if (!year || !month || !day)
        return std::nullopt;
    const QDate day(*year, *month, *this->day);
    // Missing time parts count as 0, so a date alone means midnight, in its own zone if it names
    // one and otherwise in the fallback.
    const QTime time(hour.value_or(0), minute.value_or(0), second.value_or(0));
    const QTimeZone zone = timeZone ? QTimeZone(timeZone->toUtf8()) : fallback;
    // A day such as 30 February, an hour of 25 or an unknown zone gives none instead of a shifted
    // moment.
    if (!day.isValid() || !time.isValid() || !zone.isValid())
        return std::nullopt;
    const QDateTime moment(day, time, zone);
    if (!moment.isValid())
        return std::nullopt;
    return Date::fromDateTime(moment);
}

EventStore::DateComponents EventStore::DateComponents::of(Date date, const QTimeZone &zone, bool dateOnly)
{
    const QDateTime local = date.toDateTime(zone);
    DateComponents components{.year = local.date().year(), .month = local.date().month(), .day = local.date().day()};
    // A date alone carries no zone either, so date() later resolves it in whatever fallback zone
    // it is given and the day stays the same for the user.
    if (!dateOnly) {
        components.hour = local.time().hour();
        components.minute = local.time().minute();
        components.second = local.time().second();
        components.timeZone = QString::fromUtf8(zone.id());
    }
    return components;
}

LinuxEventStore::LinuxEventStore(const QString &path, QObject *parent)
    : EventStore(parent), file(std::make_unique<StoreFile>(path, eventStoreSchema))
{
}

LinuxEventStore::~LinuxEventStore() = default;

QString LinuxEventStore::defaultPath()
{
    return StoreFile::defaultPath(QStringLiteral("events.sqlite"));
}

std::optional<QString> LinuxEventStore::stamp() const
{
    return StoreFile::stamp(file->path());
}

void LinuxEventStore::setAuthorizationStatus(EntityType type, AuthorizationStatus status)
{
    file->setAccess(int(type), int(status));
    emit changed();
}

void LinuxEventStore::setWriteFailure(const std::optional<QString> &message)
{
    // Held in memory only. checkWrite() and addSource() throw it before they touch the file;
    // setAuthorizationStatus() does not look at it.
    writeFailure = message;
}

EventStore::AuthorizationStatus LinuxEventStore::authorizationStatus(EntityType type) const
{
    return file->access(int(type), AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::writeOnly);
}

bool LinuxEventStore::requestFullAccess(EntityType type)
{
    // There is no one else to ask here: the store is the user's own. A decision already made
    // stands, as the system does not ask twice.
    const AuthorizationStatus status = authorizationStatus(type);
    if (status == AuthorizationStatus::notDetermined) {
        setAuthorizationStatus(type, AuthorizationStatus::fullAccess);
        return true;
    }
    return status == AuthorizationStatus::fullAccess;
}

// Called before a save or removal changes anything. With write-only access, events and the
// calendars that hold them can be changed, but reminders and their lists need full access.
void LinuxEventStore::checkWrite(EntityType type) const
{
    if (writeFailure)
        throw StoreError(*writeFailure);
    const AuthorizationStatus status = authorizationStatus(type);
    const bool allowed = status == AuthorizationStatus::fullAccess
                         || (type == EntityType::event && status == AuthorizationStatus::writeOnly);
    if (!allowed)
        throw StoreError(type == EntityType::event ? QStringLiteral("Quillory has no access to your calendars.")
                                                   : QStringLiteral("Quillory has no access to your reminders."));
}

void LinuxEventStore::addSource(Source &source)
{
    if (writeFailure)
        throw StoreError(*writeFailure);
    if (source.identifier.isEmpty())
        source.identifier = newIdentifier();
    file->run(QStringLiteral("INSERT OR REPLACE INTO sources VALUES(?, ?, ?)"),
              {source.identifier, source.title, int(source.type)});
    emit changed();
}

QList<EventStore::Source> LinuxEventStore::sources() const
{
    QList<Source> result;
    for (const QVariantList &row : file->rows(QStringLiteral("SELECT id, title, type FROM sources ORDER BY rowid")))
        result.append({row[0].toString(), row[1].toString(), SourceType(row[2].toInt())});
    return result;
}

QList<EventStore::Calendar> LinuxEventStore::calendars(EntityType type) const
{
    QList<Calendar> result;
    const QString sql = QStringLiteral("SELECT %1 FROM calendars WHERE kind=? ORDER BY rowid").arg(QLatin1String(calendarColumns));
    for (const QVariantList &row : file->rows(sql, {int(type)}))
        result.append(calendarOf(row));
    return result;
}

std::optional<EventStore::Calendar> LinuxEventStore::calendar(const QString &identifier) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM calendars WHERE id=?").arg(QLatin1String(calendarColumns));
    const QList<QVariantList> rows = file->rows(sql, {identifier});
    if (rows.isEmpty())
        return std::nullopt;
    return calendarOf(rows.first());
}

std::optional<EventStore::Calendar> LinuxEventStore::defaultCalendar(EntityType type) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM calendars WHERE id=(SELECT calendar FROM defaults WHERE kind=?) AND kind=?")
                            .arg(QLatin1String(calendarColumns));
    const QList<QVariantList> rows = file->rows(sql, {int(type), int(type)});
    if (!rows.isEmpty())
        return calendarOf(rows.first());
    // The default was removed: the first remaining calendar of the kind takes its place.
    const QList<Calendar> all = calendars(type);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

std::optional<EventStore::Calendar> LinuxEventStore::defaultCalendarForNewEvents() const
{
    return defaultCalendar(EntityType::event);
}

std::optional<EventStore::Calendar> LinuxEventStore::defaultCalendarForNewReminders() const
{
    return defaultCalendar(EntityType::reminder);
}

void LinuxEventStore::saveCalendar(Calendar &calendar)
{
    checkWrite(calendar.type);
    if (file->rows(QStringLiteral("SELECT 1 FROM sources WHERE id=?"), {calendar.source}).isEmpty())
        throw StoreError(QStringLiteral("That account is not in the calendar store."));
    if (calendar.identifier.isEmpty())
        calendar.identifier = newIdentifier();
    // Converted to RGB because the colour may be in another model such as HSV, while the columns
    // hold red, green, blue and alpha. An invalid colour is stored as four nulls.
    const bool coloured = calendar.color.isValid();
    const QColor rgb = coloured ? calendar.color.toRgb() : QColor();
    // Updating in place on a conflict keeps the row's rowid, and with it the calendar's place in
    // calendars(); INSERT OR REPLACE would delete the row and put it at the end.
    file->run(QStringLiteral("INSERT INTO calendars VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                             "source=excluded.source, title=excluded.title, kind=excluded.kind, red=excluded.red, "
                             "green=excluded.green, blue=excluded.blue, alpha=excluded.alpha"),
              {calendar.identifier, calendar.source, calendar.title, int(calendar.type),
               coloured ? QVariant(rgb.redF()) : QVariant(), coloured ? QVariant(rgb.greenF()) : QVariant(),
               coloured ? QVariant(rgb.blueF()) : QVariant(), coloured ? QVariant(rgb.alphaF()) : QVariant()});
    emit changed();
}

void LinuxEventStore::removeCalendar(const QString &identifier)
{
    const std::optional<Calendar> existing = calendar(identifier);
    if (!existing)
        throw StoreError(QStringLiteral("That calendar is not in the calendar store."));
    checkWrite(existing->type);
    // One transaction, so a failure part-way does not leave a calendar without its events or items
    // without their calendar. A default that pointed here may stay behind in the defaults table;
    // defaultCalendar() copes with that.
    file->transaction([&] {
        file->run(QStringLiteral("DELETE FROM events WHERE calendar=?"), {identifier});
        file->run(QStringLiteral("DELETE FROM reminders WHERE calendar=?"), {identifier});
        file->run(QStringLiteral("DELETE FROM calendars WHERE id=?"), {identifier});
    });
    emit changed();
}

// Works out the starts of an event before to, which is itself excluded, from the first one on.
// There is no lower bound, because count has to be counted from the start of the series; events()
// drops what lies before its window.
QList<Date> LinuxEventStore::occurrences(const Event &event, Date to)
{
    if (!event.recurrence)
        return event.start < to ? QList<Date>{event.start} : QList<Date>{};
    const Recurrence &rule = *event.recurrence;
    const int interval = std::max(1, rule.interval);
    // The steps are taken in the event's zone, so 09:00 stays 09:00 when summer time begins or
    // ends, though the seconds between two starts then differ.
    const QDateTime first = event.start.toDateTime(zoneNamed(event.timeZone));
    QList<Date> starts;
    int made = 0;
    // The cap ends a series that no bound stops (a window far in the future).
    for (int step = 0; step < 100000; ++step) {
        // made counts real occurrences, not steps: from 31 January, monthly with count 3, February
        // and April are passed over and the result is 31 January, 31 March and 31 May. Occurrences
        // skipped by the user still use up the count, since events() removes them afterwards.
        if (rule.count && made >= *rule.count)
            break;
        // Stepped from the first start each time and not from the one before: addMonths() turns 31
        // January into the last day of February, and going on from there would lose the 31st for
        // good. For a two-weekly event, step 3 is 3 * 7 * 2 = 42 days after the first start.
        QDateTime next;
        switch (rule.frequency) {
        case Frequency::daily: next = first.addDays(qint64(step) * interval); break;
        case Frequency::weekly: next = first.addDays(qint64(step) * 7 * interval); break;
        case Frequency::monthly: next = first.addMonths(step * interval); break;
        case Frequency::yearly: next = first.addYears(step * interval); break;
        }
        const Date start = Date::fromDateTime(next);
        // to is excluded but until is included. Later steps only lie further on, so the first one
        // past a bound ends the series.
        if (start >= to || (rule.until && start > *rule.until))
            break;
        // A month without the first start's day (the 31st, 29 February) has no occurrence.
        const bool calendarStep = rule.frequency == Frequency::monthly || rule.frequency == Frequency::yearly;
        if (calendarStep && next.date().day() != first.date().day())
            continue;
        ++made;
        starts.append(start);
    }
    return starts;
}

// Hands out the stored rows one at a time, a repeating event as one row, without a check of
// access: removeEvent() relies on that to find an event under write-only access. where is put into
// the SQL as it stands, so values belong in arguments.
void LinuxEventStore::storedEvents(const QString &where, const QVariantList &arguments,
                                   const std::function<void(const Event &, const QVariantList &row)> &each) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM events WHERE %2 ORDER BY rowid").arg(QLatin1String(eventColumns), where);
    file->each(sql, arguments, [&each](const QVariantList &row) { each(eventOf(row), row); });
}

QList<EventStore::Event> LinuxEventStore::storedEvents(const QString &where, const QVariantList &arguments) const
{
    QList<Event> result;
    storedEvents(where, arguments, [&result](const Event &event, const QVariantList &) { result.append(event); });
    return result;
}

QList<EventStore::Event> LinuxEventStore::events(Date from, Date to, const std::optional<QStringList> &calendars) const
{
    if (authorizationStatus(EntityType::event) != AuthorizationStatus::fullAccess)
        return {};
    // to is the argument for the mark in "start < ?", so it goes in before calendarFilter()
    // appends the rest. A series that first starts at or after to has no occurrence in the window
    // and can be left out in SQL; one that began long before the window cannot.
    QVariantList arguments{to.seconds};
    const QString where = QStringLiteral("start < ?") + calendarFilter(calendars, arguments);
    QList<Event> result;
    // The stored events stream past: only the occurrences in the window are kept.
    storedEvents(where, arguments, [&](const Event &event, const QVariantList &row) {
        const double length = event.end.since(event.start);
        const QList<Date> skipped = datesOf(row[skippedColumn].toString());
        for (Date start : occurrences(event, to)) {
            const Date end = start.adding(length);
            // The second half keeps an event of no length that starts exactly at from: with from
            // 100, an event from 100 to 100 does not end after 100 but is kept, while one from 50
            // to 100 is over and is left out.
            const bool overlaps = end > from || (start >= from && start < to);
            // skipped is compared exactly, so a date in it has to be the occurrenceDate given out
            // here, which is what removeEvent() stores.
            if (!overlaps || skipped.contains(start))
                continue;
            Event occurrence = event;
            occurrence.start = start;
            occurrence.end = end;
            occurrence.occurrenceDate = start;
            result.append(occurrence);
        }
    });
    // Occurrences come out event by event, so they are sorted by start; those that start together
    // keep the order of their rows.
    std::stable_sort(result.begin(), result.end(), [](const Event &a, const Event &b) { return a.start < b.start; });
    return result;
}

std::optional<EventStore::Event> LinuxEventStore::event(const QString &identifier) const
{
    if (authorizationStatus(EntityType::event) != AuthorizationStatus::fullAccess)
        return std::nullopt;
    // Either identifier will do. A repeating event comes back as stored, with its first start, not
    // as a particular occurrence.
    const QList<Event> found = storedEvents(QStringLiteral("item=? OR event=?"), {identifier, identifier});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

void LinuxEventStore::saveEvent(Event &event)
{
    checkWrite(EntityType::event);
    if (event.calendar.isEmpty()) {
        const std::optional<Calendar> fallback = defaultCalendarForNewEvents();
        if (!fallback)
            throw StoreError(QStringLiteral("No calendar has been set for new events."));
        event.calendar = fallback->identifier;
    }
    const std::optional<Calendar> target = calendar(event.calendar);
    if (!target || target->type != EntityType::event)
        throw StoreError(QStringLiteral("That calendar is not in the calendar store."));
    if (event.end < event.start)
        throw StoreError(QStringLiteral("The start date must be before the end date."));
    // Identifiers are given only after the checks, so a refused save leaves a new event without
    // them. The event identifier starts with the calendar's and is not remade when the event is
    // later saved into another calendar.
    if (event.calendarItemIdentifier.isEmpty()) {
        event.calendarItemIdentifier = newIdentifier();
        event.eventIdentifier = event.calendar + QLatin1Char(':') + newIdentifier();
    }
    event.occurrenceDate = event.start;
    const std::optional<Recurrence> &rule = event.recurrence;
    // skipped is not in the update list: a new row starts with [], and saving an existing event
    // keeps the occurrences already removed from it.
    file->run(QStringLiteral("INSERT INTO events VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(item) DO UPDATE SET "
                             "event=excluded.event, calendar=excluded.calendar, title=excluded.title, location=excluded.location, "
                             "notes=excluded.notes, start=excluded.start, finish=excluded.finish, allDay=excluded.allDay, "
                             "zone=excluded.zone, attendees=excluded.attendees, frequency=excluded.frequency, "
                             "interval=excluded.interval, until=excluded.until, count=excluded.count"),
              {event.calendarItemIdentifier, event.eventIdentifier, event.calendar, event.title, event.location, event.notes,
               event.start.seconds, event.end.seconds, event.allDay,
               event.timeZone ? QVariant(*event.timeZone) : QVariant(), attendeesJson(event.attendees),
               rule ? QVariant(int(rule->frequency)) : QVariant(), rule ? QVariant(std::max(1, rule->interval)) : QVariant(),
               rule && rule->until ? QVariant(rule->until->seconds) : QVariant(),
               rule && rule->count ? QVariant(*rule->count) : QVariant(), QStringLiteral("[]")});
    emit changed();
}

void LinuxEventStore::removeEvent(const Event &event, Span span)
{
    checkWrite(EntityType::event);
    const QList<Event> found = storedEvents(QStringLiteral("item=? OR event=?"),
                                            {event.calendarItemIdentifier, event.eventIdentifier});
    if (found.isEmpty())
        throw StoreError(QStringLiteral("That event is not in the calendar store."));
    const Event &series = found.first();
    const QString item = series.calendarItemIdentifier;
    // An event that does not repeat is deleted whatever the span, and so is a series when the
    // removal starts at or before its first start, as nothing would be left of it. Otherwise
    // future events are cut off by until: removing from 1000 on sets it to 999, and occurrences()
    // stops at the start that lies past it.
    if (!series.recurrence || (span == Span::futureEvents && event.occurrenceDate <= series.start)) {
        file->run(QStringLiteral("DELETE FROM events WHERE item=?"), {item});
    } else if (span == Span::futureEvents) {
        // Ends the series just before the occurrence.
        file->run(QStringLiteral("UPDATE events SET until=? WHERE item=?"), {event.occurrenceDate.adding(-1).seconds, item});
    } else {
        // The list is read from the file, as Event does not carry it. value(0) gives an empty
        // value when there is no row, and that reads as an empty list.
        QList<Date> skipped = datesOf(file->rows(QStringLiteral("SELECT skipped FROM events WHERE item=?"), {item}).value(0).value(0).toString());
        skipped.append(event.occurrenceDate);
        file->run(QStringLiteral("UPDATE events SET skipped=? WHERE item=?"), {datesJson(skipped), item});
    }
    emit changed();
}

void LinuxEventStore::storedReminders(const QString &where, const QVariantList &arguments, const std::optional<QStringList> &calendars,
                                      const std::function<void(const Reminder &)> &each) const
{
    // Without full access each is not called at all, so the queries built on this come back empty.
    if (authorizationStatus(EntityType::reminder) != AuthorizationStatus::fullAccess)
        return;
    QVariantList all = arguments;
    const QString filter = calendarFilter(calendars, all);
    const QString sql = QStringLiteral("SELECT %1 FROM reminders WHERE %2%3 ORDER BY rowid")
                            .arg(QLatin1String(reminderColumns), where, filter);
    file->each(sql, all, [&each](const QVariantList &row) { each(reminderOf(row)); });
}

QList<EventStore::Reminder> LinuxEventStore::storedReminders(const QString &where, const QVariantList &arguments,
                                                             const std::optional<QStringList> &calendars) const
{
    QList<Reminder> result;
    storedReminders(where, arguments, calendars, [&result](const Reminder &reminder) { result.append(reminder); });
    return result;
}

QList<EventStore::Reminder> LinuxEventStore::incompleteReminders(std::optional<Date> from, std::optional<Date> to,
                                                                 const std::optional<QStringList> &calendars) const
{
    QList<Reminder> result;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    storedReminders(QStringLiteral("completed=0"), {}, calendars, [&](const Reminder &reminder) {
        // The window is checked in code because due is stored as JSON components whose moment
        // depends on a zone; one without a zone is taken in the machine's. With a bound set, a
        // reminder with no usable due date is left out; with none, it is included. Both ends
        // belong to the window.
        if (from || to) {
            const std::optional<Date> due = reminder.due ? reminder.due->date(zone) : std::nullopt;
            if (!due || (from && *due < *from) || (to && *due > *to))
                return;
        }
        result.append(reminder);
    });
    return result;
}

QList<EventStore::Reminder> LinuxEventStore::completedReminders(Date from, Date to, const std::optional<QStringList> &calendars) const
{
    return storedReminders(QStringLiteral("completed=1 AND completion>=? AND completion<=?"), {from.seconds, to.seconds}, calendars);
}

std::optional<EventStore::Reminder> LinuxEventStore::reminder(const QString &identifier) const
{
    const QList<Reminder> found = storedReminders(QStringLiteral("(item=? OR external=?)"), {identifier, identifier}, std::nullopt);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

void LinuxEventStore::saveReminder(Reminder &reminder)
{
    checkWrite(EntityType::reminder);
    if (reminder.calendar.isEmpty()) {
        const std::optional<Calendar> fallback = defaultCalendarForNewReminders();
        if (!fallback)
            throw StoreError(QStringLiteral("No list has been set for new reminders."));
        reminder.calendar = fallback->identifier;
    }
    const std::optional<Calendar> target = calendar(reminder.calendar);
    if (!target || target->type != EntityType::reminder)
        throw StoreError(QStringLiteral("That list is not in the reminders store."));
    // Set only on the first save. external is not in the update list below, so a later save keeps
    // the one stored first.
    if (reminder.calendarItemIdentifier.isEmpty()) {
        reminder.calendarItemIdentifier = newIdentifier();
        reminder.calendarItemExternalIdentifier = newIdentifier();
    }
    // Keeps the flag and the date in step: an open reminder has no completion date, and a
    // completed one without a date gets the present time. A date already set stays, so saving
    // again does not move it. completedReminders() selects by this date.
    if (!reminder.completed)
        reminder.completionDate.reset();
    else if (!reminder.completionDate)
        reminder.completionDate = Date::now();
    file->run(QStringLiteral("INSERT INTO reminders VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(item) DO UPDATE SET "
                             "calendar=excluded.calendar, title=excluded.title, notes=excluded.notes, due=excluded.due, "
                             "completed=excluded.completed, completion=excluded.completion, priority=excluded.priority"),
              {reminder.calendarItemIdentifier, reminder.calendarItemExternalIdentifier, reminder.calendar, reminder.title,
               reminder.notes, componentsJson(reminder.due), reminder.completed,
               optionalValue(reminder.completionDate ? std::optional<double>(reminder.completionDate->seconds) : std::nullopt),
               reminder.priority});
    emit changed();
}

void LinuxEventStore::removeReminder(const QString &calendarItemIdentifier)
{
    checkWrite(EntityType::reminder);
    // A DELETE that matches no row succeeds silently, so the row is looked up first to report an
    // unknown identifier.
    if (file->rows(QStringLiteral("SELECT 1 FROM reminders WHERE item=?"), {calendarItemIdentifier}).isEmpty())
        throw StoreError(QStringLiteral("That reminder is not in the reminders store."));
    file->run(QStringLiteral("DELETE FROM reminders WHERE item=?"), {calendarItemIdentifier});
    emit changed();
}

#include "moc_EventStore.cpp"
