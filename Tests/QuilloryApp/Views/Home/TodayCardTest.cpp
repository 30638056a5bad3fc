// The Today card on a small index at 10:00 UTC on Wednesday 12 March 2025: what is left of
// today, the next-up block, the coming week's events while room is left, each event once.
#include "RowCardFixture.h"

#include "Views/Home/TodayCard.h"

namespace QUILLORY_UNITY_ID {

using ModelFixture::event;
using RowCardFixture::describe;
using RowCardFixture::utc;

namespace {

// Takes the item by value and returns the copy, so it can wrap an event() call inside the table.
// Both fields are overwritten: leaving the container out sets it to an empty string.
Item with(Item item, const QString &snippet, const QString &container = QString())
{
    item.snippet = snippet;
    item.container = container;
    return item;
}

Item contact(const QString &key, const QString &name, const QString &handle)
{
    Item item = ItemFactory::item(Source::contacts, key, name);
    item.handles = {handle};
    return item;
}

class TodayCardTest : public RowCardFixture::Test {};

} // namespace

TEST_F(TodayCardTest, ListsWhatIsLeftTheNextUpBlockAndTheWeek)
{
    // Sync gives no length, so the case needs event()'s default to run past 10:00. The table
    // brackets that default: Review from 9:30 is still on at 10:00, while Breakfast from 8:00 is
    // over.
    Item sync = event(QStringLiteral("Sync"), utc(3, 12, 9, 45));
    sync.handles = {QStringLiteral("ana@example.com"), QStringLiteral("bo@example.com")};
    QList<Item> nine;
    // The starts run from 9:00 to 9:40 in steps of five minutes and each talk lasts three hours,
    // so all nine are in progress at 10:00 and none can be the next-up event.
    for (int k = 0; k < 9; ++k)
        nine.append(event(QStringLiteral("Talk ") + QString::number(k + 1), utc(3, 12, 9, k * 5), 3));
    // Wrap is the one event still to start, so it goes to the block, six hours ahead, and the nine
    // talks are what is left for the rows.
    nine.append(event(QStringLiteral("Wrap"), utc(3, 12, 16)));

    // The field rows is the room handed to both pieces() and footer(); lines is the range the card
    // itself asks for. The cases with a next-up block expect a lower end of 3 and those without
    // one 5. The upper end passes the lower only for the nine talks, where four rows of nine leave
    // "5 more" for the footer.
    const struct {
        const char *what;
        QList<Item> items;
        QSet<Source> connected;
        int rows;
        QStringList pieces;
        std::optional<QString> footer;
        CardBody::Lines lines;
    } cases[] = {
        {"Calendar not connected: the note alone", {}, {}, 5, {"note: Calendar is not connected. [Connect]"}, std::nullopt, {5, 5}},
        {"an ended event leaves nothing", {event(QStringLiteral("Breakfast"), utc(3, 12, 8))}, {Source::calendar}, 5, {"note: Nothing left today."}, std::nullopt, {5, 5}},
        {"nothing left today, all-day events later: the note, then those days",
         {event(QStringLiteral("Holiday"), utc(3, 13), 24, true), event(QStringLiteral("Fair"), utc(3, 14), 24, true)},
         {Source::calendar},
         5,
         {"note: Nothing left today.", "row: Holiday | All day | Tomorrow", "row: Fair | All day | Friday"},
         std::nullopt,
         {5, 5}},
        {"the next event today shows in the block only",
         {with(event(QStringLiteral("Standup"), utc(3, 12, 11)), QStringLiteral("Room 4")), event(QStringLiteral("Lunch"), utc(3, 12, 12, 30))},
         {Source::calendar},
         3,
         {"next: Next up · in 1 h | Standup | Today 11:00 AM · Room 4", "row: Lunch |  | 12:30 PM"},
         std::nullopt,
         {3, 3}},
        {"the next event tomorrow is listed again among tomorrow's",
         {with(event(QStringLiteral("Flight"), utc(3, 13, 9)), QStringLiteral("BER"))},
         {Source::calendar},
         3,
         {"next: Next up · in 23 h | Flight | Tomorrow 9:00 AM · BER", "row: Flight | 9:00 AM · BER | Tomorrow"},
         std::nullopt,
         {3, 3}},
        {"an event in progress reads Now in red; the block shows the following one",
         {event(QStringLiteral("Review"), utc(3, 12, 9, 30)), event(QStringLiteral("Call"), utc(3, 12, 10, 25))},
         {Source::calendar},
         3,
         {"next: Next up · in 25 min | Call | Today 10:25 AM", "row: Review |  | Now (red)"},
         std::nullopt,
         {3, 3}},
        {"an all-day event stays all day; the calendar stands in for a place",
         {with(event(QStringLiteral("Offsite"), utc(3, 12), 24, true), QString(), QStringLiteral("Work"))},
         {Source::calendar},
         5,
         {"row: Offsite | Work | All day"},
         std::nullopt,
         {5, 5}},
        {"nine left in four rows",
         nine,
         {Source::calendar},
         4,
         {"next: Next up · in 6 h | Wrap | Today 4:00 PM", "row: Talk 1 |  | Now (red)", "row: Talk 2 |  | Now (red)", "row: Talk 3 |  | Now (red)",
          "row: Talk 4 |  | Now (red)"},
         QStringLiteral("5 more"),
         {3, 9}},
        {"attendees without a place",
         {sync, contact(QStringLiteral("ana"), QStringLiteral("Ana Ruiz"), QStringLiteral("ana@example.com")),
          contact(QStringLiteral("bo"), QStringLiteral("Bo Chen"), QStringLiteral("bo@example.com"))},
         {Source::calendar},
         5,
         {"row: Sync | with Ana Ruiz, Bo Chen | Now (red)"},
         std::nullopt,
         {5, 5}},
        {"a three-day event is listed once, on its first day",
         {event(QStringLiteral("Trip"), utc(3, 13), 72, true)},
         {Source::calendar},
         5,
         {"note: Nothing left today.", "row: Trip | All day | Tomorrow"},
         std::nullopt,
         {5, 5}},
        {"an event past midnight is listed today only",
         {event(QStringLiteral("Night shift"), utc(3, 12, 9), 18)},
         {Source::calendar},
         5,
         {"row: Night shift |  | Now (red)"},
         std::nullopt,
         {5, 5}},
    };
    // The model is filled by start() before the card is made from it, so each case sees its own
    // items only. The failure texts carry c.what, since the line number is the same for every
    // case.
    for (const auto &c : cases) {
        start(c.items, c.connected);
        const TodayCard card = RowCardFixture::todayCard(*model);
        // Each piece is flattened to one string with its kind in front, so a single comparison
        // covers the order, the texts and the red mark.
        EXPECT_EQ(describe(card.pieces(c.rows)), c.pieces) << c.what;
        EXPECT_EQ(card.footer(c.rows), c.footer) << c.what;
        // The range is asked for without a row count, so it must come out the same however much
        // room the case gives.
        EXPECT_EQ(card.lines().lower, c.lines.lower) << c.what;
        EXPECT_EQ(card.lines().upper, c.lines.upper) << c.what;
    }
}

TEST_F(TodayCardTest, RoomLeftGoesToLaterDaysAndTheFooterCountsTodayOnly)
{
    // Both run for two hours, to 11:00 and 11:30, so they are in progress at 10:00 and count as
    // today's rows. With nothing but all-day events after them, no next-up block is expected.
    QList<Item> items{event(QStringLiteral("Now 1"), utc(3, 12, 9), 2), event(QStringLiteral("Now 2"), utc(3, 12, 9, 30), 2)};
    // The 13th to the 19th are the seven days after today, with one all-day event each; the 20th,
    // added below, is the first day outside the week.
    for (int day = 13; day <= 19; ++day)
        items.append(event(QStringLiteral("Day ") + QString::number(day), utc(3, day), 24, true));
    items.append(event(QStringLiteral("Too far"), utc(3, 20), 24, true));
    start(items, {Source::calendar});
    const TodayCard card = RowCardFixture::todayCard(*model);
    EXPECT_EQ(card.lines().upper, 9) << "two today and seven in the coming week; the eighth day is not read";
    // Today's two rows come first and the three places left go to the nearest days, so the 16th to
    // the 19th are dropped.
    EXPECT_EQ(describe(card.pieces(5)),
              (QStringList{"row: Now 1 |  | Now (red)", "row: Now 2 |  | Now (red)", "row: Day 13 | All day | Tomorrow",
                           "row: Day 14 | All day | Friday", "row: Day 15 | All day | Saturday"}));
    EXPECT_EQ(card.footer(5), std::nullopt) << "later days that do not fit are not counted";
    // More room than there are events adds no filler: twelve places still give nine pieces.
    EXPECT_EQ(card.pieces(12).size(), 9);

    // std::get throws when the piece is not a row or its lead is not a bar, so this may only be
    // given the index of an event's row, not of a note or a next-up block.
    const auto bar = [](const CardPiece &piece) { return std::get<HomeRow::Bar>(std::get<HomeRow>(piece).lead); };
    EXPECT_EQ(bar(card.pieces(5).at(0)).opacity, 1) << "today's rows in full colour";
    // Index 2 is Day 13, the first row after today's two.
    EXPECT_EQ(bar(card.pieces(5).at(2)).opacity, 0.45) << "later rows faded";
    EXPECT_EQ(std::get<HomeRow>(card.pieces(5).at(0)).id, QStringLiteral("calendar:Now 1"));
}

TEST_F(TodayCardTest, TwelveRowsAtMost)
{
    // The events start from 9:00 to 9:14 and last two hours, so all fifteen are running at 10:00
    // and compete for rows.
    QList<Item> items;
    for (int k = 0; k < 15; ++k)
        items.append(event(QStringLiteral("E") + QString::number(k), utc(3, 12, 9, k), 2));
    start(items, {Source::calendar});
    const TodayCard card = RowCardFixture::todayCard(*model);
    // The upper end stops at twelve although fifteen events are left, and the footer accounts for
    // the other three.
    EXPECT_EQ(card.lines().upper, 12);
    EXPECT_EQ(card.footer(12), QStringLiteral("3 more"));
}

} // namespace QUILLORY_UNITY_ID
