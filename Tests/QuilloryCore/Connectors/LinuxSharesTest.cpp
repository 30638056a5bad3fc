/*
 * Boards written to Freeform's store from Linux are checked from both ends. One test adds a board
 * by name and another by sharing a link, reads both back through FreeformPack, then opens the same
 * store with plain SQL to see tables, types and raw identifiers. The other puts a file, then
 * garbage, where the store belongs, and expects addBoard to throw StoreError and share to return
 * false. Both set up the fixture home first, then call install, then write.
 */
#include "Connectors/LinuxShares.h"

#include "Clock.h"
#include "Connectors/FreeformBoards.h"
#include "Connectors/FreeformStore.h"
#include "Fixtures/FreeformHome.h"
#include "Fixtures/QtPrinters.h"
#include "Fixtures/RawDatabase.h"
#include "StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using FreeformPack::Info;

// The board the sharing extension and the shortcuts tool write must read back as Freeform's own:
// the tables as Freeform makes them, the identifier as 16 bytes, the time in seconds since 2001.
TEST(LinuxShares, AddedBoardsAreKeptAsFreeformKeepsThem)
{
    Fixtures::FreeformHome home;
    // The scoped clock refers to this one, so it is declared after it and is destroyed before it.
    VirtualClock clock{Date{750000000}};
    ScopedClock scopedClock{clock};

    LinuxShares::install();

    const QString plain = LinuxShares::addBoard(QStringLiteral("Trip"), false);
    // The minute gives the boards different times, 750000000 and 750000060, so ORDER BY
    // last_activity_time further down has one possible order.
    clock.advance(60);
    ASSERT_TRUE(FreeformPack::share(QUrl(QStringLiteral("https://example.com/pin"))));
    const QList<QString> ids = FreeformPack::info().keys();
    ASSERT_EQ(ids.size(), 2);
    // share returns no identifier and a QHash has no fixed order, so the shared board is whichever
    // of the two keys is not plain.
    const QString holding = ids.value(ids.first() == plain ? 1 : 0);

    // In Qt's flags 0x0077 covers read, write and execute for group and others; none may be set on
    // the store's folder.
    EXPECT_EQ(QFileInfo(QFileInfo(FreeformPack::storePath()).absolutePath()).permissions() & 0x0077, 0);
    EXPECT_EQ(FreeformPack::boards(), (QHash<QString, Info>{{plain, Info{Date{750000000}, false}}, {holding, Info{Date{750000060}, false}}}));
    // A board without items is absent here, not listed with 0.
    EXPECT_EQ(FreeformPack::itemCounts(), (QHash<QString, qint64>{{holding, 1}}));
    // The shared board is known by its link from then on; a board made otherwise is not ours.
    EXPECT_EQ(FreeformPack::names(), (QHash<QString, QString>{{holding, QStringLiteral("https://example.com/pin")}}));

    // Plain SQL goes round FreeformPack, so a mistake shared by its writer and its reader would
    // still show.
    RawDatabase store(FreeformPack::storePath());
    EXPECT_EQ(store.texts(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              (QStringList{QStringLiteral("CREATE TABLE board_items (item_identifier BLOB PRIMARY KEY, board_identifier BLOB, "
                                          "tombstoned INTEGER DEFAULT 0)"),
                           QStringLiteral("CREATE TABLE boards (board_identifier BLOB PRIMARY KEY, title TEXT, last_activity_time REAL, "
                                          "tombstoned INTEGER DEFAULT 0)"),
                           QStringLiteral("CREATE TABLE boards_metadata (board_identifier BLOB PRIMARY KEY, is_favorite INTEGER DEFAULT 0)")}));
    // hex() gives 32 upper-case digits for 16 bytes, which is the identifier without its hyphens.
    // An identifier stored as 36 characters of text would give 72.
    EXPECT_EQ(store.texts(QStringLiteral("SELECT hex(board_identifier) || ' ' || title || ' ' || typeof(last_activity_time) || ' ' "
                                         "|| tombstoned FROM boards ORDER BY last_activity_time")),
              (QStringList{QString(plain).remove(QLatin1Char('-')) + QStringLiteral(" Trip real 0"),
                           QString(holding).remove(QLatin1Char('-')) + QStringLiteral(" https://example.com/pin real 0")}));
    EXPECT_EQ(store.texts(QStringLiteral("SELECT typeof(item_identifier) || ' ' || length(item_identifier) || ' ' || tombstoned "
                                         "FROM board_items")),
              QStringList{QStringLiteral("blob 16 0")});
}

TEST(LinuxShares, ABoardThatCannotBeWrittenThrowsAndTheShareRefuses)
{
    Fixtures::FreeformHome home;
    LinuxShares::install();
    const QString folder = QFileInfo(FreeformPack::storePath()).absolutePath();

    // A file where the store's folder belongs.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    // Opening creates an empty file at the folder's own path, so no folder can be made there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        LinuxShares::addBoard(QStringLiteral("Trip"), false);
        // Without this, a call that returns normally would skip the catch and pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("the folder %1 can't be made.").arg(folder));
    }
    EXPECT_FALSE(FreeformPack::share(QUrl(QStringLiteral("https://example.com/pin"))));

    // A store that is no database: nothing is written, the reason is SQLite's.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile garbage(FreeformPack::storePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // SQLite takes an empty file for a new database, so the file needs content that is no database
    // header.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    try {
        LinuxShares::addBoard(QStringLiteral("Trip"), true);
        ADD_FAILURE() << "no failure";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("file is not a database"));
    }
    EXPECT_FALSE(FreeformPack::share(QUrl(QStringLiteral("https://example.com/pin"))));
    // The bytes are read back to show that neither the throw nor the refused share changed them.
    QFile kept(FreeformPack::storePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'x'));
    EXPECT_TRUE(FreeformPack::names().isEmpty());
}
} // namespace QUILLORY_UNITY_ID
