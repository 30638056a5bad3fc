#pragma once

#include "Date.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class StoreFile;

// Calendars, events, reminder lists and reminders, and the user's consent to reach them:
// what the app reads into its Calendar and Reminders sources and writes when it adds an event
// or a reminder. Reads give nothing for a kind the user has not granted full access to; every
// write throws StoreError (StoreFile.h) with the store's sentence when it fails.
class EventStore : public QObject {
    Q_OBJECT
public:
    enum class EntityType { event = 0, reminder = 1 };
    enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };
    // The kind of account a calendar or list lives in.
    enum class SourceType { local = 0, exchange = 1, calDAV = 2, mobileMe = 3, subscribed = 4, birthdays = 5 };
    // How much of a repeating event a save or removal touches, from the given occurrence on.
    enum class Span { thisEvent = 0, futureEvents = 1 };
    enum class Frequency { daily = 0, weekly = 1, monthly = 2, yearly = 3 };

    // An account that holds calendars and lists.
    struct Source {
        QString identifier;
        QString title;
        SourceType type = SourceType::local;
        bool operator==(const Source &) const = default;
    };

    // A calendar of events or a list of reminders.
    struct Calendar {
        QString identifier;
        QString title;
        EntityType type = EntityType::event;
        QString source; // the account's identifier
        QColor color;   // invalid when it has none
        bool operator==(const Calendar &) const = default;
    };

    struct Attendee {
        QString url; // "mailto:..." for people reached by mail
        QString name;
        bool operator==(const Attendee &) const = default;
    };

    // A repeat every interval days, weeks, months or years from the first start, until a last
    // day (inclusive) or for a number of occurrences, or for ever. A monthly or yearly repeat
    // skips the months that lack the first start's day.
    struct Recurrence {
        Frequency frequency = Frequency::weekly;
        int interval = 1;
        std::optional<Date> until;
        std::optional<int> count;
        bool operator==(const Recurrence &) const = default;
    };

    // A date as a person sets it: a day with or without a time, in a zone or floating.
    struct DateComponents {
        std::optional<int> year, month, day;
        std::optional<int> hour, minute, second;
        std::optional<QString> timeZone; // an IANA zone id; none: the reader's calendar
        bool operator==(const DateComponents &) const = default;

        // The moment the components name in their own zone, else in fallback; none without a
        // whole day or for a day or time that does not exist. A missing time is midnight.
        std::optional<Date> date(const QTimeZone &fallback) const;
        // The components of a moment in a zone: with a time, or only the day when dateOnly.
        static DateComponents of(Date date, const QTimeZone &zone, bool dateOnly);
    };

    // One event, or one occurrence of a repeating event as reads give them: occurrenceDate is
    // the occurrence's start as the repeat places it, start and end its own times.
    struct Event {
        QString eventIdentifier;        // given by the store on the first save
        QString calendarItemIdentifier; // given by the store on the first save
        QString calendar;               // empty: the default calendar for new events
        QString title;
        QString location;
        QString notes;
        Date start;
        Date end;
        bool allDay = false;
        std::optional<QString> timeZone; // none: floating, as all-day events are
        QList<Attendee> attendees;
        std::optional<Recurrence> recurrence;
        Date occurrenceDate;
        bool operator==(const Event &) const = default;
    };

    struct Reminder {
        QString calendarItemIdentifier;         // given by the store on the first save
        QString calendarItemExternalIdentifier; // given by the store on the first save
        QString calendar;                       // empty: the default list for new reminders
        QString title;
        QString notes;
        std::optional<DateComponents> due;
        bool completed = false;
        std::optional<Date> completionDate; // set by the store when completed turns on
        int priority = 0;
        bool operator==(const Reminder &) const = default;
    };

    using QObject::QObject;
    ~EventStore() override = default;

    // What identifies everything the store holds now, for telling later whether anything
    // changed; none when the store cannot tell, and then it always counts as changed.
    virtual std::optional<QString> stamp() const { return std::nullopt; }
    virtual AuthorizationStatus authorizationStatus(EntityType type) const = 0;
    // Asks for full access to the kind; answers whether it is granted.
    virtual bool requestFullAccess(EntityType type) = 0;

    virtual QList<Source> sources() const = 0;
    virtual QList<Calendar> calendars(EntityType type) const = 0;
    virtual std::optional<Calendar> calendar(const QString &identifier) const = 0;
    virtual std::optional<Calendar> defaultCalendarForNewEvents() const = 0;
    virtual std::optional<Calendar> defaultCalendarForNewReminders() const = 0;
    // Adds or changes a calendar or list; a new one gets its identifier here.
    virtual void saveCalendar(Calendar &calendar) = 0;
    // Removes the calendar or list with everything in it.
    virtual void removeCalendar(const QString &identifier) = 0;

    // The occurrences that overlap [from, to) in the given calendars (all when none), by start.
    virtual QList<Event> events(Date from, Date to, const std::optional<QStringList> &calendars = std::nullopt) const = 0;
    // An event by either of its identifiers; a repeating one as its first occurrence.
    virtual std::optional<Event> event(const QString &identifier) const = 0;
    using QObject::event;
    // Saves the whole event, a repeating one as its series; a new one gets both identifiers.
    virtual void saveEvent(Event &event) = 0;
    // Removes the occurrence (thisEvent) or it and all later ones; for an event that does
    // not repeat, the event.
    virtual void removeEvent(const Event &event, Span span = Span::thisEvent) = 0;

    // Open reminders whose due date falls in [from, to] when bounds are given (bounds leave
    // out reminders without a due date), in the given lists (all when none).
    virtual QList<Reminder> incompleteReminders(std::optional<Date> from, std::optional<Date> to,
                                                const std::optional<QStringList> &calendars = std::nullopt) const = 0;
    // Reminders completed in [from, to].
    virtual QList<Reminder> completedReminders(Date from, Date to,
                                               const std::optional<QStringList> &calendars = std::nullopt) const = 0;
    // A reminder by either of its identifiers.
    virtual std::optional<Reminder> reminder(const QString &identifier) const = 0;
    virtual void saveReminder(Reminder &reminder) = 0;
    virtual void removeReminder(const QString &calendarItemIdentifier) = 0;

