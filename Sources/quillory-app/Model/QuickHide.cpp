/*
 * Reads and stores the quick-hide settings through a Defaults object, and words the quick-hide
 * button from the key map. Settings holds only a pointer to the defaults and keeps no values of
 * its own, so each getter answers what is stored at that moment. The two wording functions read no
 * setting, just the shortcut bound to the action.
 */
#include "Model/QuickHide.h"

#include "Defaults.h"
#include "Model/KeyInput.h"
#include "Model/KeyMap.h"

namespace {

const QString hiddenKey = QStringLiteral("hide.on");

} // namespace

QuickHide::Settings::Settings(Defaults &defaults)
    : defaults(&defaults)
{
}

QuickHide::Settings QuickHide::Settings::standard()
{
    return Settings(Defaults::standard());
}

bool QuickHide::Settings::enabled() const
{
    return defaults->boolean(QStringLiteral("hide.enabled")).value_or(true);
}

std::optional<QString> QuickHide::Settings::cover() const
{
    return defaults->text(QStringLiteral("hide.cover"));
}

QString QuickHide::Settings::startPage() const
{
    return defaults->text(QStringLiteral("hide.url")).value_or(QString::fromLatin1(defaultPage));
}

void QuickHide::Settings::rememberHidden(bool hidden)
{
    // Showing the windows again removes the key instead of storing false; hiddenAtQuit reads an
    // absent key as not hidden.
    if (hidden)
        defaults->set(hiddenKey, true);
    else
        defaults->remove(hiddenKey);
}

bool QuickHide::Settings::hiddenAtQuit() const
{
    return defaults->boolean(hiddenKey).value_or(false);
}

QString QuickHide::help(const KeyMap &map)
{
    const std::optional<KeyCombo> combo = map.combo(KeyAction::quickHide);
    return combo ? QStringLiteral("Quick hide: ") + KeyInput::name(*combo) + QStringLiteral(". Press it again to come back.")
                 : QStringLiteral("Quick hide");
}

QString QuickHide::titleWithKey(const KeyMap &map)
{
    const std::optional<KeyCombo> combo = map.combo(KeyAction::quickHide);
    return combo ? QStringLiteral("Quick hide ") + KeyInput::name(*combo) : QStringLiteral("Quick hide");
}
