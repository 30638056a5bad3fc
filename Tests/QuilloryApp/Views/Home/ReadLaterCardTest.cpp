// The Read later card: the reading list's order, its notes and row counts, the highlight, and
// the card in its frame.
#include "RowCardFixture.h"

#include "Model/HomeCardID.h"
#include "Views/Home/HighlightBlock.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/ReadLaterCard.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Main/ModelParts.h"

namespace QUILLORY_UNITY_ID {

using RowCardFixture::utc;

namespace {

// The kind "reading" is what puts a Safari item on the list. The key doubles as the title, and ids
// come out as "safari:" and the key, which the order checks rely on.
Item saved(const QString &key, std::optional<Date> modified, bool unread)
{
    Item item = ItemFactory::item(Source::safari, key, key);
    item.kind = QStringLiteral("reading");
    item.snippet = QStringLiteral("example.com");
    item.modified = modified;
    item.unread = unread;
    return item;
}

// A highlight keeps its quotation in the title, the book in the snippet and the author in the
// container; the card's source line is joined from the last two.
Item highlight(const QString &key, Date modified)
{
    Item item = ItemFactory::item(Source::books, key, QStringLiteral("So it goes."));
    item.kind = QStringLiteral("highlight");
    item.snippet = QStringLiteral("Slaughterhouse-Five");
    item.container = QStringLiteral("Kurt Vonnegut");
    item.modified = modified;
    return item;
}

class ReadLaterTest : public RowCardFixture::Test {};

} // namespace

TEST_F(ReadLaterTest, UnreadComeFirstThenTheNewestAndTiesKeepTheirOrder)
{
    // The input is mixed so that each rule shows: the unread of 1 March goes before the read one
    // of 11 March, an undated item goes last among the unread, and the two of 1 February differ
    // only in their place in the list.
    const QList<Item> list{
        saved(QStringLiteral("read new"), utc(3, 11), false),
        saved(QStringLiteral("unread old"), utc(3, 1), true),
        saved(QStringLiteral("unread undated"), std::nullopt, true),
        saved(QStringLiteral("unread new"), utc(3, 10), true),
        saved(QStringLiteral("read old a"), utc(2, 1), false),
        saved(QStringLiteral("read old b"), utc(2, 1), false),
    };
    EXPECT_EQ(ItemFactory::ids(ReadLaterCard::ordered(list)),
              (QStringList{QStringLiteral("safari:unread new"), QStringLiteral("safari:unread old"), QStringLiteral("safari:unread undated"),
                           QStringLiteral("safari:read new"), QStringLiteral("safari:read old a"), QStringLiteral("safari:read old b")}));
    // Both items are read, so the date decides. This one has no modified date, but its start on 12
    // March beats the other's 11 March.
    Item started = saved(QStringLiteral("started"), std::nullopt, false);
    started.start = utc(3, 12);
    EXPECT_EQ(ReadLaterCard::ordered({list.first(), started}).first().id, started.id) << "a start stands in for a missing modified date";
}

TEST_F(ReadLaterTest, TheCardReadsTheReadingListInItsOrder)
{
    // The bookmark comes from Safari as well but lacks the "reading" kind, so it must not turn up
    // in the list.
    AppModel &model = start({saved(QStringLiteral("newer read"), utc(3, 11), false), saved(QStringLiteral("older unread"), utc(3, 2), true),
                             ItemFactory::item(Source::safari, QStringLiteral("bookmark"), QStringLiteral("Not on the list"))});
    const ReadLaterCard card = RowCardFixture::readLaterCard(model);
    EXPECT_EQ(ItemFactory::ids(card.readingList()), (QStringList{QStringLiteral("safari:older unread"), QStringLiteral("safari:newer read")}));
}

TEST_F(ReadLaterTest, NotesAndRowCountsFollowWhatIsConnectedAndSaved)
{
    // Seven lies between the least and the most rows the card asks for, so the upper count follows
    // the number saved.
    QList<Item> seven;
    for (int at = 0; at < 7; ++at)
        seven.append(saved(QStringLiteral("s%1").arg(at), utc(3, 1 + at), false));
    struct Case {
        const char *name;
        QList<Item> items;
        QSet<Source> connected;
        std::optional<NoteLine> note;
        CardBody::Lines lines;
        bool quote;
    };
    // A note asks for five rows flat. A quotation brings the lower count down from 5 to 3, and
    // with nothing saved beside it the upper count is 3 as well. Seven saved items raise the upper
    // count to 7 with or without a quotation.
    const Case cases[] = {
        {"neither app", {}, {Source::calendar}, NoteLine{QStringLiteral("Safari is not connected."), Source::safari}, {5, 5}, false},
        {"only Books, nothing", {}, {Source::books}, NoteLine{QStringLiteral("Nothing saved yet."), std::nullopt}, {5, 5}, false},
        {"only Books, a highlight", {highlight(QStringLiteral("h"), utc(3, 1))}, {}, std::nullopt, {3, 3}, true},
        {"Safari, seven saved", seven, {}, std::nullopt, {5, 7}, false},
        {"seven saved and a highlight", seven + QList<Item>{highlight(QStringLiteral("h"), utc(3, 1))}, {}, std::nullopt, {3, 7}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh index.
        TearDown();
        // The fixture is taken down and set up by hand within the loop, so nothing made from the
        // model may outlive its pass; the model reference and the card are declared inside the
        // body for that reason.
        SetUp();
        AppModel &model = start(c.items, c.connected);
        const ReadLaterCard card = RowCardFixture::readLaterCard(model);
        EXPECT_EQ(card.note(), c.note);
        EXPECT_EQ(card.lines().lower, c.lines.lower);
        EXPECT_EQ(card.lines().upper, c.lines.upper);
        EXPECT_EQ(card.highlight().has_value(), c.quote);
    }
}

TEST_F(ReadLaterTest, TheFooterCountsUnreadBelowTheRowsShown)
{
    QList<Item> list;
    // Every third item is unread, at 0, 3, 6, 9 and 12, which makes five among the fourteen.
    for (int at = 0; at < 14; ++at)
        list.append(saved(QStringLiteral("s%1").arg(at, 2, 10, QLatin1Char('0')), utc(3, 1).adding(at * 60.0), at % 3 == 0));
    AppModel &model = start(list);
    const ReadLaterCard card = RowCardFixture::readLaterCard(model);
    // Fourteen are saved, but the card asks for twelve rows at most.
    EXPECT_EQ(card.lines().upper, 12);
    // Five unread sort to the top.
    EXPECT_EQ(card.footer(3), QStringLiteral("2 more unread"));
    // Five rows already hold all the unread items, so the footer goes away even though read ones
    // are still waiting below.
    EXPECT_EQ(card.footer(5), std::nullopt);
    EXPECT_EQ(card.footer(12), std::nullopt);
}

// The separator stands only between two parts that are there: taking away the book leaves the bare
// author, and taking away both leaves an empty string.
TEST_F(ReadLaterTest, TheHighlightsSourceLineJoinsWhatItHas)
{
    Item quote = highlight(QStringLiteral("h"), utc(3, 1));
    EXPECT_EQ(ReadLaterCard::source(quote), QStringLiteral("Slaughterhouse-Five · Kurt Vonnegut"));
    quote.snippet.clear();
    EXPECT_EQ(ReadLaterCard::source(quote), QStringLiteral("Kurt Vonnegut"));
    quote.container.clear();
    EXPECT_EQ(ReadLaterCard::source(quote), QString());
}

TEST_F(ReadLaterTest, RowsComeUnreadFirstWithTheQuotationAtTheBottom)
{
    QList<Item> seeded{saved(QStringLiteral("newer read"), utc(3, 11), false), saved(QStringLiteral("older unread"), utc(3, 2), true),
                       highlight(QStringLiteral("h"), utc(3, 1))};
    // Three older read items bring the reading list to five, enough to fill the rows asked for;
    // the highlight is not one of them.
    for (int k = 0; k < 3; ++k)
        seeded.append(saved(QStringLiteral("old %1").arg(k), utc(2, 1 + k), false));
    AppModel &model = start(seeded);
    const QList<HomeRow> rows = RowCardFixture::readLaterCard(model).rows(5);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).title, QStringLiteral("older unread"));
    // Strong type marks an unread row, which is why the newer but read item below it is plain.
    EXPECT_TRUE(rows.at(0).strong);
    EXPECT_EQ(rows.at(0).sub, QStringLiteral("example.com"));
    EXPECT_EQ(rows.at(0).trail, QStringLiteral("Mar 2"));
    EXPECT_EQ(rows.at(1).title, QStringLiteral("newer read"));
    EXPECT_FALSE(rows.at(1).strong);
    EXPECT_TRUE(rows.at(1).lead == HomeRow::Lead(HomeRow::Icon{bundleID(Source::safari)}));