signals:
    // Anything in the store changed: a calendar, event, reminder or an access grant.
    void changed();
};

// The store of this machine: a SQLite file of its own (events.sqlite under the platform data
// folder) that begins with one local account holding the default calendar and list. Access is
// kept in the file; asking grants what was never decided and leaves a refusal as it is.
class LinuxEventStore final : public EventStore {
    Q_OBJECT
public:
    explicit LinuxEventStore(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~LinuxEventStore() override;

    static QString defaultPath();

    // Sets the recorded consent, as the user does in the system's privacy settings.
    void setAuthorizationStatus(EntityType type, AuthorizationStatus status);
    void addSource(Source &source);
    // Makes every later write fail with this sentence (none: writes work again); for tests.
    void setWriteFailure(const std::optional<QString> &message);

    std::optional<QString> stamp() const override;
    AuthorizationStatus authorizationStatus(EntityType type) const override;
    bool requestFullAccess(EntityType type) override;
    QList<Source> sources() const override;
    QList<Calendar> calendars(EntityType type) const override;
    std::optional<Calendar> calendar(const QString &identifier) const override;
    std::optional<Calendar> defaultCalendarForNewEvents() const override;
    std::optional<Calendar> defaultCalendarForNewReminders() const override;
    void saveCalendar(Calendar &calendar) override;
    void removeCalendar(const QString &identifier) override;
    QList<Event> events(Date from, Date to, const std::optional<QStringList> &calendars = std::nullopt) const override;
    std::optional<Event> event(const QString &identifier) const override;
    void saveEvent(Event &event) override;
    void removeEvent(const Event &event, Span span = Span::thisEvent) override;
    QList<Reminder> incompleteReminders(std::optional<Date> from, std::optional<Date> to,
                                        const std::optional<QStringList> &calendars = std::nullopt) const override;
    QList<Reminder> completedReminders(Date from, Date to,
                                       const std::optional<QStringList> &calendars = std::nullopt) const override;
    std::optional<Reminder> reminder(const QString &identifier) const override;
    void saveReminder(Reminder &reminder) override;
    void removeReminder(const QString &calendarItemIdentifier) override;

    // The starts of a repeating event's occurrences that begin before to, in order.
    static QList<Date> occurrences(const Event &event, Date to);

private:
    void checkWrite(EntityType type) const;
    std::optional<Calendar> defaultCalendar(EntityType type) const;
    // The rows as they are read, one at a time (with the row itself, for what the event leaves
    // out), or gathered.
    void storedEvents(const QString &where, const QVariantList &arguments,
                      const std::function<void(const Event &, const QVariantList &row)> &each) const;
    QList<Event> storedEvents(const QString &where, const QVariantList &arguments) const;
    void storedReminders(const QString &where, const QVariantList &arguments, const std::optional<QStringList> &calendars,
                         const std::function<void(const Reminder &)> &each) const;
    QList<Reminder> storedReminders(const QString &where, const QVariantList &arguments,
                                    const std::optional<QStringList> &calendars) const;

    std::unique_ptr<StoreFile> file;
    std::optional<QString> writeFailure;
};
