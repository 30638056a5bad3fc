#pragma once

#include <QString>

#include <optional>

class Defaults;

// Quick hide puts every window away behind a cover until the user is verified again.
namespace QuickHide {

// The user default "hide.enabled"; yes when absent or not a yes/no.
bool enabled(const Defaults &defaults);
// The user default "hide.cover" of the defaults given, or of the standard ones when none are.
std::optional<QString> coverSetting(const Defaults *defaults);
// Keeps in the user default "hide.on" whether the windows are hidden, so the next start hides
// them too.
void rememberHidden(Defaults &defaults, bool hidden);

} // namespace QuickHide
