#pragma once

#include <QString>

// What time blocks say, word for word.
namespace TimeBlockTexts {

inline const QString stepName = QStringLiteral("Block Time");
inline const QString untitled = QStringLiteral("Untitled");
inline const QString reminderGone = QStringLiteral("That reminder isn't in Quillory now, so it can't be given time.");
inline const QString onlyReminders = QStringLiteral("Only reminders can be given time on the calendar.");
inline const QString connectCalendar = QStringLiteral("Connect Calendar first, then drop it again.");
inline const QString noHourToday = QStringLiteral("There's no free hour left today.");
// Followed by the weekday's full name and ".".
inline const QString noHourOn = QStringLiteral("There's no free hour on ");
// Followed by the store's sentence.
inline const QString saveRefused = QStringLiteral("Calendar didn't take it: ");
inline const QString removalRefused = QStringLiteral("Calendar didn't take the hour back: ");
inline const QString fromReminders = QStringLiteral("From Reminders");
// Between "From Reminders" and the list's name.
inline const QString listSeparator = QStringLiteral(" · ");
// The confirmation: "“", the title, "” is on the calendar, ", the start, " to ", the end, then
// ", " and the weekday for another day than today, and ".".
inline const QString blockedOpen = QStringLiteral("“");
inline const QString blockedOnCalendar = QStringLiteral("” is on the calendar, ");
inline const QString blockedTo = QStringLiteral(" to ");
inline const QString blockedDaySeparator = QStringLiteral(", ");
inline const QString blockedEnd = QStringLiteral(".");
inline const QString undo = QStringLiteral("Undo");

} // namespace TimeBlockTexts
