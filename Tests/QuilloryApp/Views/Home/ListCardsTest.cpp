// The Today, Due and Alerts cards as Home builds them, offscreen: their pieces show in the card
// frame, the Today card follows the model's clock, and "Clear all" clears.
#include "Model/AlertList.h"
#include "RowCardFixture.h"

#include "Model/Navigation.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/ListBody.h"
#include "Views/Home/NextBlockView.h"
#include "Views/Parts/CardNote.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Rows/HomeRowPainter.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/RowParts.h"

#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace QUILLORY_UNITY_ID {

using ModelFixture::event;
using ModelFixture::reminder;
using RowCardFixture::utc;

namespace {

// Each test starts the fixture's model and builds its card through HomeCards::make, so what is
// checked is the frame and its body together rather than a card object alone.
class ListCardsTest : public RowCardFixture::Test {
protected:
    // The frame is sized to the height it gives for a width of 360 and shown before it is
    // returned, so a test can read its rows at once. It dereferences the model, so start() must
    // have run first. The caller owns the frame.
    std::unique_ptr<HomeCard> card(HomeCardID id)
    {
        std::unique_ptr<HomeCard> frame(HomeCards::make(id, ModelParts::home(*model).cards, 360));
        frame->resize(360, frame->heightForWidth(360));
        frame->show();
        return frame;
    }

    // Gives one line a row, such as "Lunch | 12:30 PM". Rows are taken whatever their visible flag
    // says, so the size of this list counts the rows the card holds, not those proven to lie
    // inside it.
    static QStringList titles(const HomeCard &frame)
    {
        QStringList shown;
        for (const RowCardFixture::ShownRow &row : RowCardFixture::shownRows(frame))
            shown.append(row.row.title + QStringLiteral(" | ") + row.row.trail);
        return shown;
    }
};

// As many rows as it is told, whatever count it is asked for; its line range never changes.
class ToldRows final : public ListedCard {
public:
    explicit ToldRows(int count) : count(count) {}

    // Both ends are 2, so the range stays the same when the told count changes, and a difference
    // in height can only come from the pieces.
    CardBody::Lines lines() const override { return {2, 2}; }
    QList<CardPiece> pieces(int) const override
    {
        QList<CardPiece> rows;
        for (int k = 0; k < count; ++k) {
            HomeRow row;
            // The position serves as the id, which keeps the rows of one read distinct and gives a
            // row the same id in the next read.
            row.id = QString::number(k);
            row.lead = HomeRow::Symbol{QStringLiteral("star"), false};
            rows.append(row);
        }
        return rows;
    }

private:
    int count;
};

// One to three rows of stars, where three rows take as many as it is told.
class ToldThird final : public ListedCard {
public:
    explicit ToldThird(int third) : third(third) {}

    CardBody::Lines lines() const override { return {1, 3}; }
    // Only a request for three rows looks at the told number. Moving it from 3 to 4 therefore
    // changes the tallest form, while a request for two rows still gives the same two stars.
    QList<CardPiece> pieces(int rows) const override { return ToldRows(rows == 3 ? third : rows).pieces(rows); }

private:
    int third;
};

} // namespace

TEST_F(ListCardsTest, TheBodyMeasuresTheModelAsLastRead)
{
    start({});
    int told = 2;
    // The body gets a function that makes the card, not a card. It captures the count by
    // reference, so a later read sees the new value; the count must outlive the body.
    ListBody body(ModelParts::rows(*model), [&told] { return std::make_unique<ToldRows>(told); });
    std::unique_ptr<QWidget> content(body.build(2));
    // Rows are measured in whole pixels, so the height is rounded up for each row before it is
    // multiplied. Rounding the sum instead could come out a pixel short.
    const qreal row = std::ceil(HomeRowPainter::rowHeight());
    EXPECT_EQ(body.height(2, 360), 2 * row + ListBody::spacing);

    // Changing the count does nothing by itself; the body reads again when the clock moves on. One
    // row then measures just its own height, as the gap counts only between rows.
    told = 1;
    pass(15);
    EXPECT_EQ(body.height(2, 360), row) << "read again on the tick, one row shorter";
    EXPECT_EQ(body.height(2, 200), row);
}

// The content takes a later read in place when the rows it shows measure as before; the frame
// then measures its other row counts anew.
TEST_F(ListCardsTest, AReadTakenInPlaceIsMeasuredAnewByTheFrame)
{
    start({});
    int third = 3;
    HomeCard frame(model->navigation(), {QStringLiteral("Due")},
                   std::make_unique<ListBody>(ModelParts::rows(*model), [&third] { return std::make_unique<ToldThird>(third); }));
    // This is what one more row costs: its own height and the gap above it.
    const qreal row = std::ceil(HomeRowPainter::rowHeight()) + ListBody::spacing;
    const qreal tallest = frame.measure(360, std::nullopt).height();
    // The tallest form holds three rows, so taking one row and its gap away leaves room for
    // exactly two.
    frame.resize(360, int(std::ceil(tallest - row)));
    frame.show();
    ASSERT_EQ(frame.rows(), 2);
    // The content is taken to be the frame's last direct child. Its address is kept so that a
    // rebuilt content would show up as a different widget further down.
    const QWidget *shown = frame.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).constLast();

    // The two rows on show are the same as before, while the three-row form now has four rows. The
    // content can stay, but a height remembered for three rows would be stale.
    third = 4;
    pass(15);
    spin();
    EXPECT_EQ(frame.rows(), 2);
    EXPECT_EQ(frame.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).constLast(), shown) << "taken in place";
    // Four stars stand where three stood, so the unbounded height grows by one row and one gap,
    // even though the frame still shows two rows.
    EXPECT_EQ(frame.measure(360, std::nullopt).height(), tallest + row);
}

