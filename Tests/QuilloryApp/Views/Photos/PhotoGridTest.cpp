// The photo grid and its tiles: where the tiles stand at each width, what a tile shows over its
// picture, and the grid's click, empty note and pictures in the demo.
#include "QuilloryApp/Support/PageFixture.h"

#include "Demo/DemoPhoto.h"
#include "Model/DemoState.h"
#include "Model/When.h"
#include "Views/Days/Quiet.h"
#include "Views/Parts/Avatar.h"
#include "Views/Photos/PhotoGrid.h"
#include "Views/Photos/PhotoThumb.h"
#include "Views/Photos/PhotoThumbLoader.h"

#include <QPainter>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

Item photo(const QString &key, const QString &title = QStringLiteral("Photo"), const QString &kind = QStringLiteral("recent"))
{
    Item item = ItemFactory::item(Source::photos, key, title);
    item.kind = kind;
    return item;
}

QList<Item> photos(int count)
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append(photo(QString::number(i)));
    return items;
}

TEST(PhotoGridLayout, ColumnsStayBetweenTheSizeAndOnePointFourTimesItCentredInTheWidth)
{
    struct Case {
        int width;
        int count;
        int columnWidth;
        int left;
    };
    // Size 100: a second column needs 208, a third 316; between, the columns grow up to 140.
    const Case cases[] = {
        {100, 1, 100, 0}, {150, 1, 140, 5}, {207, 1, 140, 33}, {208, 2, 100, 0}, {300, 2, 140, 6}, {316, 3, 100, 0}, {1000, 9, 104, 0},
        // Narrower than one column: the one column takes what there is.
        {60, 1, 60, 0},
    };
    for (const Case &c : cases) {
        const PhotoGrid::Layout layout(c.width, 100);
        EXPECT_EQ(layout.columns.count, c.count) << c.width;
        EXPECT_EQ(layout.columns.width, c.columnWidth) << c.width;
        EXPECT_EQ(layout.left, c.left) << c.width;
    }
    for (int width = 100; width <= 2000; ++width) {
        const PhotoGrid::Layout layout(width, 100);
        ASSERT_GE(layout.columns.width, 100) << width;
        ASSERT_LE(layout.columns.width, 140) << width;
        ASSERT_LE(layout.tile(layout.columns.count - 1).right(), width - 1) << width;
    }
}

TEST(PhotoGridLayout, TilesAreSquareEightApartAndFoundOnlyWhereTheyStand)
{
    const PhotoGrid::Layout layout(300, 100);
    EXPECT_EQ(layout.tile(0), QRect(6, 0, 140, 140));
    EXPECT_EQ(layout.tile(1), QRect(154, 0, 140, 140));
    EXPECT_EQ(layout.tile(2), QRect(6, 148, 140, 140));
    EXPECT_EQ(layout.height(0), 0);
    EXPECT_EQ(layout.height(1), 140);
    EXPECT_EQ(layout.height(3), 288);
    EXPECT_EQ(layout.indexAt(QPoint(80, 70)), 0);
    EXPECT_EQ(layout.indexAt(QPoint(200, 200)), 3);
    EXPECT_EQ(layout.indexAt(QPoint(150, 70)), std::nullopt); // between the columns
    EXPECT_EQ(layout.indexAt(QPoint(80, 144)), std::nullopt); // between the rows
    EXPECT_EQ(layout.indexAt(QPoint(2, 70)), std::nullopt);   // left of the first column
    // The rows a band meets, as whole rows of indexes.
    EXPECT_EQ(layout.rowsIn(0, 139), std::make_pair(qsizetype(0), qsizetype(2)));
    EXPECT_EQ(layout.rowsIn(150, 400), std::make_pair(qsizetype(2), qsizetype(6)));
}

TEST(PhotoThumbLook, BadgeHeartAndTooltipReadTheWholeTextExactly)
{
    struct Case {
        const char *title;
        const char *snippet;
        const char *kind;
        bool video;
        const char *length;
        bool favorite;
        const char *tooltip;
    };
    const Case cases[] = {
        {"Video", "0:42", "recent", true, "0:42", false, "Video, 0:42"},
        {"Video", "", "recent", true, "", false, "Video, "},
        {"Video", "1:05", "favorite", true, "1:05", true, "Video, 1:05"},
        {"video", "0:42", "recent", false, "", false, "Photo"},
        {"VIDEO", "0:42", "recent", false, "", false, "Photo"},
        {"Photo", "", "favorite", false, "", true, "Photo"},
        {"Photo", "", "Favorite", false, "", false, "Photo"},
        {"Photo", "", "favorites", false, "", false, "Photo"},
    };
    for (const Case &c : cases) {
        Item item = photo(QStringLiteral("p"), QString::fromUtf8(c.title), QString::fromUtf8(c.kind));
        item.snippet = QString::fromUtf8(c.snippet);
        const PhotoThumb::Look look = PhotoThumb::look(item, false);
        EXPECT_EQ(look.video, c.video) << c.title << " " << c.kind;
        EXPECT_EQ(look.length, QString::fromUtf8(c.length)) << c.title;
        EXPECT_EQ(look.favorite, c.favorite) << c.kind;
        EXPECT_EQ(look.tooltip, QString::fromUtf8(c.tooltip)) << c.title;
    }
}

