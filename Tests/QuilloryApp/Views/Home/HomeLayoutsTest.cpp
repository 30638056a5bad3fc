// Home's four layouts as pure arithmetic over measured pieces.
#include "Views/Home/Fill.h"
#include "Views/Home/FillLayout.h"
#include "Views/Home/Masonry.h"
#include "Views/Home/PhotoFill.h"
#include "Views/Home/PhotoFillLayout.h"
#include "Views/Parts/Between.h"

#include "Fixtures/QtPrinters.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

namespace QUILLORY_UNITY_ID {

namespace {

// An unbounded offer, which differs from std::nullopt, where no size is offered at all.
constexpr qreal infinite = std::numeric_limits<qreal>::infinity();

// A piece with fixed minimum, ideal and maximum heights at any width, counting how often it is
// asked.
Measure piece(qreal minimum, qreal ideal, qreal maximum = -1, int *asked = nullptr, qreal width = 50)
{
    // The lambda copies its arguments, the counter's address included, so the counter must outlive
    // each Measure made from it.
    return [=](std::optional<qreal> w, std::optional<qreal> h) {
        if (asked)
            ++*asked;
        // The offered height is a probe and not a size to fill: none gives the ideal, 0 the
        // minimum, anything else the maximum. piece(50, 60, 100) answers 60, 50 and 100, also when
        // offered 80. A negative maximum means the ideal is the most.
        const qreal height = !h ? ideal : *h == 0 ? minimum : maximum < 0 ? ideal : maximum;
        return QSizeF(w.value_or(width), height);
    };
}

// Pairs of minimum and ideal height. No maximum is passed, so such a piece answers its ideal to a
// positive height.
QList<Measure> pieces(std::initializer_list<std::pair<qreal, qreal>> heights)
{
    QList<Measure> list;
    for (auto [minimum, ideal] : heights)
        list.append(piece(minimum, ideal));
    return list;
}

} // namespace

TEST(MasonryLayout, ArrangesByTheLeastEmptySpace)
{
    // Two columns with a gap of 10 in 210 leave 100 each. In the first case B and C end at 100 +
    // 10 + 100 = 210, so A grows from 100 to 210, short of its ideal 300: a card grows to the end
    // of the tallest column at most.
    const struct {
        const char *name;
        int columns;
        qreal gap, width;
        QList<Measure> cards;
        QList<QRectF> frames;
        qreal height;
    } table[] = {
        {"A grows beside B and C", 2, 10, 210, pieces({{100, 300}, {100, 100}, {100, 100}}),
         {QRectF(0, 0, 100, 210), QRectF(110, 0, 100, 100), QRectF(110, 110, 100, 100)}, 210},
        {"ties go left; the short column ends a card short", 2, 10, 210, pieces({{50, 50}, {50, 50}, {50, 50}}),
         {QRectF(0, 0, 100, 50), QRectF(110, 0, 100, 50), QRectF(0, 60, 100, 50)}, 110},
        {"a tall ideal lets the lone card match the column", 2, 10, 210, pieces({{50, 50}, {50, 200}, {50, 50}}),
         {QRectF(0, 0, 100, 50), QRectF(110, 0, 100, 110), QRectF(0, 60, 100, 50)}, 110},
        {"one column never grows", 1, 14, 100, pieces({{40, 90}, {30, 30}}), {QRectF(0, 0, 100, 40), QRectF(0, 54, 100, 30)}, 84},
        {"zero columns act as one", 0, 14, 100, pieces({{40, 90}, {30, 30}}), {QRectF(0, 0, 100, 40), QRectF(0, 54, 100, 30)}, 84},
        {"more columns than cards", 3, 10, 320, pieces({{40, 40}, {60, 60}}), {QRectF(0, 0, 100, 40), QRectF(110, 0, 100, 60)}, 60},
        {"no cards", 3, 14, 300, {}, {}, 0},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        const Masonry::Arrangement arranged = Masonry(row.columns, row.gap).arrange(row.cards, row.width);
        EXPECT_EQ(arranged.frames, row.frames);
        EXPECT_EQ(arranged.height, row.height);
    }
}

TEST(MasonryLayout, TheIdealPlanReplacesTheMinimumPlan)
{
    const Masonry masonry(2, 10);
    const QList<qreal> minimum{100, 100, 100}, ideal{300, 100, 100};
    // Packed by the minimums, the third card meets a tie at 100 and goes left. The left column
    // ends at 210 and the right at 100; the lone card's ideal is 100 as well, so 110 stays empty.
    const Masonry::Plan least = masonry.plan(minimum, minimum, ideal);
    EXPECT_EQ(least.column, (QList<QList<int>>{{0, 2}, {1}}));
    EXPECT_EQ(least.empty, 110);
    EXPECT_EQ(least.end, 210);
    // Packed by the ideals, the first card counts as 300 and both others go right. They end at
    // 210, and the first card, free to be 100 to 300 high, takes exactly 210, so nothing is empty.
    const Masonry::Plan best = masonry.plan(ideal, minimum, ideal);
    EXPECT_EQ(best.column, (QList<QList<int>>{{0}, {1, 2}}));
    EXPECT_EQ(best.heights, (QList<qreal>{210, 100, 100}));
    EXPECT_EQ(best.empty, 0);
    EXPECT_EQ(best.end, 210);
}

TEST(MasonryLayout, ReusesItsFramesWithinHalfAPointAndForgetsThemWhenInvalidated)
{
    // Both cards share one counter. An arrangement asks a card twice, so two cards make 4 and a
    // lone card makes 2.
    int asked = 0;
    const QList<Measure> cards{piece(100, 300, -1, &asked), piece(100, 100, -1, &asked)};
    Masonry masonry(2, 10);
    EXPECT_EQ(masonry.sizeThatFits(cards, std::nullopt), QSizeF(960, 100)) << "unspecified width";
    EXPECT_EQ(masonry.sizeThatFits(cards, infinite).width(), 960);
    EXPECT_EQ(masonry.sizeThatFits(cards, 210), QSizeF(210, 100)) << "no column is taller than the other";
    asked = 0;
    // The frames kept from the call at 210 are moved to the new origin and not stretched: the card
    // stays 100 wide, not 100.2.
    EXPECT_EQ(masonry.place(cards, QRectF(5, 7, 210.4, 300)).first(), QRectF(5, 7, 100, 100));
    EXPECT_EQ(asked, 0) << "0.4 wider: the cached frames";
    // Here (210.6 - 10) / 2 gives columns of 100.3, so the second starts at 110.3.
    const QList<QRectF> wider = masonry.place(cards, QRectF(0, 0, 210.6, 300));
    EXPECT_EQ(asked, 4) << "0.6 wider: arranged again";
    EXPECT_DOUBLE_EQ(wider.at(1).x(), 110.3);
    asked = 0;
    masonry.place(cards.mid(0, 1), QRectF(0, 0, 210, 300));
    EXPECT_EQ(asked, 2) << "another card count";
    // Neither the width nor the number of cards tells that a card's content changed, so the owner
    // has to drop the frames itself.
    masonry.invalidate();
    asked = 0;
    masonry.place(cards, QRectF(0, 0, 210, 300));
    EXPECT_EQ(asked, 4) << "a card whose rows changed is measured again";
}

TEST(MasonryLayout, TheColumnsLastPlacedStandFirstAmongThePlans)
{
    Masonry masonry(2, 10);
    const QRectF bounds(0, 0, 210, 600);
    // The column of every card: 0 left, 1 right.
    const auto columns = [](const QList<QRectF> &frames) {
        QList<int> list;
        for (const QRectF &frame : frames)
            list.append(frame.x() > 0 ? 1 : 0);
        return list;
    };
    const QList<Measure> even = pieces({{100, 100}, {100, 100}, {100, 100}, {100, 100}});
    // The columns stand at 100 and 90, so the third card goes right to end at 200, and the fourth
    // goes left.
    EXPECT_EQ(columns(masonry.place(pieces({{100, 100}, {90, 90}, {100, 100}, {100, 100}}), bounds)), (QList<int>{0, 1, 1, 0}))
        << "the second card shortest: the third joins it";
    EXPECT_EQ(columns(Masonry(2, 10).arrange(even, 210).frames), (QList<int>{0, 1, 0, 1})) << "packed afresh";
    // This drops the frames but keeps the columns last placed, which the next lines rely on.
    masonry.invalidate();
    // Either plan ends both columns at 210 with nothing empty. On such a tie the placed columns
    // win, so cards do not jump without need.
    EXPECT_EQ(columns(masonry.place(even, bounds)), (QList<int>{0, 1, 1, 0})) << "the columns placed end as evenly: they stay";
    masonry.invalidate();
    // Kept in place, the columns would end at 360 and 210 and leave 150 empty. With the last card
    // on the right they end at 250 and 320 and leave 70, so the move pays.
    EXPECT_EQ(columns(masonry.place(pieces({{250, 250}, {100, 100}, {100, 100}, {100, 100}}), bounds)), (QList<int>{0, 1, 1, 1}))
        << "a plan with less empty space moves the last card";
    masonry.forget();
    masonry.invalidate();
    EXPECT_EQ(columns(masonry.place(even, bounds)), (QList<int>{0, 1, 0, 1})) << "forgotten, packed afresh";
}

TEST(FillLayout, SharesTheRoomLeftAmongThePiecesThatGrow)
{
    // The gap of 6 comes off first. At 176 the growing piece gets 176 - 6 - 20 = 150. At 206 there
    // are 200 to share: one piece stops at its 70 and the other takes 130. An ideal below the
    // minimum, 5 against 10, is raised to the minimum.
    const struct {
        const char *name;
        QList<Measure> pieces;
        std::optional<qreal> height;
        QList<qreal> heights;
    } table[] = {
        {"too little room: the minimums", {piece(50, 60, 100), piece(50, 60, 100)}, 80, {50, 50}},
        {"more than every maximum: the maximums", {piece(50, 60, 100), piece(20, 20, 20)}, 500, {100, 20}},
        {"one grows by all the room", {piece(20, 20, 20), piece(50, 50, 400)}, 176, {20, 150}},
        {"one capped, the other takes the rest", {piece(50, 50, 70), piece(50, 50, 400)}, 206, {70, 130}},
        {"no height: the ideals", {piece(50, 60, 100), piece(10, 5, 10)}, std::nullopt, {60, 10}},
        {"a maximum past 10000 counts as 10000", {piece(10, 10, infinite)}, 20000, {10000}},
    };
    const Fill fill(6);
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fill.heights(row.pieces, 100, row.height), row.heights);
    }
    const QList<Measure> two{piece(20, 20, 20, nullptr, 70), piece(50, 50, 400, nullptr, 90)};
    // With nothing offered, the widest piece gives the width, and the ideals with the gap give 20
    // + 6 + 50 = 76.
    EXPECT_EQ(fill.sizeThatFits(two, std::nullopt, std::nullopt), QSizeF(90, 76));
    EXPECT_EQ(fill.place(two, QRectF(10, 10, 100, 176)), (QList<QRectF>{QRectF(10, 10, 100, 20), QRectF(10, 36, 100, 150)}));
}

