// Pictures of the People page and Sam's page in the real program on an X server of the test's
// own.
#include "QuilloryApp/Program/ProgramShot.h"

namespace QUILLORY_UNITY_ID {

namespace {

using PeopleShot = ProgramShot;

} // namespace

TEST_F(PeopleShot, ThePeoplePage)
{
    open(QStringLiteral("people"), 1200, 800);
    shoot(QStringLiteral("people"));
}

TEST_F(PeopleShot, SamsPage)
{
    open(QStringLiteral("person"), 1200, 900);
    shoot(QStringLiteral("person"));
}

} // namespace QUILLORY_UNITY_ID
