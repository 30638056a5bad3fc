/*
 * Holds the cities, alarms and timers in memory, writes them to the defaults after a change and
 * turns armed alarms and running timers into notification requests. The constructor fills in the
 * demo set, or decodes the stored lists, starts the notifier and asks whether it may ring. An
 * operation edits a copy of a list, hands it to the setter and calls save(); alarms and timers
 * then get their request added or withdrawn. Scheduling waits for the notifier's answer, so after
 * the wait the coroutines check that the store still lives and that the item still stands before
 * they post.
 */
#include "Model/Clocks/ClockStore.h"

#include "Clock.h"
#include "Defaults.h"
#include "Model/When.h"
#include "Plans/JsonWriter.h"
#include "WallTime.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <cmath>

const QStringList ClockStore::fallbackCities{QStringLiteral("Asia/Tokyo"), QStringLiteral("America/New_York"),
                                             QStringLiteral("Europe/London")};

namespace {

const QString citiesKey = QStringLiteral("clock.cities");
const QString alarmsKey = QStringLiteral("clock.alarms");
const QString timersKey = QStringLiteral("clock.timers");
// The system Clock app's preferences, a defaults file of its own beside ours.
const QString clockAppDomain = QStringLiteral("com.apple.mobiletimer");
// How long an ended timer stays listed.
constexpr double endedTimerStays = 600;

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The request's id follows from the alarm's alone, so removePending() can name it later without
// any record of what was posted. The prefix keeps it apart from the timers' ids.
QString alarmRequest(const QString &id)
{
    return QStringLiteral("alarm.") + id;
}

QString timerRequest(const QString &id)
{
    return QStringLiteral("timer.") + id;
}

QString machineZoneID()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// JSON numbers arrive as doubles. Only whole ones within the range of int pass, which keeps the
// cast defined: 7.0 gives 7, while 7.5 and 3000000000 give none.
std::optional<int> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || std::abs(number) > 2147483647.0)
        return std::nullopt;
    return int(number);
}

// All or nothing: one missing or wrongly typed field rejects the alarm, and decodeList() then
// reports the list as not whole.
std::optional<KAlarm> decodeAlarm(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const std::optional<int> hour = integer(object.value(QStringLiteral("hour")));
    const std::optional<int> minute = integer(object.value(QStringLiteral("minute")));
    const QJsonValue label = object.value(QStringLiteral("label"));
    const QJsonValue on = object.value(QStringLiteral("on"));
    const QJsonValue daily = object.value(QStringLiteral("daily"));
    const QJsonValue fires = object.value(QStringLiteral("fires"));
    if (!id.isString() || !hour || !minute || !label.isString() || !on.isBool() || !daily.isBool())
        return std::nullopt;
    // encode() leaves "fires" out when there is no date, so a missing or null value is fine. Any
    // other type rejects the alarm instead of quietly losing its date.
    if (!fires.isUndefined() && !fires.isNull() && !fires.isDouble())
        return std::nullopt;
    KAlarm alarm{id.toString(), *hour, *minute, label.toString(), on.toBool(), daily.toBool(), std::nullopt};
    if (fires.isDouble())
        alarm.fires = Date{fires.toDouble()};
    return alarm;
}

std::optional<KTimer> decodeTimer(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue label = object.value(QStringLiteral("label"));
    const QJsonValue ends = object.value(QStringLiteral("ends"));
    const QJsonValue length = object.value(QStringLiteral("length"));
    if (!id.isString() || !label.isString() || !ends.isDouble() || !length.isDouble())
        return std::nullopt;
    return KTimer{id.toString(), label.toString(), Date{ends.toDouble()}, length.toDouble()};
}

// The elements that decode, and whether every one did.
template <class T>
std::pair<QList<T>, bool> decodeList(const std::optional<QByteArray> &data, std::optional<T> (*decode)(const QJsonValue &))
{
    // A missing key counts as whole: there is nothing stored that a later save could destroy.
    if (!data)
        return {{}, true};
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isArray())
        return {{}, false};
    QList<T> list;
    // A bad element is skipped and the rest kept. Three stored alarms of which one does not decode
    // give two alarms and false.
    bool whole = true;
    for (const QJsonValue &element : document.array()) {
        if (std::optional<T> decoded = decode(element))
            list.append(*decoded);
        else
            whole = false;
    }
    return {list, whole};
}

