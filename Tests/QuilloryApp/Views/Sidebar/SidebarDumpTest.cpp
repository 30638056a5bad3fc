// The sidebar of the demo run, section by section, against its reference.
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Sidebar/SidebarSections.h"
#include "Views/Sidebar/SidebarSectionsDump.h"

namespace {

using SidebarDump = PageFixture::Test;

TEST_F(SidebarDump, ListsTheDemoRunsSectionsRowsBadgesAndMenus)
{
    expectMatchesReference(dump(SidebarSections(*model)), QStringLiteral("sidebar.json"));
}

} // namespace
