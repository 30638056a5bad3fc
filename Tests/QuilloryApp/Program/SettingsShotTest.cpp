// Pictures of the Settings page in the real program on an X server of the test's own, in the
// light and the dark appearance.
#include "QuilloryApp/Program/ProgramShot.h"

namespace QUILLORY_UNITY_ID {

namespace {

using SettingsShot = ProgramShot;

} // namespace

TEST_F(SettingsShot, TheSettingsPageLight)
{
    open(QStringLiteral("settings"), 1200, 950, {QStringLiteral("--appearance"), QStringLiteral("light")});
    shoot(QStringLiteral("settings-light"));
}

TEST_F(SettingsShot, TheSettingsPageDark)
{
    open(QStringLiteral("settings"), 1200, 950, {QStringLiteral("--appearance"), QStringLiteral("dark")});
    shoot(QStringLiteral("settings-dark"));
}

} // namespace QUILLORY_UNITY_ID
