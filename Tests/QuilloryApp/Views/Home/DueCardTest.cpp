// The Due card on a small index at 10:00 UTC on Wednesday 12 March 2025: today's reminders,
// overdue ones among them, then the coming week's while room is left, and the footer's two counts.
#include "RowCardFixture.h"

#include "Views/Home/DueCard.h"

namespace QUILLORY_UNITY_ID {

using ModelFixture::reminder;
using RowCardFixture::describe;
using RowCardFixture::utc;

namespace {

// List and note end up joined in the row's second part, as in "Home · Before noon"; with no note
// the list stands alone.
Item listed(Item item, const QString &list, const QString &note = QString())
{
    item.container = list;
    item.snippet = note;
    return item;
}

// Without a date it belongs to no day, so it never gets a row in these cases and shows up just in
// the footer's "with no date".
Item undated(const QString &key)
{
    return ItemFactory::item(Source::reminders, key, key);
}

// One an hour from 11:00, which is after the test's 10:00, so none of them is late: R1 is at 11:00
// and R5 at 15:00.
QList<Item> dueToday(int count)
{
    QList<Item> items;
    for (int k = 0; k < count; ++k)
        items.append(reminder(QStringLiteral("R") + QString::number(k + 1), utc(3, 12, 11 + k)));
    return items;
}

class DueCardTest : public RowCardFixture::Test {};

} // namespace

// Each case gives the index, the connected sources and a number of rows, then the pieces and the
// footer that must come out. The pieces are written as "row: title | list and note | when", with
// "(red)" for an overdue one.
TEST_F(DueCardTest, ListsTodayThenTheWeekAndCountsWhatIsLeftOut)
{
    const struct {
        const char *what;
        QList<Item> items;
        QSet<Source> connected;
        int rows;
        QStringList pieces;
        std::optional<QString> footer;
        // The most rows the card would use. It does not fall below 5, even when there is just a
        // note to show, and grows with the reminders: eight today give 8.
        int upper;
    } cases[] = {
        {"Reminders not connected: the note alone", {}, {}, 5, {"note: Reminders is not connected. [Connect]"}, std::nullopt, 5},
        {"nothing today, three tomorrow",
         {listed(reminder(QStringLiteral("Call mum"), utc(3, 13, 9)), QStringLiteral("Home"), QStringLiteral("Before noon")),
          listed(reminder(QStringLiteral("Bins"), utc(3, 13), true), QStringLiteral("Home")), reminder(QStringLiteral("Send deck"), utc(3, 13, 15))},
         {Source::reminders},
         5,
         {"note: Nothing due today.", "row: Bins | Home | Tomorrow", "row: Call mum | Home · Before noon | Tomorrow 9:00 AM",
          "row: Send deck |  | Tomorrow 3:00 PM"},
         std::nullopt,
         5},
        {"eight today in five rows and two without a date",
         dueToday(8) + QList<Item>{undated(QStringLiteral("Someday")), undated(QStringLiteral("Maybe"))},
         {Source::reminders},
         5,
         {"row: R1 |  | 11:00 AM", "row: R2 |  | 12:00 PM", "row: R3 |  | 1:00 PM", "row: R4 |  | 2:00 PM", "row: R5 |  | 3:00 PM"},
         QStringLiteral("3 more · 2 with no date"),
         8},
        {"today's all fit and four have no date",
         dueToday(2) + QList<Item>{undated(QStringLiteral("A")), undated(QStringLiteral("B")), undated(QStringLiteral("C")), undated(QStringLiteral("D"))},
         {Source::reminders},
         5,
         {"row: R1 |  | 11:00 AM", "row: R2 |  | 12:00 PM"},
         QStringLiteral("4 with no date"),
         5},
        {"overdue ones in red",
         {reminder(QStringLiteral("Taxes"), utc(3, 11), true), reminder(QStringLiteral("Standup notes"), utc(3, 12, 9)),
          reminder(QStringLiteral("Today, later"), utc(3, 12, 15)), reminder(QStringLiteral("Today, any time"), utc(3, 12), true)},
         {Source::reminders},
         5,
         {"row: Taxes |  | Yesterday (red)", "row: Today, any time |  | Today", "row: Standup notes |  | 9:00 AM (red)",
          "row: Today, later |  | 3:00 PM"},
         std::nullopt,
         5},
    };
    for (const auto &c : cases) {
        // The card is built from the model that start has just set up, so the order of these two
        // lines matters.
        start(c.items, c.connected);
        const DueCard card = RowCardFixture::dueCard(*model);
        EXPECT_EQ(describe(card.pieces(c.rows)), c.pieces) << c.what;
        // Asked with the same row count as the pieces, since the first number depends on it: eight
        // today in five rows leave "3 more", while the undated ones are counted whatever the room.
        EXPECT_EQ(card.footer(c.rows), c.footer) << c.what;
        EXPECT_EQ(card.lines().lower, 5) << c.what;
        EXPECT_EQ(card.lines().upper, c.upper) << c.what;
    }
}

// Today's reminders come first, and the week fills what is left. With four rows and two due today,
// the next two days get one row each.
TEST_F(DueCardTest, RoomLeftGoesToTheWeekAndTwelveIsTheMost)
{
    QList<Item> items = dueToday(2);
    // Eight days in a row from tomorrow, one more than the coming week holds, so that the last one
    // tests its end.
    for (int day = 13; day <= 20; ++day)
        items.append(reminder(QStringLiteral("D") + QString::number(day), utc(3, day, 9)));
    start(items, {Source::reminders});
    const DueCard card = RowCardFixture::dueCard(*model);
    EXPECT_EQ(card.lines().upper, 9) << "two today and seven in the coming week; the eighth day is not read";
    EXPECT_EQ(describe(card.pieces(4)),
              (QStringList{"row: R1 |  | 11:00 AM", "row: R2 |  | 12:00 PM", "row: D13 |  | Tomorrow 9:00 AM", "row: D14 |  | Friday 9:00 AM"}));
    EXPECT_EQ(card.footer(4), std::nullopt) << "the week's reminders that do not fit are not counted";
    // A piece may also be a note; std::get throws in that case, so this line checks as well that
    // the list opens with a row.
    const HomeRow first = std::get<HomeRow>(card.pieces(4).first());
    EXPECT_EQ(first.id, QStringLiteral("reminders:R1"));
    EXPECT_TRUE(std::holds_alternative<HomeRow::Ring>(first.lead));

    // A busy day alone can fill the card: the upper end stops at 12, and the footer speaks for the
    // rest.
    start(dueToday(14), {Source::reminders});
    EXPECT_EQ(RowCardFixture::dueCard(*model).lines().upper, 12);
    EXPECT_EQ(RowCardFixture::dueCard(*model).footer(12), QStringLiteral("2 more"));
}

} // namespace QUILLORY_UNITY_ID
