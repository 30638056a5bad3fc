#pragma once

class Defaults;

// Quick hide puts every window away behind a cover until the user is verified again.
namespace QuickHide {

// The user default "hide.enabled"; yes when absent or not a yes/no.
bool enabled(const Defaults &defaults);

} // namespace QuickHide
