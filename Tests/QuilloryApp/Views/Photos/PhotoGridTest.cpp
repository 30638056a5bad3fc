// The photo grid rows and their tiles: where the tiles stand at each width, what a tile shows over
// its picture, and the grid's click, empty note and pictures in the demo.
#include "QuilloryApp/Support/PageFixture.h"

#include "Demo/DemoPhoto.h"
#include "Model/DemoState.h"
#include "Model/When.h"
#include "Model/WriteBacks.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/PhotoThumb.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Photos/PhotoRows.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"
#include "Views/Rows/RowParts.h"

#include <QPainter>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

// Checks the photo grid in layers, from plain arithmetic up to mouse clicks in a shown window. The
// layout tests ask layoutAt() for columns and cells, the look tests compare the values derived
// from an item, and the paint tests read single pixels of the image painted() returns. The page
// tests then build real rows with PhotoRows::grid() and rely on the same geometry, so a changed
// gap or width limit shifts their numbers too. photo() defaults to an undated, recent item titled
// Photo, so a badge or heart appears just where a test asks for one.
Item photo(const QString &key, const QString &title = QStringLiteral("Photo"), const QString &kind = QStringLiteral("recent"))
{
    Item item = ItemFactory::item(Source::photos, key, title);
    item.kind = kind;
    return item;
}

// Where tiles of at least 100 stand at a width.
GridRow::Layout layoutAt(int width)
{
    // The row carries no tiles: the layout needs just the style, the size and the width, so cell()
    // and indexAt() answer for positions whether or not a photo fills them.
    return GridRow::Layout(GridRow{.style = GridRow::Style::photos, .size = 100}, width);
}

QList<Item> photos(int count)
{
    QList<Item> items;
    // The running number is the key, so the tiles have distinct keys and items[3] is the fourth
    // tile.
    for (int i = 0; i < count; ++i)
        items.append(photo(QString::number(i)));
    return items;
}

// With gaps of 8, n columns need 100n + 8(n - 1). At 1000, nine need 964 and ten 1072, so there
// are nine, each (1000 - 64) / 9 = 104 wide. At 300, two could be 146 but stop at 140; they take
// 288 with the gap, and the spare 12 leaves 6 on the left. An odd remainder rounds down: 207 - 140
// = 67 gives 33.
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
        const GridRow::Layout layout = layoutAt(c.width);
        EXPECT_EQ(layout.columns.count, c.count) << c.width;
        EXPECT_EQ(layout.columns.width, c.columnWidth) << c.width;
        EXPECT_EQ(layout.left, c.left) << c.width;
    }
    // The sweep catches rounding slips between the picked cases. It starts at 100 because a
    // narrower grid may go below the minimum. QRect::right() is the last pixel inside the
    // rectangle, hence width - 1.
    for (int width = 100; width <= 2000; ++width) {
        const GridRow::Layout layout = layoutAt(width);
        ASSERT_GE(layout.columns.width, 100) << width;
        ASSERT_LE(layout.columns.width, 140) << width;
        ASSERT_LE(layout.cell(layout.columns.count - 1).right(), width - 1) << width;
    }
}

