/*
 * Keeps the wording in one place as inline functions, so several sources can include it; ZoneList
 * also joins regions and its heading line with separator().
 */
#pragma once

#include <QString>

// Every text of the display-zone button and picker, word for word.
namespace ZoneTexts {

inline QString help() { return QStringLiteral("Show times in another place"); }
inline QString heading() { return QStringLiteral("Times shown in"); }
inline QString placeholder() { return QStringLiteral("Find a city"); }
inline QString backToMac() { return QStringLiteral("Back to Mac time"); }
// The query goes in as given, between curly quotes; ZoneList passes it already trimmed.
inline QString nothingFound(const QString &query) { return QStringLiteral("No place called \u201C") + query + QStringLiteral("\u201D."); }
inline QString footnote() { return QStringLiteral("Your calendars are not changed. Only the times you see here move."); }
inline QString separator() { return QStringLiteral(" \u00B7 "); }

} // namespace ZoneTexts
