/*
 * Works out the text, line counts and actions of the alarms and timers card. The constructor takes
 * one snapshot of timers, alarms, ringing state and time; how many alarms fit, what the footer
 * says and what ends the list all come from it, so the answers agree when asked with the same line
 * count. Actions go to the store or to ItemActions and leave the snapshot as it is, so a new card
 * is needed to see their effect.
 */
#include "Views/Clocks/AlarmsCard.h"

#include "MainTask.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Model/MachineZone.h"
#include "Model/When.h"
#include "TaskQueue.h"
#include "Views/Clocks/ClockTexts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int mostLines = 12;
constexpr qsizetype timersShown = 2;

QString wholeMinutes(double minutes)
{
    return QString::number(qint64(minutes));
}

} // namespace

const QList<double> AlarmsCard::quick{1, 5, 10, 25};
const QList<double> AlarmsCard::longer{15, 30, 45, 60};

AlarmsCard::AlarmsCard(const Parts &parts, int budget)
    : parts(parts), budget(budget), timers(parts.clocks.timers()), alarms(parts.clocks.alarms()), canRing(parts.clocks.canRing()),
      now(parts.time.now())
{
    // Five timers are cut from index 3; a single timer gives -1, which max lifts to 0 so that it
    // stays.
    timers = timers.mid(std::max<qsizetype>(timers.size() - timersShown, 0));
}

CardBody::Lines AlarmsCard::lines() const
{
    const int total = int(timers.size() + alarms.size());
    const int lower = std::min(total, budget - 1);
    // The two spare lines are for the longer presets and the add row: with 3 entries, showsLonger
    // turns true at 4 lines and tail gives addRow at 5. The outer max keeps the upper count from
    // falling below the lower: 15 entries with a budget of 20 give 15 for both, although mostLines
    // is 12.
    return {lower, std::max(lower, std::min(total + 2, mostLines))};
}

QList<KAlarm> AlarmsCard::shownAlarms(int lines) const
{
    // Timers take their lines first: 4 lines with 2 timers leave 2 alarms. Without the max, one
    // line for two timers would pass -1, which mid reads as all the rest.
    return alarms.mid(0, std::max(lines - int(timers.size()), 0));
}

std::optional<QString> AlarmsCard::footer(int lines) const
{
    if (ringingOff())
        return std::nullopt;
    const int hidden = int(alarms.size() - shownAlarms(lines).size());
    if (hidden > 0)
        return ClockTexts::moreAlarms(hidden);
    return std::nullopt;
}

bool AlarmsCard::showsLonger(int lines) const
{
    return timers.size() + alarms.size() < lines;
}

AlarmsCard::Tail AlarmsCard::tail(int lines) const
{
    const qsizetype total = timers.size() + alarms.size();
    // Tested before the note, so an empty card offers the add row from 2 lines up and the note
    // only below that.
    if (total + 1 < lines)
        return Tail::addRow;
    if (total == 0)
        return Tail::note;
    return Tail::none;
}

AlarmsCard::TimerLine AlarmsCard::timerLine(const KTimer &timer, Date at)
{
    TimerLine line;
    line.done = timer.ends <= at;
    const double left = std::max(timer.ends.since(at), 0.0);
    // The test avoids dividing by a zero length. A length of 300 with 75 left gives 0.25; the
    // clamp holds 1 when the end lies further off than the length.
    line.fraction = timer.length > 0 ? std::clamp(left / timer.length, 0.0, 1.0) : 0;
    line.title = timer.label.isEmpty() ? ClockTexts::timer(ClockStore::length(timer.length)) : timer.label;
    line.detail = line.done ? ClockTexts::done() : ClockTexts::ends(When::clock(MachineZone::current(), timer.ends));
    line.left = line.done ? ClockTexts::zeroLeft() : ClockStore::remaining(timer, at);
    return line;
}

AlarmsCard::AlarmLine AlarmsCard::alarmLine(const KAlarm &alarm) const
{
    const Date next = parts.clocks.nextRing(alarm, now);
    // An hour or minute out of range makes this time invalid, and the line then shows the clock
    // time of the next ring.
    const QTime time(alarm.hour, alarm.minute);
    // The time of day alone, so no day's offset can move it.
    const QString shown = time.isValid() ? When::clock(QTimeZone::utc(), Date::fromDateTime(QDateTime(QDate(2001, 1, 1), time, QTimeZone::utc())))
                                         : When::clock(MachineZone::current(), next);
    QStringList words;
    if (!alarm.label.isEmpty())
        words << alarm.label;
    words << schedule(alarm, next, now);
    return {shown, words.join(ClockTexts::separator()), alarm.on};
}

