// The Alerts card on a small index at 10:00 UTC on Wednesday 12 March 2025: the model's alerts
// as rows with their own clear, the notes, the range of row counts and clearing.
#include "Model/AlertList.h"
#include "RowCardFixture.h"

#include "Views/Home/AlertsCard.h"

namespace QUILLORY_UNITY_ID {

using ModelFixture::reminder;
using RowCardFixture::describe;
using RowCardFixture::utc;

namespace {

// The key is passed twice and so is also the title a row shows, as in "Invoice | Dana | 8:15 AM",
// where Dana is the snippet.
Item unread(Source source, const QString &key, const QString &snippet, Date modified)
{
    Item item = ItemFactory::item(source, key, key);
    item.snippet = snippet;
    item.unread = true;
    item.modified = modified;
    return item;
}

// That many unread messages, the newest first.
QList<Item> messages(int count)
{
    QList<Item> items;
    // M1 is from 9:50 and each further one is a minute older, so M15 is from 9:36. Counts above 51
    // would give a negative minute.
    for (int k = 0; k < count; ++k)
        items.append(unread(Source::messages, QStringLiteral("M") + QString::number(k + 1), QStringLiteral("Hi"), utc(3, 12, 9, 50 - k)));
    return items;
}

class AlertsCardTest : public RowCardFixture::Test {};

} // namespace

TEST_F(AlertsCardTest, RowsNotesAndTheRangeFollowTheCount)
{
    // rows is the room given to the card and shownRows the alerts expected in it. A note appears
    // only if a row is left over, and the footer counts what did not fit: 15 alerts in 12 rows
    // leave "3 more". upper is one row more than the alerts, kept between 5 and 12, so 7 gives 8,
    // 3 gives 5 and 15 gives 12.
    const struct {
        const char *what;
        int count;
        int rows;
        int shownRows;
        std::optional<QString> note;
        std::optional<QString> footer;
        int upper;
    } cases[] = {
        {"no alerts", 0, 5, 0, QStringLiteral("All clear."), std::nullopt, 5},
        {"three", 3, 5, 3, QStringLiteral("Nothing else needs you."), std::nullopt, 5},
        {"seven in a tall cell", 7, 8, 7, QStringLiteral("Nothing else needs you."), std::nullopt, 8},
        {"seven in five rows", 7, 5, 5, std::nullopt, QStringLiteral("2 more"), 8},
        {"exactly as many rows as alerts", 5, 5, 5, std::nullopt, std::nullopt, 6},
        {"ten", 10, 11, 10, QStringLiteral("Nothing else needs you."), std::nullopt, 11},
        {"fifteen", 15, 12, 12, std::nullopt, QStringLiteral("3 more"), 12},
    };
    for (const auto &c : cases) {
        start(messages(c.count), {Source::messages});
        const AlertsCard card = RowCardFixture::alertsCard(*model);
        // The card holds the whole list; only pieces() cuts it to the rows. A wrong size here
        // would make the checks below meaningless.
        ASSERT_EQ(card.alerts().size(), c.count) << c.what;
        const QList<CardPiece> pieces = card.pieces(c.rows);
        const auto rows = std::count_if(pieces.cbegin(), pieces.cend(), [](const CardPiece &piece) { return std::holds_alternative<HomeRow>(piece); });
        EXPECT_EQ(rows, c.shownRows) << c.what;
        // The note is the last piece when there is one. Otherwise the last piece must be an alert
        // row, which shows that no empty note was added.
        if (c.note)
            EXPECT_EQ(describe(pieces.last()), QStringLiteral("note: ") + *c.note) << c.what;
        else
            EXPECT_TRUE(std::holds_alternative<HomeRow>(pieces.last())) << c.what;
        EXPECT_EQ(card.footer(c.rows), c.footer) << c.what;
        EXPECT_EQ(card.lines().lower, 5) << c.what;
        EXPECT_EQ(card.lines().upper, c.upper) << c.what;
    }
}

TEST_F(AlertsCardTest, EachKindReadsItsLineAndTime)
{
    Item call = ItemFactory::item(Source::calls, QStringLiteral("ana"), QStringLiteral("Ana"));
    call.kind = QStringLiteral("missed");
    call.modified = utc(3, 12, 7);
    start({reminder(QStringLiteral("Pay rent"), utc(3, 11), true), unread(Source::mail, QStringLiteral("Invoice"), QStringLiteral("Dana"), utc(3, 12, 8, 15)),
           unread(Source::mail, QStringLiteral("Old thread"), QStringLiteral("Eli"), utc(3, 11, 18)), call});
    const AlertsCard card = RowCardFixture::alertsCard(*model);
    // Rows do not follow one order of time: the call missed at 7:00 today stands below mail from
    // yesterday evening. Within mail, the newer comes first. Four alerts in five rows leave room
    // for the note.
    EXPECT_EQ(describe(card.pieces(5)),
              (QStringList{"row: Pay rent | Overdue · Yesterday (red) | ", "row: Invoice | Dana | 8:15 AM", "row: Old thread | Eli | Yesterday",
                           "row: Ana | Missed call (red) | 7:00 AM", "note: Nothing else needs you."}));
    const HomeRow first = std::get<HomeRow>(card.pieces(5).first());
    // The id joins the kind of alert, the source and the item's key.
    EXPECT_EQ(first.id, QStringLiteral("overdue:reminders:Pay rent"));
    EXPECT_TRUE(first.clear) << "every alert row clears";
    EXPECT_EQ(std::get<HomeRow::Icon>(first.lead).bundleID, bundleID(Source::reminders));
}

TEST_F(AlertsCardTest, ClearingOneTakesOnlyItAndClearAllTakesThoseNotShownToo)
{
    start(messages(7), {Source::messages});
    const AlertsCard card = RowCardFixture::alertsCard(*model);
    const HomeRow second = std::get<HomeRow>(card.pieces(5).at(1));
    second.clear();
    // A card keeps the list it was made with, so a new one is needed to see the change. The old
    // one still serves below to tell which alert was third.
    const AlertsCard after = RowCardFixture::alertsCard(*model);
    ASSERT_EQ(after.alerts().size(), 6);
    for (const Alert &alert : after.alerts())
        EXPECT_NE(alert.id, second.id);
    EXPECT_EQ(std::get<HomeRow>(after.pieces(5).at(1)).id, std::get<HomeRow>(card.pieces(5).at(2)).id) << "the next one moves up";

    // Takes no row count: it empties the model's list, however many rows a card happens to draw.
    after.clearAll();
    EXPECT_TRUE(model->alerts().alerts().isEmpty()) << "also the two no row showed";
    EXPECT_EQ(describe(RowCardFixture::alertsCard(*model).pieces(5)), QStringList{"note: All clear."});
}

} // namespace QUILLORY_UNITY_ID