TEST(PhotoGridLayout, TilesAreSquareEightApartAndFoundOnlyWhereTheyStand)
{
    // Two columns of 140 start at x 6 and 154, and the second line of tiles at y 148, which the
    // numbers below build on.
    const GridRow::Layout layout = layoutAt(300);
    EXPECT_EQ(layout.cell(0), QRect(6, 0, 140, 140));
    EXPECT_EQ(layout.cell(1), QRect(154, 0, 140, 140));
    EXPECT_EQ(layout.cell(2), QRect(6, 148, 140, 140));
    EXPECT_EQ(layout.height(0), 0);
    EXPECT_EQ(layout.height(1), 140);
    // Three tiles need two lines: 140 + 8 + 140 = 288. A half-filled line counts in full.
    EXPECT_EQ(layout.height(3), 288);
    EXPECT_EQ(layout.indexAt(QPoint(80, 70)), 0);
    EXPECT_EQ(layout.indexAt(QPoint(200, 200)), 3);
    EXPECT_EQ(layout.indexAt(QPoint(150, 70)), std::nullopt); // between the columns
    EXPECT_EQ(layout.indexAt(QPoint(80, 144)), std::nullopt); // between the rows
    EXPECT_EQ(layout.indexAt(QPoint(2, 70)), std::nullopt);   // left of the first column
    // The rows a band meets, as whole rows of indexes.
    EXPECT_EQ(layout.linesIn(0, 139), std::make_pair(qsizetype(0), qsizetype(2)));
    // The pair is a first index and an end that is not included. The band from 150 to 400 meets
    // the lines at 148 and 296, so tiles 2 to 5, given as 2 and 6.
    EXPECT_EQ(layout.linesIn(150, 400), std::make_pair(qsizetype(2), qsizetype(6)));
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
    // Title and kind must match exactly, case included: "video" gets no badge and "Favorite" no
    // heart. The snippet becomes a length just for a video, and an empty one still leaves the
    // comma and space in the tooltip.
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
    // Guards the comparison above, which would also pass if both texts were empty.
    EXPECT_FALSE(PhotoThumb::tooltip(item).isEmpty());

    const PhotoThumb::Look look = PhotoThumb::look(item, false);
    const QColor color = Avatar::color(item.id);
    // QColor::rgb() leaves the alpha out, so this compares the colour alone; the two fading alphas
    // are checked next, with a little room for rounding.
    EXPECT_EQ(look.from.rgb(), color.rgb());
    EXPECT_NEAR(look.from.alphaF(), color.alphaF() * 0.55, 0.01);
    EXPECT_NEAR(look.to.alphaF(), color.alphaF() * 0.25, 0.01);
    EXPECT_TRUE(look.photoMark);
    // The second argument says that a picture is there, and the mark belongs to the placeholder
    // alone.
    EXPECT_FALSE(PhotoThumb::look(item, true).photoMark);
}

// The tile painted on a transparent 60 × 60 picture.
QImage painted(const Item &item, const std::optional<QImage> &picture, double corner, bool square, QSize size = {60, 60})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without this fill the checks for clear corners
    // would read whatever was there.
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
    // Tells filling from fitting: the 40 × 20 picture fitted whole would be 60 × 30, from y 15 to
    // 44, and leave this pixel without red. Filling scales it to 120 × 60 and crops the sides.
    EXPECT_EQ(filled.pixelColor(30, 1), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(0, 0).alpha(), 0);

    // Without a picture: the gradient, and the white mark in the middle.
    const QImage placeholder = painted(item, std::nullopt, 10, true);
    EXPECT_GT(placeholder.pixelColor(30, 4).alpha(), 0);
    // One light pixel in the middle 16 × 16 is enough, so the test does not depend on the mark's
    // exact outline.
    bool mark = false;
    for (int x = 22; x < 38 && !mark; ++x) {
        for (int y = 22; y < 38 && !mark; ++y)
            mark = placeholder.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_TRUE(mark) << "no photo mark in the middle";
    EXPECT_EQ(placeholder.pixelColor(0, 0).alpha(), 0);

    // Square keeps a 1:1 tile in a wide frame; otherwise the tile takes the frame.
    EXPECT_EQ(painted(item, red, 0, true, {80, 40}).pixelColor(5, 20).alpha(), 0);
    // The corner is 0 in both calls, so rounding cannot be what clears x 5; the 40 × 40 tile
    // simply does not reach it.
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
    // Pure green has a red value of 0, so a high red here can come from the white heart but not
    // from the picture.
    bool heart = false;
    for (int x = 84; x < 94 && !heart; ++x) {
        for (int y = 6; y < 16 && !heart; ++y)
            heart = both.pixelColor(x, y).red() > 200;
    }
    EXPECT_TRUE(heart) << "no heart at the top right";

    // The same spots on a plain photo must stay untouched green, which shows that the dark and
    // light pixels above came from the badge and the heart.
    const QImage plain = painted(photo(QStringLiteral("v")), green, 0, true, {100, 100});
    EXPECT_EQ(plain.pixelColor(10, 88), QColor(Qt::green));
    EXPECT_EQ(plain.pixelColor(89, 11), QColor(Qt::green));
}