QString AlarmsCard::schedule(const KAlarm &alarm, Date next, Date now)
{
    // Tested before the switch, so a daily alarm that is off still reads "Every day".
    if (alarm.daily)
        return ClockTexts::everyDay();
    if (!alarm.on)
        return ClockTexts::once();
    QString day = When::day(next, now);
    if (day == ClockTexts::today() || day == ClockTexts::tomorrow() || day == ClockTexts::yesterday())
        day = day.toLower();
    return ClockTexts::onceOn(day);
}

QString AlarmsCard::presetLabel(double minutes)
{
    return ClockTexts::minutes(wholeMinutes(minutes));
}

QString AlarmsCard::presetTip(double minutes)
{
    return ClockTexts::startTimer(wholeMinutes(minutes));
}

QDateTime AlarmsCard::proposed(Date now)
{
    const QTimeZone machine = MachineZone::current();
    const QDateTime at = now.toDateTime().toTimeZone(machine);
    QDateTime seven(at.date(), QTime(7, 0), machine);
    // At exactly 07:00 the proposal is already tomorrow's. It is built from the next date, not by
    // adding 24 hours, so a clock change overnight cannot shift it.
    if (seven <= at)
        seven = QDateTime(at.date().addDays(1), QTime(7, 0), machine);
    return seven;
}

// The copied card still refers to the same store and queue, so those must outlive the menu.
QList<MenuEntry> AlarmsCard::timerMenu(const KTimer &timer) const
{
    // Copies, not this card: a rebuild may end the card while its menu is open.
    return {
        MenuEntry::item(ClockTexts::stopTimer(), [card = *this, id = timer.id] { card.stopTimer(id); }),
        MenuEntry::item(ClockTexts::startAgain(), [card = *this, timer] { card.startAgain(timer); }),
    };
}

// Each toggle sets the opposite of the state seen when the menu was built, so it does what its
// words say even if the store has changed since.
QList<MenuEntry> AlarmsCard::alarmMenu(const KAlarm &alarm) const
{
    return {
        MenuEntry::item(alarm.on ? ClockTexts::switchOff() : ClockTexts::switchOn(),
                        [card = *this, id = alarm.id, on = alarm.on] { card.setAlarm(id, !on); }),
        MenuEntry::item(alarm.daily ? ClockTexts::ringOnce() : ClockTexts::ringEveryDay(),
                        [card = *this, id = alarm.id, daily = alarm.daily] { card.setDaily(id, !daily); }),
        MenuEntry::separator(),
        MenuEntry::item(ClockTexts::deleteAlarm(), [card = *this, id = alarm.id] { card.deleteAlarm(id); }),
    };
}

void AlarmsCard::startTimer(double minutes, const QString &label) const
{
    // The task gets a pointer to the store and copies of the arguments, not the card, which may be
    // gone before the task ends.
    parts.tasks.start([store = &parts.clocks, minutes, label]() -> MainTask { co_await store->startTimer(minutes, label); });
}

void AlarmsCard::stopTimer(const QString &id) const
{
    parts.clocks.cancelTimer(id);
}

void AlarmsCard::startAgain(const KTimer &timer) const
{
    // The old timer is cancelled before its successor is asked for. The length is divided because
    // startTimer takes minutes: 300 seconds become 5.
    stopTimer(timer.id);
    startTimer(timer.length / 60, timer.label);
}

void AlarmsCard::setAlarm(const QString &id, bool on) const
{
    parts.tasks.start([store = &parts.clocks, id, on]() -> MainTask { co_await store->setAlarm(id, on); });
}

void AlarmsCard::setDaily(const QString &id, bool daily) const
{
    parts.tasks.start([store = &parts.clocks, id, daily]() -> MainTask { co_await store->setDaily(id, daily); });
}

void AlarmsCard::deleteAlarm(const QString &id) const
{
    parts.clocks.deleteAlarm(id);
}

void AlarmsCard::addAlarm(int hour, int minute, const QString &label, bool daily) const
{
    parts.tasks.start([store = &parts.clocks, hour, minute, label, daily]() -> MainTask { co_await store->addAlarm(hour, minute, label, daily); });
}

void AlarmsCard::turnOn() const
{
    parts.actions.openURL(ClockTexts::notificationsLink());
}

void AlarmsCard::openClock() const
{
    parts.actions.open(ClockTexts::clockApp());
}
