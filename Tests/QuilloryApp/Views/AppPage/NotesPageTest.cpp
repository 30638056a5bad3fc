// The Notes page of the demo run: what it lists, how it looks, and its Open button in the window.
#include "Model/Navigation.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListPage.h"
#include "Views/AppPage/AppListPageDump.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/RowParts.h"
#include "Views/Main/MainWindow.h"

namespace QUILLORY_UNITY_ID {

namespace {

using NotesPage = PageFixture::Test;

// The page and its view made from the model's parts, as the page table makes them.
AppListPage::Parts pageParts(AppModel &model)
{
    return {.sources = model.sources(), .items = model.items(), .days = model.days(), .actions = model.actions(), .plans = model.planRunner()};
}

AppListPage listPage(AppModel &model, Source source)
{
    return AppListPage(pageParts(model), source);
}

AppListView listView(AppModel &model, Source source)
{
    return AppListView(ModelParts::rows(model), pageParts(model), model.changes(), model.demo(), source);
}

TEST_F(NotesPage, ListsTheDemoNotesAndDrawsThemInLightAndDark)
{
    expectMatchesReference(dump(listPage(*model, Source::notes)), QStringLiteral("notes-page.json"));

    AppListView page = listView(*model, Source::notes);
    page.resize(760, 640);
    EXPECT_EQ(Screenshot::shoot(page, QStringLiteral("notes-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(page), QStringLiteral("notes-page.a11y.json"));
}

TEST_F(NotesPage, OpensFromTheWindowAndItsButtonOpensTheApp)
{
    MainWindow window(*model, [] {});
    window.show();
    const Driver driver(&window);
    model->navigation().setSelection(Pane::app(Source::notes));
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Notes")));
    ASSERT_TRUE(driver.click(QStringLiteral("openButton")));
    // The demo machine opens nothing; it records what it was asked to open.
    EXPECT_EQ(model->demoState().demoOpened, QStringList{QStringLiteral("app:com.apple.Notes")});
}

} // namespace
} // namespace QUILLORY_UNITY_ID