TEST(BetweenLayout, TakesTheOfferedHeightWithinItsPieces)
{
    const QList<Measure> forms{piece(0, 100), piece(0, 250)};
    // The offer is held between the smallest ideal, 100, and the largest, 250: 60 becomes 100, 400
    // becomes 250, and 180 stays.
    const struct {
        std::optional<qreal> height;
        qreal taken;
    } table[] = {{180, 180}, {60, 100}, {400, 250}, {std::nullopt, 250}, {0, 100}};
    for (const auto &row : table)
        EXPECT_EQ(Between::sizeThatFits(forms, 300, row.height), QSizeF(300, row.taken)) << row.height.value_or(-1);
    EXPECT_EQ(Between::sizeThatFits({}, std::nullopt, 50), QSizeF(0, 0));
    // A form keeps its own height from the top of the bounds: the last is 250 high in a room of
    // 180.
    EXPECT_EQ(Between::place(forms, QRectF(3, 4, 300, 180)).last(), QRectF(3, 4, 300, 250));
}

TEST(PhotoFillLayout, ShowsWholeRowsAndMovesTheRestOutOfSight)
{
    // The tiles are squares of (300 - 2 * 6) / 3 = 96, and two rows need 2 * 96 + 6 = 198. The
    // seventh photo would open a third row, so it is put 4000 below the bounds.
    const PhotoFill grid(3, 6);
    const QList<QRectF> frames = grid.place(7, QRectF(0, 0, 300, 198));
    ASSERT_EQ(frames.size(), 7);
    EXPECT_EQ(frames.at(0), QRectF(0, 0, 96, 96));
    EXPECT_EQ(frames.at(5), QRectF(204, 102, 96, 96));
    EXPECT_EQ(frames.at(6).top(), 198 + 4000);

    // No width is offered, so 300 is the layout's own default. The tile sides follow from it: (300
    // - 18) / 4 = 70.5 and (300 - 24) / 5 = 55.2. A height of 0 still asks for one row, and an
    // offer of 150 is taken as it is.
    const struct {
        int columns, photos;
        std::optional<qreal> height;
        QSizeF size;
    } table[] = {
        {3, 7, std::nullopt, QSizeF(300, 3 * 96 + 2 * 6)},
        {4, 13, infinite, QSizeF(300, 3 * 70.5 + 2 * 6)},
        {5, 13, infinite, QSizeF(300, 2 * 55.2 + 6)},
        {3, 2, 0, QSizeF(300, 96)},
        {3, 7, 150, QSizeF(300, 150)},
    };
    for (const auto &row : table)
        EXPECT_EQ(PhotoFill(row.columns, 6).sizeThatFits(row.photos, std::nullopt, row.height), row.size) << row.columns << " " << row.photos;
    EXPECT_EQ(grid.place(2, QRectF(0, 0, 300, 10)).size(), 2) << "too low for a row still shows one";
    // The one row left is cut to the room: 96 wide but 10 high.
    EXPECT_EQ(grid.place(2, QRectF(0, 0, 300, 10)).at(1), QRectF(102, 0, 96, 10));
}