    std::unique_ptr<HomeCard> card(HomeCards::make(HomeCardID::readLater, ModelParts::home(model).cards, 400));
    EXPECT_EQ(card->head().go, Pane{Pane::Kind::saves});
    // Room for four rows and a little more: the quotation keeps to the bottom of it.
    card->resize(400, int(card->formHeight(4, 400)) + 20);
    card->show();
    spin();
    // The 20 extra pixels are too few for a fifth row, so they become space between the rows and
    // the quotation.
    EXPECT_EQ(card->rows(), 4);
    const QList<RowCardFixture::ShownRow> shown = RowCardFixture::shownRows(*card);
    ASSERT_EQ(shown.size(), 4);
    auto *quote = card->findChild<HighlightBlock *>();
    ASSERT_TRUE(quote);
    EXPECT_TRUE(quote->isVisible());
    // The quotation and the rows have different parents, so both are brought into the card's
    // coordinates before they are compared.
    const int quoteTop = quote->mapTo(card.get(), QPoint()).y();
    // QRect::bottom() is the last pixel inside the rectangle, so one is added to get the first
    // pixel below the rows.
    const int rowsEnd = shown.last().rect.bottom() + 1;
    EXPECT_GE(quoteTop, rowsEnd + int(HomeCard::spacing) + 18);
    // Together with the next check this lets the quotation end up to two pixels above the bottom
    // inset but never inside it.
    EXPECT_GE(quoteTop + quote->height(), card->height() - int(HomeCard::bottomInset) - 2);
    EXPECT_LE(quoteTop + quote->height(), card->height() - int(HomeCard::bottomInset));
    // The curly quotation marks are added for display, as the item's title has none, and at 400
    // wide the text fits on one line.
    EXPECT_EQ(HighlightBlock::quoteLines(quote->item(), 400), QStringList{QStringLiteral("\u201cSo it goes.\u201d")});
}

} // namespace QUILLORY_UNITY_ID
