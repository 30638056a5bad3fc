// The pages of the demo run as a screen reader walks them: every element a user can operate
// has a name and is reached by Tab.
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/ProjectBook.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Days/ComingUpWidget.h"
#include "Views/Days/DayPageWidget.h"
#include "Views/Home/HomeView.h"
#include "Views/Inbox/InboxView.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonView.h"
#include "Views/Plans/PlansPage.h"
#include "Views/Projects/ProjectPage.h"
#include "Views/Saves/SavesView.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Stream/StreamView.h"

#include <QTest>

#include <functional>
#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

using PagesRead = PageFixture::Test;

} // namespace

TEST_F(PagesRead, EveryElementToOperateIsNamedAndReachedByTab)
{
    const struct {
        const char *page;
        std::function<QWidget *(AppModel &)> make;
    } pages[] = {
        {"Home", [](AppModel &model) { return new HomeView(model); }},
        {"Inbox", [](AppModel &model) { return new InboxView(model); }},
        {"Plans", [](AppModel &model) { return new PlansPage(model); }},
        {"Saves", [](AppModel &model) { return new SavesView(model); }},
        {"Stream", [](AppModel &model) { return new StreamView(model); }},
        {"Photos", [](AppModel &model) { return new AppListView(model, Source::photos); }},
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
        const std::unique_ptr<QWidget> page(shown.make(*model));
        page->resize(1100, 900);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        spin();
        expectOperable(*page);
    }
}

} // namespace QUILLORY_UNITY_ID
