// The Photos page of the demo run: what its grids hold and how it looks.
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Views/AppPage/AppList.h"
#include "Views/AppPage/AppListDump.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Photos/PhotoGrid.h"

#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using PhotosPage = PageFixture::Test;

TEST_F(PhotosPage, ShowsTheDemoPhotosInTwoGridsAndDrawsThemInLightAndDark)
{
    expectMatchesReference(dump(AppList(*model, Source::photos)), QStringLiteral("photos-page.json"));

    AppListView page(*model, Source::photos);
    page.resize(1100, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const AppList::Photos photos = AppList(*model, Source::photos).photosBody();
    QList<PhotoGrid *> grids = page.findChildren<PhotoGrid *>();
    ASSERT_EQ(grids.size(), 2);
    std::sort(grids.begin(), grids.end(), [](const PhotoGrid *a, const PhotoGrid *b) { return a->y() < b->y(); });
    EXPECT_EQ(grids[0]->items(), photos.favorites);
    EXPECT_EQ(grids[1]->items(), photos.latest);
    EXPECT_EQ(Screenshot::shoot(page, QStringLiteral("photos-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(page), QStringLiteral("photos-page.a11y.json"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
