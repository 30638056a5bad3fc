/*
 * Checks a text report about application stores: which folders exist, what files and tables they
 * hold, and what shape the board rows have. Most tests build a home tree, run the probe and
 * compare its lines exactly, including spacing and order. The cases keep apart a store that is
 * missing, one that is refused, one that is empty and one that can't be opened as a file. Read
 * refusals are scoped objects, so they must be set before the probe runs and they last until the
 * end of their test. The last test compares the program's own output with the report made in this
 * process.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/FreeformStore.h"
#include "PlistValue.h"
#include "Connectors/StoreProbe.h"
#include "Fixtures/Fifo.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/SqliteFile.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The size of a database or binary property list depends on the library that writes it, so it is
// taken from disk. The file must already be written when this is called.
QString sizeOf(const QString &path)
{
    return QString::number(QFileInfo(path).size());
}

} // namespace

// Compares the full report for a home in which each section has something to show. Files carry the
// same date, and the expected listing runs from the largest to the smallest.
TEST(StoreProbe, SurveysTheContainersToolDatabasesAndFreeformStore)
{
    Fixtures::HomeTree tree;
    const Date when{700'000'000};
    const QString group = QStringLiteral("Library/Group Containers/group.com.apple.freeform/");
    const QString store = tree.path(group + QStringLiteral("Boards/boards.db"));
    // The two board rows differ on purpose: one has a blob id, a time and data, the other a text
    // id and nulls. Columns are expected for the board tables that hold rows, but not for ZMETA or
    // the empty board_items.
    Fixtures::sqliteFile(store, {
        QStringLiteral("CREATE TABLE boards (board_identifier, last_activity_time, tombstoned, data BLOB)"),
        QStringLiteral("INSERT INTO boards VALUES (X'0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D', 7.5e8, 0, X'0102030405060708090A')"),
        QStringLiteral("INSERT INTO boards VALUES ('0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d', NULL, NULL, NULL)"),
        QStringLiteral("CREATE TABLE boards_metadata (board_identifier, is_favorite INTEGER)"),
        QStringLiteral("INSERT INTO boards_metadata VALUES ('x', 1)"),
        QStringLiteral("CREATE TABLE board_items (board_identifier)"),
        QStringLiteral("CREATE TABLE ZBOARDITEM (Z_PK INTEGER, ZTITLE TEXT)"),
        QStringLiteral("INSERT INTO ZBOARDITEM VALUES (1, 't')"),
        QStringLiteral("CREATE TABLE ZMETA (Z_PK)"),
        QStringLiteral("INSERT INTO ZMETA VALUES (1)"),
    });
    tree.file(group + QStringLiteral("big.bin"), when, QByteArray(5000, 'x'));
    tree.file(group + QStringLiteral("small.txt"), when, "abcdefghij");
    tree.file(group + QStringLiteral("empty.txt"), when);
    // Seven path parts below the group folder are still listed; the eighth level on the next line
    // is not. With boards.db, big.bin, small.txt and empty.txt that makes the expected 5 files.
    tree.file(group + QStringLiteral("a/b/c/d/e/f/seven.txt"), when, "777");
    tree.file(group + QStringLiteral("a/b/c/d/e/f/g/eight.txt"), when, "888");
    // None of these may appear or be counted, not even the plain file Logs.txt. The rule doesn't
    // hold for every container: Caches/j.txt under Journal is listed.
    for (const char *ignored : {"Caches/c.bin", "Logs/l.txt", "Logs.txt", "x.noindex/y.txt", "Sub/Caches/z.txt"})
        tree.file(group + QLatin1String(ignored), when, "ignored");
    // An existing folder without files reads "0 files", which must stay distinct from "not there".
    tree.folder(QStringLiteral("Library/Containers/com.apple.news/Data/Library"));
    tree.file(QStringLiteral("Library/Group Containers/group.com.apple.news/n.db"), when, "news");
    const QString journal = QStringLiteral("Library/Containers/com.apple.journal/Data/");
    tree.file(journal + QStringLiteral("Caches/j.txt"), when, "hello");
    const QString plist = tree.file(journal + QStringLiteral("Library/Preferences/p.plist"), when,
                                    PlistValue::binary(QVariantMap{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QStringLiteral("x")}}));
    // Refused by the check below. Its line is expected ahead of the line with the container's file
    // count.
    tree.folder(journal + QStringLiteral("Locked"));
    // The match on "journal" ignores case. Rows 1 and 2 share a name and give it once, row 3
    // doesn't match, and row 4 is long enough to be cut. The text in the note column gives no
    // line.
    Fixtures::sqliteFile(tree.path(QStringLiteral("Library/Shortcuts/ToolKit/Tools-active.sqlite")),
                         {QStringLiteral("CREATE TABLE Tools (id INTEGER, name TEXT, note VARCHAR)"),
                          QStringLiteral("INSERT INTO Tools VALUES (1, 'Journal entry', 'journal')"),
                          QStringLiteral("INSERT INTO Tools VALUES (2, 'Journal entry', NULL)"),
                          QStringLiteral("INSERT INTO Tools VALUES (3, 'Other', NULL)"),
                          QStringLiteral("INSERT INTO Tools VALUES (4, 'my journal %1', NULL)").arg(QString(200, QLatin1Char('z')))});

    DiskAccess::ScopedReadCheck refuse([&](const QString &path) {
        return !path.endsWith(QStringLiteral("/group.com.apple.news")) && !path.endsWith(QStringLiteral("/Locked"));
    });
    // Values are cut at 160 characters: "my journal " takes 11, which leaves 149 of the 200
    // letters. The lines are kept apart because the expected report has this database's block
    // twice.
    const QString toolLines[] = {QStringLiteral("    tables Tools"),
                                 QStringLiteral("    Tools.name: Journal entry | my journal ") + QString(149, QLatin1Char('z'))};
    // The magic is the first eight bytes in hex, or fewer in a shorter file, so "abcdefghij" gives
    // 6162636465666768. Times are reduced to their power of ten, 7.5e8 to 10^8, and a null time
    // shows as 10^-1. A null blob has the size -1, and a column declared without a type ends in a
    // bare colon.
    const QStringList expected{
        QStringLiteral("== Freeform"),
        QStringLiteral("  Containers/com.apple.freeform/Data/Library: not there"),
        QStringLiteral("  Group Containers/group.com.apple.freeform: 5 files"),
        QStringLiteral("    Boards/boards.db  ") + sizeOf(store) + QStringLiteral(" B"),
        QStringLiteral("      table ZBOARDITEM: 1 rows  cols Z_PK,ZTITLE"),
        QStringLiteral("      table ZMETA: 1 rows"),
        QStringLiteral("      table board_items: 0 rows"),
        QStringLiteral("      table boards: 2 rows  cols board_identifier,last_activity_time,tombstoned,data"),
        QStringLiteral("      table boards_metadata: 1 rows  cols board_identifier,is_favorite"),
        QStringLiteral("    big.bin  5000 B"),
        QStringLiteral("    small.txt  10 B  magic 6162636465666768"),
        QStringLiteral("    a/b/c/d/e/f/seven.txt  3 B  magic 373737"),
        QStringLiteral("    empty.txt  0 B"),
        QStringLiteral("== News"),
        QStringLiteral("  Containers/com.apple.news/Data/Library: 0 files"),
        QStringLiteral("  Group Containers/group.com.apple.news: no access"),
        QStringLiteral("== Journal"),
        QStringLiteral("    Locked/  LOCKED folder"),
        QStringLiteral("  Containers/com.apple.journal/Data: 2 files"),
        QStringLiteral("    Library/Preferences/p.plist  ") + sizeOf(plist) + QStringLiteral(" B  magic 62706c6973743030"),
        QStringLiteral("      keys a,b"),
        QStringLiteral("    Caches/j.txt  5 B  magic 68656c6c6f"),
        QStringLiteral("  Containers/com.apple.journal.widgets/Data: not there"),
        QStringLiteral("  Containers/com.apple.journal.widgets.secure/Data: not there"),
        QStringLiteral("  Group Containers/group.com.apple.Journal: not there"),
        QStringLiteral("== Shortcuts tools"),
        QStringLiteral("  Shortcuts/ToolKit/Tools-active.sqlite"),
        toolLines[0],
        toolLines[1],
        QStringLiteral("  Shortcuts/ToolKit/Tools-active.sqlite"),
        toolLines[0],
        toolLines[1],
        QStringLiteral("== Freeform blobs"),
        QStringLiteral("  boards.data: blob 10 B  magic 0102030405060708"),
        QStringLiteral("  boards.data: null -1 B  magic "),
        QStringLiteral("== Freeform board shape"),
        QStringLiteral("  id blob bytes 16 text-len 0 uuid false upper true · time real 10^8 · tombstoned 0"),
        QStringLiteral("  id text bytes 36 text-len 36 uuid true upper false · time null 10^-1 · tombstoned -1"),
        QStringLiteral("  boards_metadata cols board_identifier:,is_favorite:INTEGER"),
    };
    const QStringList lines = StoreProbe::run();
    // Joined into one text, so that a missing or extra line shows up in the comparison with its
    // surroundings.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// Without stores the report must still be complete, with each section saying that it found nothing
// to read.
TEST(StoreProbe, WithoutTheStoresEverySectionSaysSo)
{
    Fixtures::HomeTree tree;
    const QStringList lines = StoreProbe::run();
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("== Shortcuts tools"), QStringLiteral("== blobs: no access"), QStringLiteral("== board shape: no access")}));
    // Two folders for Freeform, two for News and four for Journal.
    EXPECT_EQ(lines.filter(QStringLiteral(": not there")).size(), 8);

    // A store that is there but refused reads the same.
    Fixtures::sqliteFile(FreeformPack::storePath(), {QStringLiteral("CREATE TABLE boards (board_identifier)")});
    // From here on the store exists but may not be read, and the folder line changes from "not
    // there" to "no access".
    DiskAccess::ScopedReadCheck refuse([](const QString &path) { return !path.contains(QStringLiteral("freeform")); });
    EXPECT_TRUE(StoreProbe::blobs() == QStringList{QStringLiteral("== blobs: no access")});
    EXPECT_TRUE(StoreProbe::boardShape() == QStringList{QStringLiteral("== board shape: no access")});
    EXPECT_TRUE(StoreProbe::run().contains(QStringLiteral("  Group Containers/group.com.apple.freeform: no access")));
}

// Opening a pipe for reading blocks until a writer appears, so a probe that opened one would hang.
// Both places where it looks inside a file are covered, a property list and a database.
TEST(StoreProbe, FifosAreListedNeverOpened)
{
    Fixtures::HomeTree tree;
    const Fixtures::Fifo plist(tree.path(QStringLiteral("Library/Containers/com.apple.journal/Data/Library/Preferences/p.plist")));
    const Fixtures::Fifo database(tree.path(QStringLiteral("Library/Group Containers/group.com.apple.freeform/Boards/boards.db")));
    QStringList lines;
    // The report is collected inside the guarded call, so a hang is meant to end as a failed check
    // here. The lines are examined only afterwards.
    EXPECT_TRUE(plist.returnsWithin([&] { lines = StoreProbe::run(); }));
    // Size and name come without opening the file, hence no magic and no keys.
    EXPECT_TRUE(lines.contains(QStringLiteral("    Library/Preferences/p.plist  0 B")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    Boards/boards.db  0 B")));
    EXPECT_TRUE(lines.contains(QStringLiteral("== blobs: no access")));
}

// Covers times at the edges of the power of ten: 9e999 overflows to infinity, 0.5 is reported as
// 10^0 and not as a negative power, and 1700000000000 is stored as an integer and gives 10^12.
TEST(StoreProbe, BoardShapeOfUnusualTimes)
{
    Fixtures::HomeTree tree;
    Fixtures::sqliteFile(FreeformPack::storePath(), {QStringLiteral("CREATE TABLE boards (board_identifier, last_activity_time, tombstoned)"),
                                                     QStringLiteral("INSERT INTO boards VALUES ('B', 9e999, 1)"),
                                                     QStringLiteral("INSERT INTO boards VALUES ('C', 0.5, 0)"),
                                                     QStringLiteral("INSERT INTO boards VALUES ('D', 1700000000000, 0)")});
    const QStringList lines = StoreProbe::boardShape();
    // A heading, three rows and the line for the metadata columns.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("  id text bytes 1 text-len 1 uuid false upper true · time real 10^inf · tombstoned 1"));
    EXPECT_EQ(lines[2], QStringLiteral("  id text bytes 1 text-len 1 uuid false upper true · time real 10^0 · tombstoned 0"));
    EXPECT_EQ(lines[3], QStringLiteral("  id text bytes 1 text-len 1 uuid false upper true · time integer 10^12 · tombstoned 0"));
    // The table boards_metadata doesn't exist here; its line stays, with an empty list.
    EXPECT_EQ(lines[4], QStringLiteral("  boards_metadata cols "));
}

TEST(StoreProbe, TheProgramPrintsItForAFixtureHome)
{
    Fixtures::HomeTree tree;
    tree.file(QStringLiteral("Library/Group Containers/group.com.apple.freeform/notes.txt"), Date{700'000'000}, "abc");

    QProcess quillory;
    // Setting an environment replaces the inherited one entirely, so the current one is copied and
    // only HOME is changed. This must happen before the start for the program to see the fixture
    // tree.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), tree.home());
    quillory.setProcessEnvironment(environment);
    quillory.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--probe")});
    // Also false when the program can't be started, in which case the exit code and output below
    // would mean nothing. The limit is in milliseconds.
    ASSERT_TRUE(quillory.waitForFinished(60000));
    EXPECT_EQ(quillory.exitCode(), 0);
    // Skipping empty parts drops the one left after the final line break, which the list from
    // StoreProbe::run() doesn't have.
    const QStringList lines = QString::fromUtf8(quillory.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The tree isn't changed between the two runs, so both reports must agree line by line.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), StoreProbe::run().join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(lines.contains(QStringLiteral("    notes.txt  3 B  magic 616263")));
    EXPECT_TRUE(lines.contains(QStringLiteral("== blobs: no access")));
    EXPECT_TRUE(lines.contains(QStringLiteral("== board shape: no access")));
}
} // namespace QUILLORY_UNITY_ID