// Takes off spaces and tabs only, where QString::trimmed() would take line feeds too. The second
// loop stops at start, so a blank text ends up empty.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

ClockStore::ClockStore(bool demo, Defaults &defaults, std::unique_ptr<Notifier> notifier, QObject *parent)
    : QObject(parent), demoRun(demo), defaults(defaults), notifier(std::move(notifier))
{
    // The demo branch returns before the notifier is touched, so a demo store can be made without
    // one.
    if (demoRun) {
        const Date now = Clock::current().now();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const QDateTime startOfToday(now.toDateTime(zone).date(), QTime(0, 0), zone);
        // Adding a calendar day, not 86400 seconds, lands on the next midnight even when today is
        // 23 or 25 hours long.
        const Date startOfTomorrow = Date::fromDateTime(startOfToday.addDays(1));
        setCities({QStringLiteral("Asia/Tokyo"), QStringLiteral("America/New_York"), QStringLiteral("Europe/London"),
                   QStringLiteral("Australia/Sydney")});
        // 34200 seconds are 9.5 hours, which puts the date of the second alarm at the 9:30 its
        // hour and minute say.
        setAlarms({KAlarm{newID(), 7, 0, QStringLiteral("Wake up"), true, true, std::nullopt},
                   KAlarm{newID(), 9, 30, QStringLiteral("Stand-up"), false, false, startOfTomorrow.adding(34200)}});
        // 1092 of the 1500 seconds are left, so remaining() starts at 18:12 for a timer of 25 min.
        setTimers({KTimer{newID(), QStringLiteral("Focus"), now.adding(1092), 1500}});
        setCanRing(true);
        return;
    }
    loadStored();
    // The parameter of the same name hides the member here and has been moved from, so this-> is
    // needed.
    this->notifier->start();
    // Not awaited: the task runs on by itself, and canRing stays none until the answer is in. The
    // lists must be loaded before, because a yes makes setCanRing() post requests for what they
    // hold.
    checkRing();
}

ClockStore::~ClockStore() = default;

void ClockStore::loadStored()
{
    // The cities come from our own key, else from the system Clock app, else from the fixed
    // fallback.
    if (const std::optional<QStringList> stored = defaults.textList(citiesKey))
        setCities(*stored);
    else
        setCities(clockAppCities().value_or(fallbackCities));
    // Nothing is written back here: a list that did not read whole stays stored as it is.
    auto [alarms, alarmsWhole] = decodeList<KAlarm>(defaults.data(alarmsKey), decodeAlarm);
    // The flag and the list as read go together: save() leaves a held key alone for as long as the
    // alarms still equal readAlarms.
    alarmsHeld = !alarmsWhole;
    readAlarms = alarms;
    setAlarms(alarms);
    auto [timers, timersWhole] = decodeList<KTimer>(defaults.data(timersKey), decodeTimer);
    timersHeld = !timersWhole;
    readTimers = timers;
    setTimers(timers);
}

