// One photo tile as a widget, as Home's photos card lays them out: its shape takes the clicks,
// and a new item brings its own picture.
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DemoState.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Photos/PhotoThumbView.h"
#include "Views/Rows/RowParts.h"

#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using PhotoThumbViewTest = PageFixture::Test;

Item photo(const QString &key)
{
    return ItemFactory::item(Source::photos, key, QStringLiteral("Photo"));
}

TEST_F(PhotoThumbViewTest, OnlyTheRoundedTileTakesAClickSquareOrNot)
{
    struct Case {
        bool square;
        QPoint at;
        bool opens;
    };
    // A 120 × 80 widget with corners of 8; a square tile is the 80 × 80 in its middle.
    const Case cases[] = {
        {false, {60, 40}, true}, {false, {1, 1}, false}, {false, {10, 40}, true},
        {true, {60, 40}, true},  {true, {10, 40}, false}, {true, {21, 1}, false},
    };
    PhotoThumbLoader pictures(true);
    for (const Case &c : cases) {
        model->demoState().demoOpened.clear();
        PhotoThumbView tile(ModelParts::rows(*model).menu, pictures, photo(QStringLiteral("t")), 8, c.square);
        tile.resize(120, 80);
        tile.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
        QTest::mouseClick(&tile, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(!model->demoState().demoOpened.isEmpty(), c.opens) << c.square << " " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(PhotoThumbViewTest, AnotherItemShowsItsOwnPicture)
{
    PhotoThumbLoader pictures(true);
    PhotoThumbView tile(ModelParts::rows(*model).menu, pictures, photo(QStringLiteral("first")), 8, true);
    tile.resize(90, 90);
    PhotoThumbView other(ModelParts::rows(*model).menu, pictures, photo(QStringLiteral("second")), 8, true);
    other.resize(90, 90);
    const QImage first = tile.grab().toImage();
    const QImage second = other.grab().toImage();
    ASSERT_NE(first, second);
    tile.setItem(photo(QStringLiteral("second")));
    EXPECT_EQ(tile.grab().toImage(), second);
    EXPECT_EQ(tile.item().id, photo(QStringLiteral("second")).id);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
