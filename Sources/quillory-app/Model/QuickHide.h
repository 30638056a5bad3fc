#pragma once

#include <QString>

#include <optional>

class Defaults;
struct KeyMap;

// Quick hide puts every window away behind a cover until the user is verified again.
namespace QuickHide {

// The browser cover's first page when "hide.url" is not set; Settings shows the same.
inline constexpr const char *defaultPage = "https://en.wikipedia.org/wiki/Main_Page";

// The user's quick-hide settings in the defaults they were made with.
class Settings {
public:
    explicit Settings(Defaults &defaults);
    // Those of the standard user defaults, for when no model is running.
    static Settings standard();

    // "hide.enabled"; yes when absent or not a yes/no.
    bool enabled() const;
    // "hide.cover", as stored.
    std::optional<QString> cover() const;
    // "hide.url", the browser cover's first page; defaultPage when absent.
    QString startPage() const;
    // Keeps in "hide.on" whether the windows are hidden, so the next start hides them too.
    void rememberHidden(bool hidden);
    // Whether the windows were hidden when the last run ended.
    bool hiddenAtQuit() const;

private:
    Defaults *defaults;
};

// The help of a quick-hide button: "Quick hide: Ctrl+K. Press it again to come back.", or
// "Quick hide" when it has no shortcut.
QString help(const KeyMap &map);
// The title of a button that names its shortcut: "Quick hide Ctrl+K", or "Quick hide" without one.
QString titleWithKey(const KeyMap &map);

} // namespace QuickHide
