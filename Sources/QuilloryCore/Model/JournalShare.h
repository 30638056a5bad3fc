#pragma once

#include <QString>

// Hands a text to the Journal app for a new entry, through Journal's sharing service.
namespace JournalShare {

inline constexpr QLatin1String bundleID{"com.apple.journal"};
inline constexpr QLatin1String service{"com.apple.journal.JournalShareExtension"};
inline constexpr QLatin1String appex{
    "/System/Applications/Journal.app/Contents/PlugIns/JournalShareExtension.appex"};

// Whether Journal's service exists and can take the text. Shares nothing.
bool takes(const QString &text);
// Hands the text over; false when Journal is missing, refuses it or fails to take it.
bool share(const QString &text);

} // namespace JournalShare