TEST(HomeLayoutWidgets, PlaceWidgetsByTheirSizeHints)
{
    QWidget card;
    // The layout belongs to the card, and widgets added to it become the card's children, so the
    // card on the stack deletes them.
    auto *rows = new FillLayout(6, &card);
    auto *fixed = new QWidget;
    fixed->setFixedHeight(20);
    auto *growing = new QWidget;
    growing->setMinimumHeight(50);
    growing->setMaximumHeight(400);
    rows->addWidget(fixed);
    rows->addWidget(growing);
    card.resize(100, 176);
    // The card is not shown, so the layout is run by hand instead of waiting for Qt to activate
    // it.
    rows->setGeometry(QRect(0, 0, 100, 176));
    EXPECT_EQ(fixed->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(growing->geometry(), QRect(0, 26, 100, 150)) << "the room left goes to the piece that grows";

    QWidget photos;
    auto *grid = new PhotoFillLayout(3, 6, &photos);
    QList<QWidget *> tiles;
    for (int k = 0; k < 7; ++k) {
        tiles.append(new QWidget);
        grid->addWidget(tiles.last());
    }
    EXPECT_EQ(grid->heightForWidth(300), 3 * 96 + 2 * 6);
    grid->setGeometry(QRect(0, 0, 300, 198));
    // The fifth tile stands in the second row and second column, both 96 + 6 = 102 in.
    EXPECT_EQ(tiles.at(4)->geometry(), QRect(102, 102, 96, 96));
    EXPECT_EQ(tiles.at(6)->y(), 198 + 4000);
}

} // namespace QUILLORY_UNITY_ID
