// The Recent card: what it reads across the document apps, its notes, its rows, and the card in
// its frame.
#include "RowCardFixture.h"

#include "Model/HomeCardID.h"
#include "Views/Home/HomeCards.h"
#include "Views/Home/RecentCard.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Main/ModelParts.h"

#include <QLabel>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using RowCardFixture::utc;

namespace {

// The key doubles as the title, and the container is the folder that may appear on a row's second
// line.
Item document(Source source, const QString &key, const QString &container, Date modified)
{
    Item item = ItemFactory::item(source, key, key);
    item.container = container;
    item.modified = modified;
    return item;
}

class RecentCardTest : public RowCardFixture::Test {};

} // namespace

TEST_F(RecentCardTest, WithNothingToListItAsksForDocumentsOrSaysNothingYet)
{
    {
        // Two apps are connected, but neither is a document app, so the card still asks for one.
        // The inner scope ends the use of this model before the fixture is taken down.
        AppModel &model = start({}, {Source::calendar, Source::safari});
        EXPECT_EQ(RowCardFixture::recentCard(model).note(), (NoteLine{QStringLiteral("Connect Notes, Stickies or your documents."), std::nullopt}));
    }
    TearDown();
    SetUp();
    // One connected document app is enough to change the note, even with no documents in it.
    AppModel &model = start({}, {Source::dropbox});
    const RecentCard card = RowCardFixture::recentCard(model);
    EXPECT_EQ(card.note(), (NoteLine{QStringLiteral("Nothing yet."), std::nullopt}));
    EXPECT_EQ(card.lines().lower, 5);
    EXPECT_EQ(card.lines().upper, 5);
}

TEST_F(RecentCardTest, ItListsTheNewestDocumentsAcrossItsAppsOnly)
{
    // The bookmark of 9:30 is the newest of the four, so it would take the first row if Safari
    // were read. The others are seeded out of order, to show that the card sorts by date.
    QList<Item> items{
        document(Source::notes, QStringLiteral("Groceries"), QStringLiteral("Notes"), utc(3, 12, 9)),
        document(Source::pages, QStringLiteral("Essay"), QStringLiteral("Drafts"), utc(3, 11, 15)),
        document(Source::finder, QStringLiteral("scan.pdf"), QString(), utc(3, 12, 8)),
        document(Source::safari, QStringLiteral("Bookmark"), QString(), utc(3, 12, 9, 30)),
    };
    AppModel &model = start(items);
    const RecentCard card = RowCardFixture::recentCard(model);
    EXPECT_FALSE(card.note());
    const QList<HomeRow> rows = card.rows(5);
    ASSERT_EQ(rows.size(), 3) << "Safari is no document app";
    struct Expected {
        QString title;
        QString sub;
        QString trail;
        Source source;
    };
    // The second lines cover three cases: a folder named like its app is not repeated, a missing
    // folder leaves the app alone, and any other folder follows the app's name. A date before
    // today gives "Yesterday" in place of a time.
    const Expected wanted[] = {
        {QStringLiteral("Groceries"), QStringLiteral("Notes"), QStringLiteral("9:00 AM"), Source::notes},
        {QStringLiteral("scan.pdf"), QStringLiteral("Finder"), QStringLiteral("8:00 AM"), Source::finder},
        {QStringLiteral("Essay"), QStringLiteral("Pages · Drafts"), QStringLiteral("Yesterday"), Source::pages},
    };
    // The rows index the expected table directly, so the size check above has to stop the test
    // before this loop could run past its three entries.
    for (qsizetype k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows.at(k).title, wanted[k].title);
        EXPECT_EQ(rows.at(k).sub, wanted[k].sub);
        EXPECT_EQ(rows.at(k).trail, wanted[k].trail);
        EXPECT_TRUE(rows.at(k).lead == HomeRow::Lead(HomeRow::Icon{bundleID(wanted[k].source)}));
        EXPECT_FALSE(rows.at(k).strong);
        EXPECT_FALSE(rows.at(k).subRed);
    }
    EXPECT_EQ(card.lines().upper, 5) << "three items still ask for five rows";
}

TEST_F(RecentCardTest, FourteenDocumentsAskForFiveToFourteenRows)
{
    QList<Item> items;
    // Sixteen documents are two more than the card reads. They are a minute apart, so d15 is the
    // newest and d1 and d0 are left out.
    for (int k = 0; k < 16; ++k)
        items.append(document(Source::textedit, QStringLiteral("d%1").arg(k), QString(), utc(3, 1).adding(60.0 * k)));
    AppModel &model = start(items);
    const RecentCard card = RowCardFixture::recentCard(model);
    EXPECT_EQ(card.items().size(), 14);
    EXPECT_EQ(card.lines().lower, 5);
    EXPECT_EQ(card.lines().upper, 14);
    // Nine of the fourteen documents read wait below the fifth row, yet the footer stays absent:
    // this card does not count what is out of sight.
    EXPECT_EQ(card.footer(5), std::nullopt);

    std::unique_ptr<HomeCard> frame(HomeCards::make(HomeCardID::recent, ModelParts::home(model).cards, 400));
    // All the documents come from one app, so a single icon is drawn, not one for each document.
    EXPECT_EQ(frame->drawnIcons(), QStringList{bundleID(Source::textedit)});
    frame->resize(400, int(frame->formHeight(9, 400)));
    frame->show();
    spin();
    EXPECT_EQ(frame->rows(), 9);
    const QList<RowCardFixture::ShownRow> shown = RowCardFixture::shownRows(*frame);
    ASSERT_EQ(shown.size(), 9);
    EXPECT_EQ(shown.first().row.title, QStringLiteral("d15"));
    // The flag needs the ninth row to lie wholly inside the card, so this shows that the height
    // for nine rows really holds nine.
    EXPECT_TRUE(shown.last().visible);
}

TEST_F(RecentCardTest, TheSecondLineNamesTheFolderOnlyWhenItSaysMore)
{
    struct Case {
        Source source;
        QString container;
        QString sub;
    };
    // The folder is compared with the name of the item's own app: "Notes" adds nothing under
    // Notes, but "notes" under Stickies is a different name and is kept.
    const Case cases[] = {
        {Source::notes, QString(), QStringLiteral("Notes")},
        {Source::notes, QStringLiteral("Notes"), QStringLiteral("Notes")},
        {Source::notes, QStringLiteral("Recipes"), QStringLiteral("Notes · Recipes")},
        {Source::stickies, QStringLiteral("notes"), QStringLiteral("Stickies · notes")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecentCard::place(document(c.source, QStringLiteral("x"), c.container, utc(3, 1))), c.sub);
}

} // namespace QUILLORY_UNITY_ID
