/*
 * Checks the private marks and dismissed alerts kept in the index. A private contact card must
 * keep its handles private even after it vanishes from the contacts, so they are also stored as
 * JSON in the preference "private.handles", and privateHandles() refreshes that copy as it reads.
 * When the user unmarks a vanished card, present cards that hold all its handles take over the
 * mark, while cards with only some of them merely share. The later tests cover damaged stored data
 * and failed reads.
 */
#include "Index/Index.h"

#include "Clock.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "IndexTesting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;

using ItemFactory::ids;

namespace {

Item card(const QString &key, const QString &title, const QStringList &handles)
{
    return Item{.id = QStringLiteral("contacts:") + key, .source = Source::contacts, .title = title,
                .handles = handles, .kind = QStringLiteral("person")};
}

// Reads the stored copy directly: an object from card id to its list of handles. A preference that
// is missing or not JSON gives an empty object.
QJsonObject storedHandles(const Index &index)
{
    return QJsonDocument::fromJson(index.pref(QStringLiteral("private.handles")).value_or(QString()).toUtf8()).object();
}

const QStringList annHandles = {QStringLiteral("ann@example.com"), QStringLiteral("+1-555-010-2030")};

// An index whose contact card "contacts:ann" was marked private while it was in the index and
// has then vanished from it.
struct VanishedCard : testing::Test {
    QString path = freshPath();
    Index index{path, key()};

    void SetUp() override
    {
        index.replace(Source::contacts, {card("ann", "Ann", annHandles)});
        index.setPrivate("contacts:ann", true);
        // Read while the card still exists, as this also brings the stored handles up to date.
        ASSERT_EQ(index.privateHandles(), QSet<QString>(annHandles.cbegin(), annHandles.cend()));
        // Removes the card but not its mark, which is kept apart from the items.
        index.replace(Source::contacts, {});
    }
};

} // namespace

TEST_F(VanishedCard, KeepsItsHandlesPrivate)
{
    EXPECT_EQ(index.privateHandles(), QSet<QString>(annHandles.cbegin(), annHandles.cend()));
    EXPECT_EQ(storedHandles(index).value("contacts:ann").toVariant().toStringList(), annHandles);
    // The vanished card is still listed as a private person, with its handles taken from the
    // stored copy.
    EXPECT_EQ(index.privatePeople(), (QHash<QString, QStringList>{{"contacts:ann", annHandles}}));
}

TEST_F(VanishedCard, UnmarksWhenNoCardTakesOver)
{
    EXPECT_TRUE(index.cardsTakingOver("contacts:ann").isEmpty());
    // The set is the takers the caller expects. None are expected and none exist, so the unmarking
    // goes ahead and the stored handles are dropped.
    EXPECT_TRUE(index.unmark("contacts:ann", QSet<QString>{}));
    EXPECT_FALSE(index.privateIDs().contains("contacts:ann"));
    EXPECT_TRUE(index.privateHandles().isEmpty());
    EXPECT_FALSE(storedHandles(index).contains("contacts:ann"));
}

TEST_F(VanishedCard, CardsHoldingAllItsHandlesTakeOverAndOthersShare)
{
    // Matching ignores letter case, punctuation and the leading +1: "5550102030" and
    // "(555)010-2030" both equal "+1-555-010-2030". Bea and Dee therefore hold both of Ann's
    // handles, and Cy only the address.
    index.replace(Source::contacts, {card("b", "Bea", {"ANN@example.com", "5550102030", "bea@example.com"}),
                                     card("c", "Cy", {"ann@example.com"}),
                                     card("d", "Dee", {"(555)010-2030", "ann@example.com"})});
    EXPECT_EQ(ids(index.cardsTakingOver("contacts:ann")), (QStringList{"contacts:b", "contacts:d"}));
    EXPECT_EQ(ids(index.cardsSharing("contacts:ann")), QStringList{"contacts:c"});

    // What the user was shown no longer holds: nothing changes.
    EXPECT_FALSE(index.unmark("contacts:ann", QSet<QString>{"contacts:b"}));
    EXPECT_EQ(index.privateIDs(), QSet<QString>{"contacts:ann"});

    EXPECT_TRUE(index.unmark("contacts:ann", QSet<QString>{"contacts:b", "contacts:d"}));
    // The mark passes to every card that takes over, so the handles stay private.
    EXPECT_EQ(index.privateIDs(), (QSet<QString>{"contacts:b", "contacts:d"}));
    // The unmarking alone leaves the stored copy as it was. The next privateHandles() call
    // rewrites it for the cards now marked.
    EXPECT_EQ(storedHandles(index).keys(), QStringList{"contacts:ann"});
    index.privateHandles();
    EXPECT_EQ(storedHandles(index).keys(), (QStringList{"contacts:b", "contacts:d"}));
}