std::optional<QStringList> ClockStore::clockAppCities() const
{
    const QString path = QFileInfo(defaults.path()).dir().filePath(clockAppDomain + QStringLiteral(".plist"));
    Defaults clockApp(path);
    clockApp.setReadOnly(true);
    const std::optional<QVariantList> entries = clockApp.list(QStringLiteral("cities"));
    if (!entries)
        return std::nullopt;
    QStringList kept;
    const QString own = machineZoneID();
    for (const QVariant &entry : *entries) {
        // An entry of another shape gives up the whole list, whereas a dictionary without a text
        // zone is only skipped.
        if (entry.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariant zone = entry.toMap().value(QStringLiteral("timeZone"));
        if (zone.typeId() != QMetaType::QString)
            continue;
        const QString id = zone.toString();
        // Drops the machine's own zone, repeats and zones Qt does not know, keeping the order of
        // the others.
        if (id == own || kept.contains(id) || !QTimeZone::isTimeZoneIdAvailable(id.toUtf8()))
            continue;
        kept.append(id);
    }
    // None instead of an empty list, so that loadStored() goes on to the fallback cities.
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

void ClockStore::setCanRing(const std::optional<bool> &value)
{
    // Worked out before the assignment below overwrites the old value. Both refused and undecided
    // count as not ringing, so a first yes also schedules.
    const bool turnedOn = value == true && canRingValue != true;
    if (!assignObserved(*this, canRingValue, value, &ClockStore::canRingChanged))
        return;
    // Alarms and timers made while ringing was refused or undecided get their requests now.
    if (turnedOn && !demoRun)
        scheduleAll();
}

// Disarms one-off alarms whose date has passed and drops timers that ended more than 600 seconds
// ago: one that ended at 12:00 goes with the first call after 12:10.
void ClockStore::tidy(Date now)
{
    QList<KAlarm> alarms = alarmsValue;
    bool disarmed = false;
    for (KAlarm &alarm : alarms) {
        // An armed one-off without a date counts as far in the future and stays on.
        if (alarm.on && !alarm.daily && alarm.fires.value_or(Date::distantFuture()) < now) {
            alarm.on = false;
            disarmed = true;
        }
    }
    QList<KTimer> timers = timersValue;
    const qsizetype before = timers.size();
    timers.removeIf([&](const KTimer &timer) { return timer.ends.adding(endedTimerStays) < now; });
    // With nothing changed, neither the setters nor the defaults are touched, so frequent calls
    // cost no writes.
    if (!disarmed && timers.size() == before)
        return;
    setAlarms(alarms);
    setTimers(timers);
    save();
}

void ClockStore::addCity(QString zone)
{
    if (zone == machineZoneID() || citiesValue.contains(zone))
        return;
    setCities(citiesValue + QStringList{zone});
    save();
}

void ClockStore::removeCity(QString zone)
{
    QStringList cities = citiesValue;
    cities.removeAll(zone);
    setCities(cities);
    save();
}

// A zone that was not listed yet is added at the top.
void ClockStore::moveCityToTop(QString zone)
{
    QStringList cities = citiesValue;
    cities.removeAll(zone);
    cities.prepend(zone);
    setCities(cities);
    save();
}

// Falls back to now when WallTime finds no such moment, so callers always get a date.
Date ClockStore::oneOffRing(int hour, int minute, Date now)
{
    return WallTime::next(hour, minute, now, QTimeZone::systemTimeZone()).value_or(now);
}

QCoro::Task<void> ClockStore::addAlarm(int hour, int minute, QString label, bool daily)
{
    const Date now = Clock::current().now();
    const KAlarm alarm{newID(), hour, minute, trimmedOfSpacesAndTabs(label), true, daily,
                       daily ? std::nullopt : std::optional<Date>(oneOffRing(hour, minute, now))};
    QList<KAlarm> alarms = alarmsValue;
    alarms.append(alarm);
    // Sorted by time of day, 7:00 before 9:30. The sort is stable and the new alarm was appended
    // last, so among equal times it comes after the older ones.
    std::stable_sort(alarms.begin(), alarms.end(), [](const KAlarm &a, const KAlarm &b) {
        return std::pair(a.hour, a.minute) < std::pair(b.hour, b.minute);
    });
    setAlarms(alarms);
    // Saved before the wait, so the alarm is kept even if ringing is refused or the store goes
    // away meanwhile.
    save();
    co_await schedule(alarm);
}

QCoro::Task<void> ClockStore::setAlarm(QString id, bool on)
{
    QList<KAlarm> alarms = alarmsValue;
    const auto found = std::find_if(alarms.begin(), alarms.end(), [&](const KAlarm &alarm) { return alarm.id == id; });
    if (found == alarms.end())
        co_return;
    found->on = on;
    // Arming again needs a fresh date: the old one may have passed, and tidy() would then switch
    // the alarm straight off.
    if (on && !found->daily)
        found->fires = oneOffRing(found->hour, found->minute, Clock::current().now());
    // Copied after the last edit, because schedule() posts only an alarm that equals the stored
    // one in every field.
    const KAlarm alarm = *found;
    setAlarms(alarms);
    save();
    if (on)
        co_await schedule(alarm);
    else
        removePending(alarmRequest(id));
}

QCoro::Task<void> ClockStore::setDaily(QString id, bool daily)
{
    QList<KAlarm> alarms = alarmsValue;
    const auto found = std::find_if(alarms.begin(), alarms.end(), [&](const KAlarm &alarm) { return alarm.id == id; });
    if (found == alarms.end())
        co_return;
    found->daily = daily;
    // Keeps the rule that a daily alarm has no date and a one-off has one.
    found->fires = daily ? std::nullopt : std::optional<Date>(oneOffRing(found->hour, found->minute, Clock::current().now()));
    const KAlarm alarm = *found;
    setAlarms(alarms);
    save();
    // The old and the new request share one id, so the old one has to go before the new one is
    // posted; the other way round would withdraw the new one.
    removePending(alarmRequest(id));
    if (alarm.on)
        co_await schedule(alarm);
}

void ClockStore::deleteAlarm(QString id)
{
    QList<KAlarm> alarms = alarmsValue;
    alarms.removeIf([&](const KAlarm &alarm) { return alarm.id == id; });
    setAlarms(alarms);
    removePending(alarmRequest(id));
    save();
}

// A stored date wins, even one already past. Without it the ring is worked out from the time of
// day.
Date ClockStore::nextRing(const KAlarm &alarm, Date now) const
{
    if (alarm.fires)
        return *alarm.fires;
    return oneOffRing(alarm.hour, alarm.minute, now);
}

QCoro::Task<void> ClockStore::startTimer(double minutes, QString label)
{
    const double seconds = minutes * 60;
    // The end is stored as a moment, not as a countdown, so the timer keeps its end across a
    // restart. 25 minutes give a length of 1500 seconds.
    const KTimer timer{newID(), label, Clock::current().now().adding(seconds), seconds};
    setTimers(timersValue + QList<KTimer>{timer});
    save();
    co_await schedule(timer);
}

void ClockStore::cancelTimer(QString id)
{
    QList<KTimer> timers = timersValue;
    timers.removeIf([&](const KTimer &timer) { return timer.id == id; });
    setTimers(timers);
    removePending(timerRequest(id));
    save();
}

// Minutes are cut, not rounded: 59 seconds give "0 min", 1500 "25 min", 3600 "1 hr" and 5400 "1 hr
// 30 min".
QString ClockStore::length(double seconds)
{
    const qint64 minutes = qint64(seconds / 60);
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    const qint64 rest = minutes % 60;
    QString text = QString::number(minutes / 60) + QStringLiteral(" hr");
    if (rest != 0)
        text += QLatin1Char(' ') + QString::number(rest) + QStringLiteral(" min");
    return text;
}

// Rounded up, so 0:00 shows only once the timer has ended: 0.4 seconds left read 0:01. 3725
// seconds read 1:02:05, and an ended timer stays at 0:00.
QString ClockStore::remaining(const KTimer &timer, Date at)
{
    const qint64 left = std::max<qint64>(0, qint64(std::ceil(timer.ends.since(at))));
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (left >= 3600)
        return QString::number(left / 3600) + QLatin1Char(':') + twoDigits(left / 60 % 60) + QLatin1Char(':') + twoDigits(left % 60);
    return QString::number(left / 60) + QLatin1Char(':') + twoDigits(left % 60);
}

QByteArray ClockStore::encode(const QList<KAlarm> &alarms)
{
    JsonWriter json;
    json.beginArray();
    for (const KAlarm &alarm : alarms) {
        json.beginObject();
        json.key(QStringLiteral("id"));
        json.string(alarm.id);
        json.key(QStringLiteral("hour"));
        json.number(alarm.hour);
        json.key(QStringLiteral("minute"));
        json.number(alarm.minute);
        json.key(QStringLiteral("label"));
        json.string(alarm.label);
        json.key(QStringLiteral("on"));
        json.boolean(alarm.on);
        json.key(QStringLiteral("daily"));
        json.boolean(alarm.daily);
        if (alarm.fires) {
            json.key(QStringLiteral("fires"));
            json.number(alarm.fires->seconds);
        }
        json.endObject();
    }
    json.endArray();
    // No bytes mean that the writer failed, and save() then removes the key. An empty list still
    // gives the brackets of an array.
    return json.ok() ? json.bytes() : QByteArray();
}

QByteArray ClockStore::encode(const QList<KTimer> &timers)
{
    JsonWriter json;
    json.beginArray();
    for (const KTimer &timer : timers) {
        json.beginObject();
        json.key(QStringLiteral("id"));
        json.string(timer.id);
        json.key(QStringLiteral("label"));
        json.string(timer.label);
        json.key(QStringLiteral("ends"));
        json.number(timer.ends.seconds);
        json.key(QStringLiteral("length"));
        json.number(timer.length);
        json.endObject();
    }
    json.endArray();
    return json.ok() ? json.bytes() : QByteArray();
}

void ClockStore::save()
{
    if (demoRun)
        return;
    // The cities are written with every save, so after the first one the Clock app's list and the
    // fallback are no longer asked for.
    defaults.set(citiesKey, citiesValue);
    const auto write = [&](const QString &key, const QByteArray &encoded) {
        if (encoded.isEmpty())
            defaults.remove(key);
        else
            defaults.set(key, encoded);
    };
    // If two of three stored alarms were read, adding a city leaves the key as it is. Adding an
    // alarm makes the list differ from readAlarms, so it is written without the unread one and the
    // hold ends.
    if (!alarmsHeld || alarmsValue != readAlarms) {
        write(alarmsKey, encode(alarmsValue));
        alarmsHeld = false;
    }
    if (!timersHeld || timersValue != readTimers) {
        write(timersKey, encode(timersValue));
        timersHeld = false;
    }
}

QCoro::Task<void> ClockStore::checkRing()
{
    if (demoRun)
        co_return;
    // The store may be destroyed during the wait. The QPointer then turns null, and no member may
    // be touched after that.
    QPointer<ClockStore> self(this);
    const bool allowed = co_await notifier->allowed();
    if (!self)
        co_return;
    setCanRing(allowed);
}

QCoro::Task<bool> ClockStore::ask()
{
    if (demoRun)
        co_return false;
    QPointer<ClockStore> self(this);
    co_await checkRing();
    // No prompt exists here: the check's answer is the whole authorization.
    co_return self && canRingValue == true;
}

// The alarm is taken by value, so the coroutine owns its copy throughout the wait. If the answer
// first turns ringing on, setCanRing() has already posted every armed alarm, this one included,
// under the same id.
QCoro::Task<void> ClockStore::schedule(KAlarm alarm)
{
    if (!alarm.on)
        co_return;
    QPointer<ClockStore> self(this);
    const bool allowed = co_await ask();
    if (!allowed || !self)
        co_return;
    // The alarm may have been deleted, disarmed or changed during the wait: only the alarm as
    // it still stands is scheduled.
    if (!std::any_of(alarmsValue.cbegin(), alarmsValue.cend(), [&](const KAlarm &stored) { return stored == alarm; }))
        co_return;
    post(alarm);
}

void ClockStore::post(const KAlarm &alarm)
{
    const Date now = Clock::current().now();
    const QString title = alarm.label.isEmpty() ? QStringLiteral("Alarm") : alarm.label;
    const QString body = When::clock(QTimeZone::systemTimeZone(), nextRing(alarm, now));
    Notifier::Trigger trigger;
    if (alarm.daily) {
        trigger = Notifier::Trigger::daily(alarm.hour, alarm.minute);
    } else {
        // The trigger takes a date, an hour and a minute in the machine's zone; seconds of the
        // ring date are dropped.
        const QDateTime ring = alarm.fires.value_or(now).toDateTime(QTimeZone::systemTimeZone());
        trigger = Notifier::Trigger::on(ring.date(), ring.time().hour(), ring.time().minute());
    }
    notifier->add(Notifier::Request{alarmRequest(alarm.id), title, body, trigger});
}

QCoro::Task<void> ClockStore::schedule(KTimer timer)
{
    QPointer<ClockStore> self(this);
    const bool allowed = co_await ask();
    if (!allowed || !self)
        co_return;
    // A timer cancelled during the wait gets no request.
    if (!timersValue.contains(timer))
        co_return;
    post(timer);
}

void ClockStore::post(const KTimer &timer)
{
    const QString title = timer.label.isEmpty() ? QStringLiteral("Timer done") : timer.label;
    const QString body = length(timer.length) + QStringLiteral(" timer");
    // At least one second ahead, since the timer may have run out while the answer was awaited.
    notifier->add(Notifier::Request{timerRequest(timer.id), title, body,
                                    Notifier::Trigger::after(std::max(timer.ends.since(Clock::current().now()), 1.0))});
}

void ClockStore::removePending(const QString &id)
{
    if (!demoRun)
        notifier->remove(id);
}

void ClockStore::scheduleAll()
{
    const Date now = Clock::current().now();
    // as_const keeps the loop from detaching the shared list, which would copy it.
    for (const KAlarm &alarm : std::as_const(alarmsValue)) {
        if (alarm.on)
            post(alarm);
    }
    for (const KTimer &timer : std::as_const(timersValue)) {
        // Ended timers stay listed for a while. Without this test, post() would raise their time
        // to one second and ring them again.
        if (timer.ends > now)
            post(timer);
    }
}

#include "moc_ClockStore.cpp"
