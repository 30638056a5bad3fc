// The Photos page of the demo run: what its grids hold and how it looks.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListPage.h"
#include "Views/AppPage/AppListPageDump.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"

#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using PhotosPage = PageFixture::Test;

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

TEST_F(PhotosPage, ShowsTheDemoPhotosInTwoGridsAndDrawsThemInLightAndDark)
{
    // The page data is compared before any widget exists, so a failure here points to the contents
    // and not to the drawing.
    expectMatchesReference(dump(listPage(*model, Source::photos)), QStringLiteral("photos-page.json"));

    AppListView page = listView(*model, Source::photos);
    page.resize(1100, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Taken from a page of its own, apart from the view, so the grids are checked against the data
    // and not against themselves.
    const AppListPage::Photos photos = listPage(*model, Source::photos).photosBody();
    QList<QList<Item>> grids;
    for (const ListRow &row : page.list().rows()) {
        if (const GridRow *grid = row.as<GridRow>()) {
            // Each grid row opens a new inner list and its cells go into that one, so two grids
            // give two lists.
            grids.append(QList<Item>());
            for (const GridCell &cell : grid->cells)
                grids.last().append(*cell.item());
        }
    }
    // Compares the number of grids, their order and the order within each: favourites first, then
    // the latest.
    EXPECT_EQ(grids, (QList<QList<Item>>{photos.favorites.all(), photos.latest.all()}));
    // One picture for the light look and one for the dark.
    EXPECT_EQ(Screenshot::shoot(page, QStringLiteral("photos-page")).size(), 2);
    // The tree is read from the page at the size set above, so a new size may need a new
    // reference.
    expectMatchesReference(AccessibleTree::dump(page), QStringLiteral("photos-page.a11y.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