TEST_F(ListCardsTest, TodayShowsTheBlockAndRowsAndFollowsTheClock)
{
    // At 10:00 the 9:30 review is under way, the 10:25 call is the next to start and lunch comes
    // later. The call goes into the block, so it is missing from the rows below.
    start({event(QStringLiteral("Review"), utc(3, 12, 9, 30)), event(QStringLiteral("Call"), utc(3, 12, 10, 25)),
           event(QStringLiteral("Lunch"), utc(3, 12, 12, 30))},
          {Source::calendar});
    auto today = card(HomeCardID::today);
    EXPECT_EQ(today->head().go, Pane{Pane::Kind::today});
    auto *block = today->findChild<NextBlockView *>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->block().line, QStringLiteral("Next up · in 25 min"));
    EXPECT_EQ(block->toolTip(), QStringLiteral("Open Calendar"));
    EXPECT_EQ(titles(*today), (QStringList{"Review | Now", "Lunch | 12:30 PM"}));

    // It is now 10:01, so only the text of the block changes. The equal pointer shows that the
    // block was updated and not replaced.
    pass(60);
    EXPECT_EQ(today->findChild<NextBlockView *>(), block) << "a minute on, the same block";
    EXPECT_EQ(block->block().line, QStringLiteral("Next up · in 24 min"));

    // Half an hour more makes it 10:31. The call began six minutes ago and becomes the row marked
    // "Now", and lunch moves from the rows into the block.
    pass(30 * 60);
    spin();
    // The block is looked up again because the rows have changed and the content may have been
    // built anew; the earlier pointer must not be relied on here.
    block = today->findChild<NextBlockView *>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->block().title, QStringLiteral("Lunch"));
    EXPECT_EQ(titles(*today), (QStringList{"Call | Now"})) << "Review is over, Call is on";
}

TEST_F(ListCardsTest, DueShowsItsRowsAndBothCountsInTheFooter)
{
    QList<Item> items;
    // Eight reminders, R1 to R8, fall on the hours from 11:00 to 18:00 of the same day, all after
    // the fixture's 10:00.
    for (int k = 0; k < 8; ++k)
        items.append(reminder(QStringLiteral("R") + QString::number(k + 1), utc(3, 12, 11 + k)));
    // These two have no date. They get no row at any height and appear only as the footer's second
    // count.
    items.append(ItemFactory::item(Source::reminders, QStringLiteral("someday"), QStringLiteral("Someday")));
    items.append(ItemFactory::item(Source::reminders, QStringLiteral("maybe"), QStringLiteral("Maybe")));
    start(items, {Source::reminders});
    auto due = card(HomeCardID::due);
    // With the height for five rows, 8 - 5 = 3 dated reminders stay below, which is the footer's
    // first count.
    due->resize(360, int(due->formHeight(5, 360)));
    EXPECT_EQ(due->rows(), 5);
    EXPECT_EQ(titles(*due).size(), 5);
    EXPECT_EQ(due->footerText(), QStringLiteral("3 more · 2 with no date"));
    // Once all eight fit, the first count is dropped rather than shown as zero, and the undated
    // count stands alone.
    due->resize(360, int(due->formHeight(8, 360)));
    EXPECT_EQ(titles(*due).size(), 8);
    EXPECT_EQ(due->footerText(), QStringLiteral("2 with no date"));
    EXPECT_EQ(due->head().go, Pane::app(Source::reminders));

    // With no app connected, a note and its connect button take the place of the rows, and the
    // footer is absent, not an empty string.
    start({}, {});
    auto off = card(HomeCardID::due);
    ASSERT_NE(off->findChild<CardNote *>(), nullptr);
    EXPECT_NE(off->findChild<QToolButton *>(QStringLiteral("connectButton")), nullptr);
    EXPECT_EQ(off->footerText(), std::nullopt);
}

TEST_F(ListCardsTest, AlertsClearAllFromTheHeader)
{
    QList<Item> items;
    for (int k = 0; k < 3; ++k) {
        Item message = ItemFactory::item(Source::messages, QStringLiteral("M") + QString::number(k), QStringLiteral("M") + QString::number(k));
        // The messages are unread and dated a minute apart from 9:00, so each of the three gives
        // an alert.
        message.unread = true;
        message.modified = utc(3, 12, 9, k);
        items.append(message);
    }
    start(items, {Source::messages});
    auto alerts = card(HomeCardID::alerts);
    EXPECT_EQ(titles(*alerts).size(), 3);
    ASSERT_TRUE(alerts->head().action);
    EXPECT_EQ(alerts->head().action->label, QStringLiteral("Clear all"));
    // The button is found by its object name, so renaming it in the frame breaks this lookup and
    // not the build.
    QToolButton *clearAll = alerts->findChild<QToolButton *>(QStringLiteral("cardAction"));
    ASSERT_NE(clearAll, nullptr);
    clearAll->click();
    // The model's own list is checked straight after the click, without a turn of the event loop,
    // so clearing has to happen within the click.
    EXPECT_TRUE(model->alerts().alerts().isEmpty());

    // A second card is built on the emptied list, which shows the cleared state without depending
    // on how the first frame refreshes.
    auto cleared = card(HomeCardID::alerts);
    EXPECT_FALSE(cleared->head().action) << "nothing to clear";
    EXPECT_TRUE(titles(*cleared).isEmpty());
    ASSERT_NE(cleared->findChild<QLabel *>(QStringLiteral("noteText")), nullptr);
    EXPECT_EQ(cleared->findChild<QLabel *>(QStringLiteral("noteText"))->text(), QStringLiteral("All clear."));
}

} // namespace QUILLORY_UNITY_ID
