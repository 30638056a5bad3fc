/*
 * Holds notifications until their time comes and shows them through the desktop's notification
 * service. Each pending request sits in requests under its id with one clock timer in timers, and
 * keep() writes the whole list to a JSON file. add() and start() fill the list and call arm(); its
 * timer calls fire(), which rings, then reschedules or drops the request, saves and emits rang.
 * start() has to run before add(), because keep() writes only what is in memory and would replace
 * the stored list.
 */
#include "Notifier.h"

#include "FileWrite.h"
#include "WallTime.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QVariantMap>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(notifierLog, "com.pemvar.quillory.notifier", QtInfoMsg)

const QString Notifier::service = QStringLiteral("org.freedesktop.Notifications");
const QString Notifier::sound = QStringLiteral("alarm-clock-elapsed");

namespace {

const QString path = QStringLiteral("/org/freedesktop/Notifications");
// A server that has not answered by then counts as none.
constexpr int answerTimeout = 5000;
// Waits are cut into pieces of at most this many seconds, so that time the machine spent asleep
// (which a timer does not count) delays a ring by no more than that.
constexpr double longestWait = 60;

QString dayText(QDate day)
{
    return day.toString(Qt::ISODate);
}

// The ring time is stored as a moment, so an interval goes on counting across a restart instead of
// beginning anew: 600 seconds set at second 1000 still ring at 1600. Which keys are present tells
// decode() the kind of trigger.
QJsonObject encode(const Notifier::Pending &pending)
{
    const Notifier::Request &request = pending.request;
    QJsonObject object{
        {QStringLiteral("id"), request.id},
        {QStringLiteral("title"), request.title},
        {QStringLiteral("body"), request.body},
        {QStringLiteral("fires"), pending.fires.seconds},
    };
    if (request.trigger.interval) {
        object.insert(QStringLiteral("interval"), *request.trigger.interval);
    } else {
        object.insert(QStringLiteral("hour"), request.trigger.hour);
        object.insert(QStringLiteral("minute"), request.trigger.minute);
        if (request.trigger.day)
            object.insert(QStringLiteral("day"), dayText(*request.trigger.day));
    }
    return object;
}

std::optional<Notifier::Pending> decode(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue body = object.value(QStringLiteral("body"));
    const QJsonValue fires = object.value(QStringLiteral("fires"));
    if (!id.isString() || !title.isString() || !body.isString() || !fires.isDouble())
        return std::nullopt;
    Notifier::Trigger trigger;
    if (const QJsonValue interval = object.value(QStringLiteral("interval")); interval.isDouble()) {
        trigger.interval = interval.toDouble();
    } else {
        const QJsonValue hour = object.value(QStringLiteral("hour"));
        const QJsonValue minute = object.value(QStringLiteral("minute"));
        if (!hour.isDouble() || !minute.isDouble())
            return std::nullopt;
        trigger.hour = hour.toInt();
        trigger.minute = minute.toInt();
        if (const QJsonValue day = object.value(QStringLiteral("day")); !day.isUndefined()) {
            const QDate date = QDate::fromString(day.toString(), Qt::ISODate);
            // Dropping just the bad day would turn a dated trigger into one of hour and minute
            // alone.
            if (!date.isValid())
                return std::nullopt;
            trigger.day = date;
        }
    }
    return Notifier::Pending{{id.toString(), title.toString(), body.toString(), trigger}, Date{fires.toDouble()}};
}

} // namespace

Notifier::Notifier(const QDBusConnection &bus, const QString &file, QObject *parent)
    : QObject(parent), bus(bus), file(file)
{
}

void Notifier::start()
{
    QFile stored(file);
    if (!stored.exists())
        return;
    if (!stored.open(QIODevice::ReadOnly)) {
        // From here on keep() writes nothing, so a file that could not be read is not replaced by
        // an incomplete list.
        unreadable = true;
        qCWarning(notifierLog).noquote() << "cannot read the pending notifications in" << file << ":" << stored.errorString();
        return;
    }
    const QByteArray bytes = stored.readAll();
    if (stored.error() != QFileDevice::NoError) {
        unreadable = true;
        qCWarning(notifierLog).noquote() << "cannot read the pending notifications in" << file << ":" << stored.errorString();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray()) {
        // Kept aside rather than overwritten, so what it held can still be looked at.
        if (!FileWrite::moveAside(file, file + QStringLiteral(".damaged")))
            unreadable = true;
        qCWarning(notifierLog).noquote() << "the pending notifications in" << file << "are damaged";
        return;
    }
    const Date now = Clock::current().now();
    QList<Request> due;
    for (const QJsonValue &value : document.array()) {
        std::optional<Pending> pending = decode(value);
        if (!pending) {
            qCWarning(notifierLog).noquote() << "left out a damaged pending notification in" << file;
            continue;
        }
        // This came due while nothing was running: a request that does not repeat is rung late, a
        // repeating one moves to its next time unrung. With 9:00 each day and a start at 11:00,
        // the next ring is tomorrow's 9:00.
        if (pending->fires <= now) {
            if (!pending->request.trigger.repeats()) {
                due.append(pending->request);
                continue;
            }
            const std::optional<Date> next = WallTime::next(pending->request.trigger.hour, pending->request.trigger.minute,
                                                            now, QTimeZone::systemTimeZone());
            if (!next)
                continue;
            pending->fires = *next;
        }
        requests.insert(pending->request.id, *pending);
        arm(pending->request.id);
    }
    // Rung after the loop, so a handler of rang that adds or removes requests meets the complete
    // list.
    for (const Request &request : std::as_const(due)) {
        ring(request);
        emit rang(request.id);
    }
    // Takes the rung ones out of the file. A repeating request that merely moved on needs no
    // write, as the next start works its time out again.
    if (!due.isEmpty())
        keep();
}

