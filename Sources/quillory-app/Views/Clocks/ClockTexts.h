/*
 * Holds the wording of the clock cards as small functions, so that drawing, measuring, accessible
 * names and text descriptions use the same strings. They are inline so that several source files
 * can include them without clashing definitions. Functions with a parameter only join text:
 * numbers, clock times and day names must arrive already formatted, except for the count of
 * moreAlarms.
 */
#pragma once

#include <QString>

// Every text of the two clock cards and their popups, word for word.
namespace ClockTexts {

// An application identifier, not a text to show; AlarmsCard::openClock passes it to
// ItemActions::open.
inline QString clockApp() { return QStringLiteral("com.apple.clock"); }
// A middle dot with a space on either side; alarmLine puts it between an alarm's label and its
// schedule.
inline QString separator() { return QStringLiteral(" \u00B7 "); }

// The clocks card.
inline QString clocks() { return QStringLiteral("Clocks"); }
// The wording of the header's action; addACity below is for the row in the list and the finder's
// title.
inline QString addCity() { return QStringLiteral("Add city"); }
inline QString addACity() { return QStringLiteral("Add a city"); }
inline QString noCities() { return QStringLiteral("Add a city to see its time."); }
inline QString thisMac() { return QStringLiteral("This Mac"); }
// CityRow sizes its badge from this text, so a longer word takes room from the city's name.
inline QString showing() { return QStringLiteral("Showing"); }
inline QString backToThisMac() { return QStringLiteral("Back to this Mac's time"); }
inline QString showEveryTimeIn(const QString &city) { return QStringLiteral("Show every time in ") + city; }
inline QString showTimesIn(const QString &city) { return QStringLiteral("Show times in ") + city; }
inline QString backToMac() { return QStringLiteral("Back to Mac time"); }
inline QString copyTime() { return QStringLiteral("Copy time"); }
inline QString moveToTop() { return QStringLiteral("Move to top"); }
inline QString remove(const QString &city) { return QStringLiteral("Remove ") + city; }
inline QString openClock() { return QStringLiteral("Open Clock"); }
// AlarmsCard::schedule compares the result of When::day with this and the next two texts to decide
// on lower case. If the wording here and there drifts apart, an alarm reads "Once, Today" instead
// of "Once, today".
inline QString today() { return QStringLiteral("Today"); }
inline QString tomorrow() { return QStringLiteral("Tomorrow"); }
inline QString yesterday() { return QStringLiteral("Yesterday"); }
inline QString sameTime() { return QStringLiteral("same time"); }
inline QString ahead() { return QStringLiteral("ahead"); }
inline QString behind() { return QStringLiteral("behind"); }

// The alarms and timers card.
inline QString alarms() { return QStringLiteral("Alarms & timers"); }
inline QString newAlarm() { return QStringLiteral("New alarm"); }
inline QString setAnAlarm() { return QStringLiteral("Set an alarm"); }
inline QString nothingSet() { return QStringLiteral("Start a timer, or set an alarm."); }
inline QString moreAlarms(int count) { return QString::number(count) + QStringLiteral(" more alarms"); }
inline QString ringingOff() { return QStringLiteral("Notifications are off for Quillory, so nothing can ring."); }
inline QString turnOn() { return QStringLiteral("Turn on"); }
// A link for ItemActions::openURL, used by AlarmsCard::turnOn, and not shown as text.
inline QString notificationsLink() { return QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension"); }
// The count comes in as digits, which AlarmsCard has already cut to whole minutes: 10 gives "10
// min".
inline QString minutes(const QString &count) { return count + QStringLiteral(" min"); }
inline QString startTimer(const QString &count) { return QStringLiteral("Start a ") + count + QStringLiteral(" minute timer"); }
inline QString timer(const QString &length) { return length + QStringLiteral(" timer"); }
inline QString done() { return QStringLiteral("Done"); }
inline QString ends(const QString &clock) { return QStringLiteral("Ends ") + clock; }
// Stands in for ClockStore::remaining once a timer has ended.
inline QString zeroLeft() { return QStringLiteral("0:00"); }
inline QString stopTheTimer() { return QStringLiteral("Stop the timer"); }
inline QString stopTimer() { return QStringLiteral("Stop timer"); }
inline QString startAgain() { return QStringLiteral("Start again"); }
inline QString everyDay() { return QStringLiteral("Every day"); }
inline QString once() { return QStringLiteral("Once"); }
// The day goes in as it is, so the caller sets its case to suit the middle of a sentence.
inline QString onceOn(const QString &day) { return QStringLiteral("Once, ") + day; }
// This and the next three name what a click will do, so a menu picks the one opposite to the
// alarm's present state.
inline QString switchOff() { return QStringLiteral("Switch off"); }
inline QString switchOn() { return QStringLiteral("Switch on"); }
inline QString ringOnce() { return QStringLiteral("Ring once"); }
inline QString ringEveryDay() { return QStringLiteral("Ring every day"); }
inline QString deleteAlarm() { return QStringLiteral("Delete alarm"); }
inline QString time() { return QStringLiteral("Time"); }
inline QString label() { return QStringLiteral("Label"); }
inline QString repeat() { return QStringLiteral("Repeat"); }
// Nothing rings once Quillory has quit; closing its window leaves it running.
inline QString ringsNote() { return QStringLiteral("Rings as a desktop notification while Quillory runs, even with its window closed."); }
inline QString cancel() { return QStringLiteral("Cancel"); }
inline QString add() { return QStringLiteral("Add"); }

} // namespace ClockTexts
