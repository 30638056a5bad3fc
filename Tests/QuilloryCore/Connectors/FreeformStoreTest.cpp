/*
 * Checks how Freeform's SQLite store is read and how the connector turns its boards into items.
 * Tests fill a store inside a FreeformHome with SQL rows; the reading functions bring identifiers
 * and times into one form, and the connector adds remembered titles and sorts the result. Access
 * depends on the helper being installed, while reading also needs permission for the store on
 * disk. A missing store and a store without the expected tables are told apart.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformConnector.h"
#include "Connectors/FreeformStore.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/ReadError.h"
#include "Fixtures/FreeformHome.h"
#include "Fixtures/SqliteFile.h"
#include "TestLoop.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <typeinfo>

namespace QUILLORY_UNITY_ID {

using FreeformPack::Info;

namespace {

const QString uuid = QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
// The same identifier as the sixteen raw bytes of an SQL blob; it must be changed together with
// the text above.
const QString blob = QStringLiteral("X'0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D'");

// UTC keeps the day the same in any time zone, and a missing date becomes an invalid QDate that
// equals no real day.
QDate dayOf(const std::optional<Date> &date)
{
    return date ? date->toDateTime(QTimeZone::utc()).date() : QDate();
}

// If fetch does not throw, the failure is recorded and an error with an empty message is returned,
// so the caller still has something to compare.
ReadError fetchError()
{
    try {
        TestLoop::awaitTask(FreeformConnector().fetch());
    } catch (const ReadError &error) {
        return error;
    }
    ADD_FAILURE() << "no failure";
    return ReadError::failed(QString());
}

} // namespace

TEST(FreeformStore, BoardIdentifiersFromStoreValues)
{
    const QByteArray bytes = QByteArray::fromHex("0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d");
    // Text is kept in the case it has; upper-casing happens later, when boards are keyed. Sixteen
    // bytes are written as an upper-case UUID, and other bytes are read as UTF-8, so the seven
    // bytes of board-7 pass while FF FE gives nothing. Numbers are never identifiers.
    const struct {
        std::optional<ForeignDB::Value> value;
        std::optional<QString> id;
    } cases[] = {
        {ForeignDB::Value(uuid.toLower()), uuid.toLower()},
        {ForeignDB::Value(bytes), uuid},
        {ForeignDB::Value(QByteArray("board-7")), QStringLiteral("board-7")},
        {ForeignDB::Value(QByteArray("\xff\xfe")), std::nullopt},
        {ForeignDB::Value(qint64(7)), std::nullopt},
        {ForeignDB::Value(7.5), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FreeformPack::boardID(c.value), c.id);
}

TEST(FreeformStore, ActivityTimesInTheirThreeBases)
{
    // The size of the number picks the base: above 1e12 it is milliseconds since 1970, above 1.2e9
    // seconds since 1970, and otherwise seconds in Date's own count. The first two values here
    // name the same moment.
    EXPECT_EQ(dayOf(FreeformPack::activityDate(1'700'000'000'000)), QDate(2023, 11, 14));
    EXPECT_EQ(FreeformPack::activityDate(1'700'000'000'000), Date::fromSince1970(1'700'000'000));
    EXPECT_EQ(dayOf(FreeformPack::activityDate(1'700'000'000)), QDate(2023, 11, 14));
    EXPECT_EQ(FreeformPack::activityDate(700'000'000), Date{700'000'000});
    EXPECT_EQ(dayOf(FreeformPack::activityDate(700'000'000)).month(), 3);
    // The bounds themselves belong to the lower base.
    EXPECT_EQ(FreeformPack::activityDate(1'200'000'000), Date{1'200'000'000});
    EXPECT_EQ(FreeformPack::activityDate(1e12), Date::fromSince1970(1e12));
    // NaN fails every comparison, so a test for zero or less would let it through; it needs a
    // check of its own.
    for (const double none : {0.0, -5.0, std::nan("")})
        EXPECT_EQ(FreeformPack::activityDate(none), std::nullopt) << none;
}

TEST(FreeformStore, LiveBoardsAndItemCounts)
{
    Fixtures::FreeformHome home;
    // Without a store, boards and counts are nullopt, meaning unknown, while info flattens that to
    // an empty map.
    EXPECT_EQ(FreeformPack::boards(), std::nullopt);
    EXPECT_TRUE(FreeformPack::info().isEmpty());
    EXPECT_EQ(FreeformPack::itemCounts(), std::nullopt);
    EXPECT_EQ(FreeformPack::itemTotal(), std::nullopt);

    home.store({
        // The same board as 16 bytes and as lower-case text: one key, the later row wins.
        QStringLiteral("INSERT INTO boards VALUES (%1, NULL, 1700000000000, 0)").arg(blob),
        QStringLiteral("INSERT INTO boards VALUES ('%1', NULL, 1700000000, NULL)").arg(uuid.toLower()),
        QStringLiteral("INSERT INTO boards_metadata VALUES (%1, 1)").arg(blob),
        QStringLiteral("INSERT INTO boards VALUES ('fav', NULL, 700000000, 0)"),
        QStringLiteral("INSERT INTO boards_metadata VALUES ('fav', 2)"),
        QStringLiteral("INSERT INTO boards VALUES ('plain', NULL, NULL, 0)"),
        QStringLiteral("INSERT INTO boards_metadata VALUES ('plain', 0)"),
        QStringLiteral("INSERT INTO boards VALUES ('gone', NULL, 700000000, 1)"),
        QStringLiteral("INSERT INTO boards VALUES ('gone too', NULL, 700000000, 5)"),
        QStringLiteral("INSERT INTO boards VALUES (7, NULL, 700000000, 0)"),
        QStringLiteral("INSERT INTO board_items VALUES (1, %1, 0)").arg(blob),
        QStringLiteral("INSERT INTO board_items VALUES (2, %1, NULL)").arg(blob),
        QStringLiteral("INSERT INTO board_items VALUES (3, '%1', 0)").arg(uuid.toLower()),
        QStringLiteral("INSERT INTO board_items VALUES (4, '%1', 1)").arg(uuid.toLower()),
        QStringLiteral("INSERT INTO board_items VALUES (5, 'fav', 0)"),
        QStringLiteral("INSERT INTO board_items VALUES (6, 'gone', 0)"),
    });
    // A deletion mark of 0 or NULL means live, and 1 or 5 means deleted; the board with the number
    // 7 as identifier is dropped. The first entry comes from the lower-case row, so it is no
    // favorite: the mark was stored under the blob form, and marks are matched by the raw value.
    const QHash<QString, Info> expected{
        {uuid, Info{Date::fromSince1970(1'700'000'000), false}},
        {QStringLiteral("FAV"), Info{Date{700'000'000}, true}},
        {QStringLiteral("PLAIN"), Info{std::nullopt, false}},
    };
    EXPECT_EQ(FreeformPack::boards(), expected);
    EXPECT_EQ(FreeformPack::info(), expected);
    // The items of a deleted board are not counted, even when they are not marked themselves.
    EXPECT_EQ(FreeformPack::itemCounts(), (QHash<QString, qint64>{{uuid, 3}, {QStringLiteral("FAV"), 1}}));
    // Three items under the two spellings of the first board and one under FAV; the fourth item is
    // marked deleted. PLAIN has no items and therefore no entry, not a zero.
    EXPECT_EQ(FreeformPack::itemTotal(), 4);

    // A store of another shape gives no rows, not a failure.
    QFile::remove(FreeformPack::storePath());
    Fixtures::sqliteFile(FreeformPack::storePath(), {QStringLiteral("CREATE TABLE other (x)")});
    // An empty map and not nullopt: the store exists but holds no boards.
    EXPECT_EQ(FreeformPack::boards(), (QHash<QString, Info>()));
    EXPECT_EQ(FreeformPack::itemTotal(), 0);
}

TEST(FreeformStore, StoreModifiedIsTheNewerOfTheStoreAndItsLog)
{
    Fixtures::FreeformHome home;
    EXPECT_EQ(FreeformPack::storeModified(), std::nullopt);
    const QString store = QStringLiteral("Library/Group Containers/group.com.apple.freeform/Boards/boards.db");
    home.tree.file(store, Date{700'000'000});
    EXPECT_EQ(FreeformPack::storeModified(), Date{700'000'000});
    // SQLite in write-ahead mode puts new changes in the -wal file and may leave the main file
    // untouched for a while, so the main file's time alone would miss them.
    home.tree.file(store + QStringLiteral("-wal"), Date{700'000'500});
    EXPECT_EQ(FreeformPack::storeModified(), Date{700'000'500});
    home.tree.file(store + QStringLiteral("-wal"), Date{600'000'000});
    EXPECT_EQ(FreeformPack::storeModified(), Date{700'000'000});
}

TEST(FreeformConnector, BoardsAsItemsNewestFirst)
{
    Fixtures::FreeformHome home;
    home.installHelper();
    // The undated board goes in first and the newest last, so the expected order can only come
    // from sorting.
    home.store({
        QStringLiteral("INSERT INTO boards VALUES ('undated', NULL, NULL, 0)"),
        QStringLiteral("INSERT INTO boards VALUES (%1, NULL, 700000000, 0)").arg(blob),
        QStringLiteral("INSERT INTO boards VALUES ('newer', NULL, 1700000000, 0)"),
        QStringLiteral("INSERT INTO boards_metadata VALUES ('newer', 1)"),
    });
    FreeformPack::remember(uuid.toLower(), QStringLiteral("Trip"));

    const FreeformConnector connector;
    EXPECT_EQ(connector.access(), Access::granted);
    const QList<Item> items = TestLoop::awaitTask(connector.fetch());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id, QStringLiteral("freeform:NEWER"));
    // No title was remembered for this board, and the store gives none, so the general title is
    // used.
    EXPECT_EQ(items[0].title, QStringLiteral("Freeform board"));
    EXPECT_EQ(items[0].snippet, QStringLiteral("Favorite"));
    // Comparing the whole item also catches a field filled in by mistake. The title was remembered
    // under the lower-case identifier and is still found.
    EXPECT_EQ(items[1], (Item{.id = QStringLiteral("freeform:") + uuid,
                              .source = Source::freeform,
                              .title = QStringLiteral("Trip"),
                              .snippet = QStringLiteral("Board"),
                              .container = QStringLiteral("Freeform"),
                              .url = QStringLiteral("freeform://board?id=") + uuid,
                              .modified = Date{700'000'000},
                              .kind = QStringLiteral("board")}));
    // A board without a time sorts after the dated ones and is not left out.
    EXPECT_EQ(items[2].id, QStringLiteral("freeform:UNDATED"));
    EXPECT_EQ(items[2].modified, std::nullopt);
}

TEST(FreeformConnector, AccessFollowsTheHelperAndReadingNeedsFullDiskAccess)
{
    Fixtures::FreeformHome home;
    home.store({QStringLiteral("INSERT INTO boards VALUES ('b', NULL, 1, 0)")});
    // A readable store is not enough: without the helper, access counts as not asked and fetch
    // refuses.
    EXPECT_EQ(FreeformConnector().access(), Access::notAsked);
    EXPECT_EQ(fetchError(), ReadError::noAccess());

    // Asking offers the helper and answers no; the helper shows up in the next check.
    EXPECT_FALSE(TestLoop::awaitTask(FreeformConnector().requestAccess()));
    // A new check must see the helper although the previous answer was no.
    EXPECT_EQ(FreeformConnector().access(), Access::granted);
    EXPECT_EQ(TestLoop::awaitTask(FreeformConnector().fetch()).size(), 1);

    // Refuses just the store's path and stays in force to the end of the test. The helper is
    // installed by now, so fetch gets past the access check and reports the disk permission
    // instead.
    DiskAccess::ScopedReadCheck refuse([](const QString &path) { return path != FreeformPack::storePath(); });
    EXPECT_EQ(fetchError(), ReadError::failed(QStringLiteral("Quillory can't see Freeform's boards without Full Disk Access.")));

    // A failed offer is swallowed.
    home.useTool(QStringLiteral("/no/such/tool"));
    EXPECT_FALSE(TestLoop::awaitTask(FreeformConnector().requestAccess()));
    // The tool has changed, so the yes obtained from the earlier one must not be reused.
    EXPECT_EQ(FreeformConnector().access(), Access::notAsked);
}

TEST(FreeformConnector, IsTheFactorysConnectorForFreeform)
{
    const std::unique_ptr<Connector> connector = makeConnector(Source::freeform);
    // typeid gives the type of the actual object only through a reference to a polymorphic class;
    // applied to the pointer it would name the pointer's type.
    const Connector &made = *connector;
    EXPECT_EQ(typeid(made), typeid(FreeformConnector));
    EXPECT_EQ(connector->source(), Source::freeform);
}
} // namespace QUILLORY_UNITY_ID