// Makes a call that shows nothing to the user; true when it is answered without an error within
// answerTimeout.
QCoro::Task<bool> Notifier::allowed()
{
    if (!bus.isConnected())
        co_return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetServerInformation"));
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, answerTimeout));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    if (watcher.isError())
        qCDebug(notifierLog).noquote() << "no notification server:" << watcher.error().message();
    co_return !watcher.isError();
}

void Notifier::add(const Request &request)
{
    const Date now = Clock::current().now();
    const Trigger &trigger = request.trigger;
    std::optional<Date> fires;
    // Intervals below one second are raised to one, so the ring time lies after now.
    if (trigger.interval)
        fires = now.adding(std::max(*trigger.interval, 1.0));
    else if (trigger.day)
        fires = WallTime::at(*trigger.day, trigger.hour, trigger.minute, QTimeZone::systemTimeZone());
    else
        fires = WallTime::next(trigger.hour, trigger.minute, now, QTimeZone::systemTimeZone());
    // The old request goes even when the new one cannot ring, for example on a day already past;
    // the file then still has to lose the old entry.
    const bool replaced = drop(request.id);
    if (!fires || *fires <= now) {
        if (replaced)
            keep();
        return;
    }
    requests.insert(request.id, Pending{request, *fires});
    arm(request.id);
    keep();
}

void Notifier::remove(const QString &id)
{
    if (drop(id))
        keep();
}

// Cancels the timer along with the request, so that none goes off for an id that is gone. Saving
// is left to the caller, which writes once per change.
bool Notifier::drop(const QString &id)
{
    if (const auto timer = timers.constFind(id); timer != timers.constEnd()) {
        Clock::current().cancel(*timer);
        timers.erase(timer);
    }
    return requests.remove(id);
}

QList<Notifier::Pending> Notifier::pending() const
{
    QList<Pending> list = requests.values();
    std::stable_sort(list.begin(), list.end(), [](const Pending &a, const Pending &b) {
        return a.fires < b.fires || (a.fires == b.fires && a.request.id < b.request.id);
    });
    return list;
}

// The id must be in requests, since the lookup would otherwise insert an empty entry. A ring 150
// seconds away is reached in waits of 60, 60 and 30, with fire() arming again after each early
// one; an overdue one waits 0.
void Notifier::arm(const QString &id)
{
    const Pending &pending = requests[id];
    const double wait = std::clamp(pending.fires.since(Clock::current().now()), 0.0, longestWait);
    timers.insert(id, Clock::current().after(wait, this, [this, id] { fire(id); }));
}

void Notifier::fire(const QString &id)
{
    timers.remove(id);
    const auto found = requests.find(id);
    if (found == requests.end())
        return;
    const Date now = Clock::current().now();
    if (found->fires > now) {
        arm(id);
        return;
    }
    const Request request = found->request;
    ring(request);
    std::optional<Date> next;
    if (request.trigger.repeats())
        next = WallTime::next(request.trigger.hour, request.trigger.minute, std::max(now, found->fires), QTimeZone::systemTimeZone());
    if (next) {
        found->fires = *next;
        arm(id);
    } else {
        requests.erase(found);
    }
    keep();
    // Emitted last, since a handler may change requests, which could invalidate found, and by now
    // the list has been saved.
    emit rang(id);
}

// Does not wait for the answer: a failure is only logged and the request counts as rung.
void Notifier::ring(const Request &request)
{
    if (!bus.isConnected()) {
        qCDebug(notifierLog).noquote() << "no session bus to show" << request.id;
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // It stays in the server's list and plays the alarm sound, as a banner with sound would.
    const QVariantMap hints{{QStringLiteral("sound-name"), sound}, {QStringLiteral("transient"), false}};
    // The casts matter because D-Bus arguments are typed: 0 asks for a new notification that
    // replaces none, and -1 leaves the display time to the server.
    call << QStringLiteral("Quillory") << quint32(0) << QString() << request.title << request.body << QStringList()
         << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeout), this);
    // The id is copied because request may be gone when the answer comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [id = request.id](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            qCWarning(notifierLog).noquote() << "could not show" << id << ":" << finished->error().message();
        finished->deleteLater();
    });
}

void Notifier::keep()
{
    if (unreadable)
        return;
    QJsonArray array;
    // The range is evaluated outside the scope of the loop variable, so pending() is the member
    // function.
    for (const Pending &pending : pending())
        array.append(encode(pending));
    if (const std::optional<QString> failure = FileWrite::replace(file, QJsonDocument(array).toJson(QJsonDocument::Compact)))
        qCWarning(notifierLog).noquote() << "cannot keep the pending notifications:" << *failure;
}

#include "moc_Notifier.cpp"
