// A picture of the Saves page in the real program on an X server of the test's own: the demo's
// page as it opens, each app's block over its rows.
#include "QuilloryApp/Program/ProgramShot.h"

namespace QUILLORY_UNITY_ID {

namespace {

using SavesShot = ProgramShot;

} // namespace

TEST_F(SavesShot, TheDemosSavesPage)
{
    open(QStringLiteral("saves"), 1300, 900);
    shoot(QStringLiteral("saves"));
}

} // namespace QUILLORY_UNITY_ID
