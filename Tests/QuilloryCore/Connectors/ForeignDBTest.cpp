/*
 * Checks that databases belonging to other programs can be opened and read without changing them
 * or waiting on them. Opening gives an object or nothing: a missing, damaged, refused, blocked or
 * locked file ends in no database and not in an exception. Queries follow the same line, with a
 * bad statement giving no rows. The tests make their files with Fixtures::sqliteFile, open them
 * through ForeignDB::open and look at the rows, which hold values by column name and convert them
 * on request.
 */
#include "Connectors/DiskAccess.h"
#include "Connectors/ForeignDB.h"
#include "Fixtures/Fifo.h"
#include "Fixtures/SqliteFile.h"

#include "Support/TestMain.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The folder is shared by the tests here, so each test uses file names of its own.
QString storePath(const QString &name)
{
    return TestMain::scratch() + QStringLiteral("/stores/") + name;
}

} // namespace

TEST(ForeignDB, OpensTheNamedFileEvenWithUrlCharactersInItsPath)
{
    // In an SQLite file URI, "#" and "?" would end the path and "%20" would turn into a space. The
    // name has to reach the database library with those characters kept as they are.
    const QString path = storePath(QStringLiteral("odd #name?%20 x.db"));
    Fixtures::sqliteFile(path, {QStringLiteral("CREATE TABLE t(a)"), QStringLiteral("INSERT INTO t VALUES (42)")});
    const auto db = ForeignDB::open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->rows(QStringLiteral("SELECT a FROM t")).value(0).integer(QStringLiteral("a")), 42);
}

TEST(ForeignDB, WhatDoesNotOpen)
{
    const QString missing = storePath(QStringLiteral("missing.db"));
    EXPECT_FALSE(ForeignDB::open(missing));
    // SQLite's default way of opening creates a missing file, so the test also checks that none
    // has appeared.
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString text = storePath(QStringLiteral("not-a-db.db"));
    QDir().mkpath(QFileInfo(text).absolutePath());
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(4096, 'x'));
    file.close();
    // SQLite puts off reading the file until the first statement, so an open that did nothing more
    // would still succeed here. The contents have to be looked at before a database is handed out.
    EXPECT_FALSE(ForeignDB::open(text));
    EXPECT_FALSE(ForeignDB::open(QFileInfo(text).absolutePath()));

    const QString refused = storePath(QStringLiteral("refused.db"));
    Fixtures::sqliteFile(refused, {QStringLiteral("CREATE TABLE t(a)")});
    // The file is a valid database. Refusing this one path in the check is the sole reason it does
    // not open.
    DiskAccess::ScopedReadCheck check([&](const QString &path) { return path != refused; });
    EXPECT_FALSE(ForeignDB::open(refused));
}

