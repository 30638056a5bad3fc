// The sidebar of the demo run, section by section, against its reference, and its shown
// accessible tree beside it.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/Main/ModelParts.h"
#include "Views/Sidebar/Sidebar.h"
#include "Views/Sidebar/SidebarDump.h"
#include "Views/Sidebar/SidebarView.h"

#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using SidebarDump = PageFixture::Test;

TEST_F(SidebarDump, ListsTheDemoRunsSectionsRowsBadgesAndMenus)
{
    expectMatchesReference(dump(Sidebar(ModelParts::sidebar(*model))), QStringLiteral("sidebar.json"));
}

TEST_F(SidebarDump, TheShownSidebarAsAScreenReaderWalksIt)
{
    SidebarView sidebar(ModelParts::sidebar(*model));
    sidebar.resize(SidebarView::ideal, 900);
    sidebar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    spin();
    expectMatchesReference(AccessibleTree::dump(sidebar), QStringLiteral("sidebar.a11y.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
