// The sidebar of the demo run, section by section, against its reference.
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Sidebar/Sidebar.h"
#include "Views/Sidebar/SidebarDump.h"

namespace QUILLORY_UNITY_ID {

namespace {

using SidebarDump = PageFixture::Test;

TEST_F(SidebarDump, ListsTheDemoRunsSectionsRowsBadgesAndMenus)
{
    expectMatchesReference(dump(Sidebar(*model)), QStringLiteral("sidebar.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
