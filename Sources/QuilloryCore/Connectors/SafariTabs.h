#pragma once

#include <QString>

// The scripts that read, open and close Safari windows for saved tabs. Addresses and window ids
// go in as run arguments, never inside the script text.
namespace SafariTabs {

// No arguments. Prints nothing when Safari has no window; else the front window's id, U+001D,
// and for each tab in order its title, U+001F, its address (empty when it has none) and U+001E.
const QString &readScript();
// Arguments: the addresses. The first opens a new window, each other one a tab at its end;
// Safari then comes to the front.
const QString &openScript();
// Argument: a window id as a whole number. Closes that window.
const QString &closeScript();

// The separators of readScript's output.
inline constexpr char16_t windowEnd = 0x1D;
inline constexpr char16_t tabEnd = 0x1E;
inline constexpr char16_t titleEnd = 0x1F;

}