TEST_F(VanishedCard, UnmarkingWithoutExpectationMovesTheMark)
{
    index.replace(Source::contacts, {card("b", "Bea", annHandles)});
    // Passing nullopt skips the comparison with expected takers, and the mark still moves to Bea.
    EXPECT_TRUE(index.unmark("contacts:ann", std::nullopt));
    EXPECT_EQ(index.privateIDs(), QSet<QString>{"contacts:b"});
}

TEST(IndexMarksTest, CardsStillPresentAndOtherIdsHaveNoTakers)
{
    Index index(freshPath(), key());
    index.replace(Source::contacts, {card("ann", "Ann", annHandles), card("twin", "Twin", annHandles)});
    index.setPrivate("contacts:ann", true);
    index.setPrivate("calendar:1", true);
    index.setPrivate("project:X", true);
    // A card that was never in the index can be marked too. No handles are known for it, so it is
    // listed with an empty list.
    index.setPrivate("contacts:ghost", true);
    index.privateHandles();

    // The twin holds all the same handles, but a card still present keeps its own mark, so the
    // twin only counts as sharing.
    EXPECT_TRUE(index.cardsTakingOver("contacts:ann").isEmpty());
    EXPECT_EQ(ids(index.cardsSharing("contacts:ann")), QStringList{"contacts:twin"});
    // Takers and sharers exist only for contact cards; other marked ids give empty lists.
    for (const char *id : {"calendar:1", "project:X"}) {
        EXPECT_TRUE(index.cardsTakingOver(id).isEmpty());
        EXPECT_TRUE(index.cardsSharing(id).isEmpty());
    }
    EXPECT_EQ(index.privatePeople(),
              (QHash<QString, QStringList>{{"contacts:ann", annHandles}, {"contacts:ghost", {}}}));

    index.setPrivate("calendar:1", false);
    EXPECT_EQ(index.privateIDs(), (QSet<QString>{"contacts:ann", "project:X", "contacts:ghost"}));
}

TEST(IndexMarksTest, UndecodableKeptHandlesCountAsNoneAndAreRewritten)
{
    Index index(freshPath(), key());
    index.replace(Source::contacts, {card("ann", "Ann", annHandles)});
    index.setPrivate("contacts:ann", true);
    // A number stands where a list belongs. It counts as no stored handles, and since the card is
    // still present, reading takes them from it and repairs the stored copy.
    index.setPref("private.handles", QStringLiteral("{\"contacts:ann\": 3}"));
    EXPECT_EQ(index.privateHandles().size(), 2);
    EXPECT_EQ(storedHandles(index).value("contacts:ann").toVariant().toStringList(), annHandles);
}

TEST(IndexMarksTest, DismissingAgainKeepsOneRowWithTheLaterTime)
{
    VirtualClock clock(Date{1000});
    ScopedClock scoped(clock);
    const QString path = freshPath();
    Index index(path, key());
    index.dismiss({"alert:1", "alert:2"});
    clock.advance(60);
    index.dismiss({"alert:1"});
    EXPECT_EQ(index.dismissed(), (QSet<QString>{"alert:1", "alert:2"}));
    RawDatabase raw(path, key());
    EXPECT_EQ(raw.number("SELECT count(*) FROM dismissed WHERE id='alert:1'"), 1);
    // The time is stored as seconds since 1970. SQLite turns a whole real number into text with
    // one decimal, hence the format; 1000 plus the 60 advanced gives 1060.
    EXPECT_EQ(raw.texts("SELECT at FROM dismissed WHERE id='alert:1'"),
              QStringList{QString::number(Date{1060}.since1970(), 'f', 1)});
}

TEST(IndexMarksTest, AFailedReadIsReportedNotTakenForNothingPrivate)
{
    const QString path = freshPath();
    Index index(path, key());
    index.replace(Source::contacts, {card("ann", "Ann", annHandles)});
    index.setPrivate("contacts:ann", true);
    {
        RawDatabase raw(path, key());
        // Dropping the table through a second connection makes the index's later queries on it
        // fail.
        raw.exec("DROP TABLE private");
    }
    // These must throw, because an empty result would be read as "nothing is private".
    EXPECT_THROW(index.privateIDs(), IndexError);
    EXPECT_THROW(index.privateHandles(), IndexError);
    EXPECT_THROW(index.privatePeople(), IndexError);
    EXPECT_THROW(index.cardsTakingOver("contacts:gone"), IndexError);
    // unmark reports the failure as false, the same answer as for takers that no longer match.
    EXPECT_FALSE(index.unmark("contacts:ann", QSet<QString>{}));
}
} // namespace QUILLORY_UNITY_ID