TEST(ForeignDB, ReadOnlyAndUntrustedSchema)
{
    const QString path = storePath(QStringLiteral("ro.db"));
    Fixtures::sqliteFile(path, {QStringLiteral("CREATE TABLE t(a)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    const auto db = ForeignDB::open(path);
    ASSERT_TRUE(db);
    // RETURNING would give a row if the insert went through, so an empty result shows that it did
    // not. The count below confirms that the table still has one row.
    EXPECT_TRUE(db->rows(QStringLiteral("INSERT INTO t VALUES (2) RETURNING a")).isEmpty());
    EXPECT_EQ(db->rows(QStringLiteral("SELECT COUNT(*) AS n FROM t")).value(0).integer(QStringLiteral("n")), 1);
    // With this setting off, SQLite limits which functions and virtual tables the file's own views
    // and triggers may use.
    EXPECT_EQ(db->rows(QStringLiteral("PRAGMA trusted_schema")).value(0).integer(QStringLiteral("trusted_schema")), 0);
}

TEST(ForeignDB, RowValuesAndReaders)
{
    const QString path = storePath(QStringLiteral("kinds.db"));
    Fixtures::sqliteFile(path, {QStringLiteral("CREATE TABLE t(a)")});
    const auto db = ForeignDB::open(path);
    ASSERT_TRUE(db);
    // Eight columns give five values: NULL and the empty blob are not stored, and the two columns
    // named n share one entry, where the later value 2 wins.
    const QList<ForeignDB::Row> rows = db->rows(QStringLiteral(
        "SELECT NULL AS z, x'' AS e, 7 AS i, -2.9 AS r, '12' AS s, x'0102' AS b, 1 AS n, 2 AS n"));
    ASSERT_EQ(rows.size(), 1);
    const ForeignDB::Row &row = rows[0];
    EXPECT_EQ(row.values.size(), 5);
    EXPECT_FALSE(row.has(QStringLiteral("z")));
    EXPECT_FALSE(row.has(QStringLiteral("e")));
    EXPECT_EQ(row.num(QStringLiteral("i")), 7.0);
    // Fractions are cut towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(row.integer(QStringLiteral("r")), -2);
    // Text is not parsed as a number. integer() answers 0, the same as for a missing column, while
    // num() gives no value and so lets a caller tell the difference. In the other direction, str()
    // on a number is empty.
    EXPECT_EQ(row.integer(QStringLiteral("s")), 0);
    EXPECT_EQ(row.num(QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(row.str(QStringLiteral("s")), QStringLiteral("12"));
    EXPECT_EQ(row.str(QStringLiteral("i")), QString());
    EXPECT_EQ(std::get<QByteArray>(row.values[QStringLiteral("b")]), QByteArray("\x01\x02", 2));
    EXPECT_EQ(row.integer(QStringLiteral("n")), 2);
    EXPECT_EQ(row.integer(QStringLiteral("missing")), 0);

    const ForeignDB::Row huge = db->rows(QStringLiteral("SELECT 1e300 AS big, -1e300 AS small")).value(0);
    // Converting a double that does not fit into qint64 is undefined in C++, so such values must
    // be held at the ends of the range.
    EXPECT_EQ(huge.integer(QStringLiteral("big")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(huge.integer(QStringLiteral("small")), std::numeric_limits<qint64>::min());
}

TEST(ForeignDB, BindsEveryKindWholeElseNull)
{
    const QString path = storePath(QStringLiteral("bind.db"));
    Fixtures::sqliteFile(path, {QStringLiteral("CREATE TABLE t(a)")});
    const auto db = ForeignDB::open(path);
    ASSERT_TRUE(db);
    // The string list has no SQLite counterpart and is expected to arrive as NULL. The true value
    // becomes 1, and both the 64-bit and the plain int arrive as integers.
    const QVariantList arguments{QStringLiteral("x"), qint64(5), 2.5, QVariant::fromValue(QStringList{}), true,
                                 QByteArray("\x00\x01", 2), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), 9};
    // The placeholders are numbered because ?6 is used twice, once for its bytes and once for its
    // type. Asking SQLite for typeof and hex shows what was really bound, apart from how Row reads
    // it back.
    const ForeignDB::Row row =
        db->rows(QStringLiteral("SELECT typeof(?1) AS a, typeof(?2) AS b, typeof(?3) AS c, typeof(?4) AS d, ?5 AS e, "
                                "hex(?6) AS f, typeof(?6) AS g, hex(CAST(?7 AS BLOB)) AS h, ?8 AS i"),
                 arguments)
            .value(0);
    EXPECT_EQ(row.str(QStringLiteral("a")), QStringLiteral("text"));
    EXPECT_EQ(row.str(QStringLiteral("b")), QStringLiteral("integer"));
    EXPECT_EQ(row.str(QStringLiteral("c")), QStringLiteral("real"));
    EXPECT_EQ(row.str(QStringLiteral("d")), QStringLiteral("null"));
    EXPECT_EQ(row.integer(QStringLiteral("e")), 1);
    EXPECT_EQ(row.str(QStringLiteral("f")), QStringLiteral("0001"));
    EXPECT_EQ(row.str(QStringLiteral("g")), QStringLiteral("blob"));
    // Text is bound with its length: an embedded NUL does not cut it short.
    EXPECT_EQ(row.str(QStringLiteral("h")), QStringLiteral("610062"));
    EXPECT_EQ(row.integer(QStringLiteral("i")), 9);
}

TEST(ForeignDB, AFifoInPlaceOfTheStoreOrItsLogGivesNoneAtOnce)
{
    const Fixtures::Fifo store(storePath(QStringLiteral("fifo/chat.db")));
    std::unique_ptr<ForeignDB> db;
    // Opening a pipe with no writer would block, so the kind of file has to be found out before it
    // is opened for reading.
    EXPECT_TRUE(store.returnsWithin([&] { db = ForeignDB::open(store.path()); }));
    EXPECT_FALSE(db);

    // SQLite opens the log of a database in WAL mode, and a journal it finds, by itself.
    const QString logged = storePath(QStringLiteral("fifo/logged.db"));
    // WAL mode is recorded in the database file itself, so a later open goes looking for the log
    // beside it.
    Fixtures::sqliteFile(logged, {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("CREATE TABLE t(a)")});
    const QString journaled = storePath(QStringLiteral("fifo/journaled.db"));
    Fixtures::sqliteFile(journaled, {QStringLiteral("CREATE TABLE t(a)")});
    for (const QString &side : {logged + QStringLiteral("-wal"), journaled + QStringLiteral("-journal")}) {
        const Fixtures::Fifo fifo(side);
        // Cuts off the ending to get the database's own path, as from "logged.db-wal" to
        // "logged.db".
        const QString database = side.left(side.lastIndexOf(QLatin1Char('-')));
        db.reset();
        EXPECT_TRUE(fifo.returnsWithin([&] { db = ForeignDB::open(database); })) << side.toStdString();
        EXPECT_FALSE(db) << side.toStdString();
        QFile::remove(side);
        // The same database opens once the pipe is gone, so the refusal came from the side file
        // alone.
        EXPECT_TRUE(ForeignDB::open(database)) << side.toStdString();
    }
}

TEST(ForeignDB, BadStatementsColumnsAndTables)
{
    const QString path = storePath(QStringLiteral("shape.db"));
    // Inside a quoted SQL name a doubled quote stands for one, so this table is called odd"name,
    // which is how it is asked for below.
    Fixtures::sqliteFile(path, {QStringLiteral("CREATE TABLE \"odd\"\"name\"(ZDATE, ZPATH)"), QStringLiteral("CREATE TABLE plain(a)")});
    const auto db = ForeignDB::open(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->rows(QStringLiteral("SELEC nonsense")).isEmpty());
    // A well-formed query on a missing table ends like the misspelt one above: no rows and no
    // exception.
    EXPECT_TRUE(db->rows(QStringLiteral("SELECT x FROM missing")).isEmpty());
    EXPECT_TRUE(db->columns(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(db->columns(QStringLiteral("odd\"name")), (QSet<QString>{QStringLiteral("ZDATE"), QStringLiteral("ZPATH")}));
    // A name is never read as SQL.
    EXPECT_TRUE(db->columns(QStringLiteral("plain); DROP TABLE plain; --")).isEmpty());
    EXPECT_TRUE(db->hasTable(QStringLiteral("plain")));
    EXPECT_FALSE(db->hasTable(QStringLiteral("nothing")));
    // Doubling the inner quote keeps the name one identifier when it is put into a statement.
    EXPECT_EQ(ForeignDB::quote(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(ForeignDB, DatabaseLockedByAnotherProcessGivesNone)
{
    const QString path = storePath(QStringLiteral("locked.db"));
    Fixtures::sqliteFile(path, {QStringLiteral("CREATE TABLE t(a)")});
    QProcess holder;
    // Given no key, this shell works on an ordinary SQLite file. It runs as a process of its own
    // to hold the lock the way another program would.
    holder.start(QStringLiteral("/usr/bin/sqlcipher"), {path});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
    QByteArray said;
    // The shell runs its input in order, so "held" arrives after BEGIN EXCLUSIVE has been run.
    // Opening the file sooner could find it still unlocked. The loop also ends if nothing arrives
    // for a minute.
    while (!said.contains("held") && holder.waitForReadyRead(60000))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("held")) << holder.readAllStandardError().toStdString();
    EXPECT_FALSE(ForeignDB::open(path));
    // The shell has to keep running until the check above is done, because its lock goes when it
    // quits.
    holder.write(".quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(5000);
}
} // namespace QUILLORY_UNITY_ID
