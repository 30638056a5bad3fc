// The Photos page of the demo run: what its grids hold and how it looks.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/AppPage/AppListPage.h"
#include "Views/AppPage/AppListPageDump.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Rows/LongList.h"

#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using PhotosPage = PageFixture::Test;

TEST_F(PhotosPage, ShowsTheDemoPhotosInTwoGridsAndDrawsThemInLightAndDark)
{
    expectMatchesReference(dump(AppListPage(*model, Source::photos)), QStringLiteral("photos-page.json"));

    AppListView page(*model, Source::photos);
    page.resize(1100, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const AppListPage::Photos photos = AppListPage(*model, Source::photos).photosBody();
    QList<QList<Item>> grids;
    for (const ListRow &row : page.list().rows()) {
        if (const GridRow *grid = row.as<GridRow>()) {
            grids.append(QList<Item>());
            for (const GridCell &cell : grid->cells)
                grids.last().append(*cell.item());
        }
    }
    EXPECT_EQ(grids, (QList<QList<Item>>{photos.favorites, photos.latest}));
    EXPECT_EQ(Screenshot::shoot(page, QStringLiteral("photos-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(page), QStringLiteral("photos-page.a11y.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
