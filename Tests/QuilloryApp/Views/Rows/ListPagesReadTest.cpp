// The list pages of the demo run as a screen reader walks them: every element a user can operate
// has a name and is reached by Tab.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/ProjectBook.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Days/ComingUpWidget.h"
#include "Views/Days/DayPageWidget.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonView.h"
#include "Views/Projects/ProjectPage.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Sidebar/SidebarView.h"

#include <QTest>

#include <functional>
#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

using ListPagesRead = PageFixture::Test;

} // namespace

// Each page is built from the demo model, shown in a window of its own and walked there. The trace
// puts the page's name in front of a failure, which would otherwise look the same for all of them.
TEST_F(ListPagesRead, EveryElementToOperateIsNamedAndReachedByTab)
{
    const struct {
        const char *page;
        // The pages have different classes and constructors, so each entry wraps its own in a
        // function returning a plain QWidget, which the caller then owns.
        std::function<QWidget *(AppModel &)> make;
    } pages[] = {
        {"Today", [](AppModel &model) { return new DayPageWidget(model, 0); }},
        {"Tomorrow", [](AppModel &model) { return new DayPageWidget(model, 1); }},
        {"Coming up", [](AppModel &model) { return new ComingUpWidget(model); }},
        {"People", [](AppModel &model) { return new PeopleView(model); }},
        {"a person", [](AppModel &model) { return new PersonView(model, QStringLiteral("contacts:demo-sam")); }},
        {"a project", [](AppModel &model) { return new ProjectPage(model, QStringLiteral("project:demo-kitchen")); }},
        {"search", [](AppModel &model) { return new SearchResultsView(model, QStringLiteral("kitchen")); }},
        {"Notes", [](AppModel &model) { return new AppListView(model, Source::notes); }},
        {"the sidebar", [](AppModel &model) { return new SidebarView(model); }},
    };
    for (const auto &shown : pages) {
        SCOPED_TRACE(shown.page);
        // Owned by the loop's body, so one page is gone before the next is made.
        const std::unique_ptr<QWidget> page(shown.make(*model));
        page->resize(1100, 900);
        page->show();
        // A fatal failure leaves the whole test, so the pages after this one are not tried.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // Work the page has queued while being shown gets its turn before the tree is read.
        spin();
        const AccessibleTree::Summary summary = AccessibleTree::summary(AccessibleTree::walk(*page));
        // Without this, a page that came up empty would pass, having nothing unnamed or
        // unreachable.
        EXPECT_GT(summary.interactive, 0);
        EXPECT_TRUE(summary.unnamed.isEmpty() && summary.unreachable.isEmpty()) << summary.text().toStdString();
    }
}

} // namespace QUILLORY_UNITY_ID