TEST(PhotoThumbLook, DatedPhotosTellTheirDayAndThePlaceholderIsTheIdsColour)
{
    Item item = photo(QStringLiteral("dated"));
    item.modified = Date{800000000};
    EXPECT_EQ(PhotoThumb::tooltip(item), When::longDay(*item.modified));
    EXPECT_FALSE(PhotoThumb::tooltip(item).isEmpty());

    const PhotoThumb::Look look = PhotoThumb::look(item, false);
    const QColor color = Avatar::color(item.id);
    EXPECT_EQ(look.from.rgb(), color.rgb());
    EXPECT_NEAR(look.from.alphaF(), color.alphaF() * 0.55, 0.01);
    EXPECT_NEAR(look.to.alphaF(), color.alphaF() * 0.25, 0.01);
    EXPECT_TRUE(look.photoMark);
    EXPECT_FALSE(PhotoThumb::look(item, true).photoMark);
}

// The tile painted on a transparent 60 × 60 picture.
QImage painted(const Item &item, const std::optional<QImage> &picture, double corner, bool square, QSize size = {60, 60})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PhotoThumb::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), item, picture, corner, square);
    return image;
}

TEST(PhotoThumbPaint, ThePictureFillsTheRoundedTileAndThePlaceholderShowsTheMark)
{
    const Item item = photo(QStringLiteral("tile"));
    QImage red(40, 20, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);

    // A wide picture fills the square to its edges; the rounded corners stay clear.
    const QImage filled = painted(item, red, 10, true);
    EXPECT_EQ(filled.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(30, 1), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(0, 0).alpha(), 0);

    // Without a picture: the gradient, and the white mark in the middle.
    const QImage placeholder = painted(item, std::nullopt, 10, true);
    EXPECT_GT(placeholder.pixelColor(30, 4).alpha(), 0);
    bool mark = false;
    for (int x = 22; x < 38 && !mark; ++x) {
        for (int y = 22; y < 38 && !mark; ++y)
            mark = placeholder.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_TRUE(mark) << "no photo mark in the middle";
    EXPECT_EQ(placeholder.pixelColor(0, 0).alpha(), 0);

    // Square keeps a 1:1 tile in a wide frame; otherwise the tile takes the frame.
    EXPECT_EQ(painted(item, red, 0, true, {80, 40}).pixelColor(5, 20).alpha(), 0);
    EXPECT_EQ(painted(item, red, 0, false, {80, 40}).pixelColor(5, 20), QColor(Qt::red));
}

TEST(PhotoThumbPaint, AVideoBadgeSitsBottomLeftAndAFavouritesHeartTopRight)
{
    Item item = photo(QStringLiteral("v"), QStringLiteral("Video"), QStringLiteral("favorite"));
    item.snippet = QStringLiteral("0:42");
    QImage green(100, 100, QImage::Format_ARGB32_Premultiplied);
    green.fill(Qt::green);
    const QImage both = painted(item, green, 0, true, {100, 100});
    // The badge's dark capsule over the picture, and the white heart.
    EXPECT_LT(both.pixelColor(10, 88).green(), 200);
    bool heart = false;
    for (int x = 84; x < 94 && !heart; ++x) {
        for (int y = 6; y < 16 && !heart; ++y)
            heart = both.pixelColor(x, y).red() > 200;
    }
    EXPECT_TRUE(heart) << "no heart at the top right";

    const QImage plain = painted(photo(QStringLiteral("v")), green, 0, true, {100, 100});
    EXPECT_EQ(plain.pixelColor(10, 88), QColor(Qt::green));
    EXPECT_EQ(plain.pixelColor(89, 11), QColor(Qt::green));
}

using PhotoGridPage = PageFixture::Test;

TEST_F(PhotoGridPage, AnEmptyGridSaysSoInAMutedNote)
{
    PhotoThumbLoader pictures(true);
    PhotoGrid empty(*model, pictures, {}, 100);
    empty.resize(400, 10);
    empty.show();
    ASSERT_NE(empty.note(), nullptr);
    EXPECT_EQ(empty.note()->text(), QStringLiteral("No photos yet."));
    EXPECT_GT(empty.heightForWidth(400), 0);
    EXPECT_EQ(empty.note()->geometry(), QRect(0, 0, 400, empty.heightForWidth(400)));

    PhotoGrid some(*model, pictures, photos(5), 100);
    EXPECT_EQ(some.note(), nullptr);
    EXPECT_EQ(some.heightForWidth(300), 3 * 140 + 2 * 8);
}

TEST_F(PhotoGridPage, AClickOpensThePhotoAndOnlyOnTheTileItself)
{
    PhotoThumbLoader pictures(true);
    const QList<Item> items = photos(4);
    PhotoGrid grid(*model, pictures, items, 100);
    grid.resize(300, grid.heightForWidth(300));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.tileRect(3)->center());
    // A rounded corner and the gap between tiles open nothing.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.tileRect(0)->topLeft() + QPoint(1, 1));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(150, 70));
    EXPECT_EQ(model->demoState().demoOpened, QStringList{items[3].id});
    EXPECT_EQ(grid.tileAt(grid.tileRect(1)->center()), 1);
    EXPECT_EQ(grid.tileRect(4), std::nullopt);
}

TEST(PhotoThumbLoaderDemo, EveryIdGetsItsOwnDrawnPictureTheSameEachTime)
{
    PhotoThumbLoader pictures(true);
    const std::optional<QImage> first = pictures.picture(photo(QStringLiteral("a")));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, DemoPhoto::image(photo(QStringLiteral("a")).id).render());
    EXPECT_EQ(pictures.picture(photo(QStringLiteral("a"))), first);
    // Another loader, as a page made anew would have, draws the same picture.
    PhotoThumbLoader again(true);
    EXPECT_EQ(again.picture(photo(QStringLiteral("a"))), first);
    EXPECT_NE(pictures.picture(photo(QStringLiteral("b"))), first);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