using PhotoGridPage = PageFixture::Test;

TEST_F(PhotoGridPage, AnEmptyGridSaysSoInAMutedNote)
{
    PhotoThumbLoader pictures(true);
    const ListRow empty = PhotoRows::grid(QStringLiteral("none"), {}, 100, pictures);
    ASSERT_TRUE(empty.as<WidgetRow>());
    EXPECT_EQ(empty.key(), QStringLiteral("none"));
    // make() hands over a widget without a parent here, so the unique_ptr deletes it.
    std::unique_ptr<QWidget> note(empty.as<WidgetRow>()->make());
    ASSERT_TRUE(qobject_cast<Quiet *>(note.get()));
    EXPECT_EQ(qobject_cast<Quiet *>(note.get())->text(), QStringLiteral("No photos yet."));

    const ListRow some = PhotoRows::grid(QStringLiteral("some"), photos(5), 100, pictures);
    ASSERT_TRUE(some.as<GridRow>());
    // Five photos in two columns take three lines, the last half filled: 3 × 140 + 2 × 8 = 436.
    EXPECT_EQ(some.as<GridRow>()->height(300), 3 * 140 + 2 * 8);
}

TEST_F(PhotoGridPage, AClickOpensThePhotoAndOnlyOnTheTileItself)
{
    // Declared before the grid, the loader outlives it, as locals are destroyed in reverse order.
    PhotoThumbLoader pictures(true);
    const QList<Item> items = photos(4);
    RowListView grid(ModelParts::rows(*model), model->actions(), false);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(300, 300);
    grid.show();
    grid.setRows({PhotoRows::grid(QStringLiteral("photos"), items, 100, pictures)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The fixed point clicked below counts on 300 pixels: the gap between the columns then runs
    // from x 146 to 153. The scroll bar is off so that it cannot take any of that width.
    ASSERT_EQ(grid.viewport()->width(), 300);

    // A spot is a row of the list and a tile within it. The whole grid is one row, so the first
    // number stays 0 and 3 is the fourth tile.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.spotRect({0, 3}).center());
    // A rounded corner and the gap between tiles open nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.spotRect({0, 0}).topLeft() + QPoint(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(150, 70));
    // Checked once after all three clicks: the exact list shows that the first click opened its
    // photo once and the other two added nothing.
    EXPECT_EQ(model->demoState().demoOpened, QStringList{items[3].id});
    EXPECT_EQ(grid.spotAt(grid.spotRect({0, 1}).center()), RowListView::Spot(0, 1));
    EXPECT_EQ(grid.spotRect({0, 4}), grid.visualRect(grid.rowModel().index(0))) << "no fifth tile: the grid's own rectangle";
}

TEST(PhotoThumbLoaderDemo, EveryIdGetsItsOwnDrawnPictureTheSameEachTime)
{
    PhotoThumbLoader pictures(true);
    const std::optional<QImage> first = pictures.picture(photo(QStringLiteral("a")));
    ASSERT_TRUE(first);
    // QImage compares by content, so this holds the loader to the very pixels DemoPhoto draws for
    // the id. The item is built afresh for each call, so equal keys are enough to get equal
    // pictures.
    EXPECT_EQ(*first, DemoPhoto::image(photo(QStringLiteral("a")).id).render());
    EXPECT_EQ(pictures.picture(photo(QStringLiteral("a"))), first);
    // Another loader, as a page made anew would have, draws the same picture.
    PhotoThumbLoader again(true);
    EXPECT_EQ(again.picture(photo(QStringLiteral("a"))), first);
    EXPECT_NE(pictures.picture(photo(QStringLiteral("b"))), first);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
