/*
 * Checks the move of a plain index into an encrypted file. Index::encrypt either carries over the
 * rows and removes the plain file, or throws an IndexError and leaves the plain file in place. The
 * tests build a plain index, call encrypt with a target path beside it, then look at which files
 * exist and open what is left. The failures cover a copy with different row counts, a source that
 * is no index, and a target that can't be cleared.
 */
#include "Index/Index.h"

#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "IndexTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;

namespace {

// ASSERT_TRUE ends only this helper, so the calling test goes on after a failed open.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A plain index with rows in items, the full-text copy and several of the other tables.
QString plainIndex()
{
    const QString path = freshPath(QStringLiteral("index.sqlite"));
    {
        // The block closes the index before the raw connection writes to the same file.
        Index index(path, std::nullopt);
        index.replace(Source::notes, {ItemFactory::full(Source::notes, QStringLiteral("1")),
                                      ItemFactory::item(Source::notes, QStringLiteral("2"), QStringLiteral("Café plans"))});
        index.setEnabled(Source::calendar, true);
    }
    RawDatabase raw(path);
    // These rows are written with plain SQL so that tables beyond items hold something to lose.
    // The last check of the move counts them again.
    raw.exec(QStringLiteral("INSERT INTO private(id, at) VALUES('notes:1', 1);"
                            "INSERT INTO projects(id, name, created_at) VALUES('project:A', 'Trip', 1);"
                            "INSERT INTO project_items(project, item, source, title, added_at) "
                            "VALUES('project:A', 'notes:1', 'notes', 'Title 1', 2);"
                            "INSERT INTO prefs(key, value) VALUES('side.apps', '[]');"));
    return path;
}

} // namespace

TEST(IndexEncryptTest, MovesEveryRowIntoTheEncryptedFileAndRemovesThePlainOne)
{
    const QString plain = plainIndex();
    const QString into = QFileInfo(plain).path() + QStringLiteral("/index.db");
    // An old target with a stale log beside it: neither may survive into the new file.
    writeFile(into, "old index");
    writeFile(into + QStringLiteral("-wal"), "stale log");
    writeFile(into + QStringLiteral("-shm"), "stale map");

    Index::encrypt(plain, into, key());

    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        EXPECT_FALSE(QFileInfo::exists(plain + suffix)) << suffix.toStdString();
        EXPECT_FALSE(QFileInfo::exists(into + QStringLiteral(".partial") + suffix)) << suffix.toStdString();
    }
    // Looked at before the new index is opened, because opening it may create a log of its own.
    EXPECT_FALSE(QFileInfo::exists(into + QStringLiteral("-wal")));
    EXPECT_FALSE(Index::isPlain(into));

    Index index(into, key());
    EXPECT_EQ(index.item(QStringLiteral("notes:1")), ItemFactory::full(Source::notes, QStringLiteral("1")));
    EXPECT_EQ(index.count(Source::notes), 2);
    // The stored title is "Café plans", so a hit for "cafe" shows that the full-text copy works in
    // the new file too.
    EXPECT_EQ(index.search(QStringLiteral("cafe"), 5).size(), 1);
    EXPECT_EQ(index.enabledSources(), (QSet<Source>{Source::calendar, Source::notes}));
    RawDatabase raw(into, key());
    EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM private")), 1);
    EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM project_items")), 1);
    EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM prefs")), 1);
}

TEST(IndexEncryptTest, ACopyThatDiffersInATableKeepsThePlainFile)
{
    // "dismissed" is a view here whose row count depends on the file's free pages: the plain
    // file has some, the compact copy none, so the copy's count differs from the original's.
    const QString plain = freshPath(QStringLiteral("index.sqlite"));
    QDir().mkpath(QFileInfo(plain).path());
    {
        RawDatabase raw(plain);
        // Deleting the blob leaves its pages in the file as free ones, about 244 at 4096 bytes
        // each, far more than one later item uses up. The view then gives one row here and none in
        // the compact copy.
        raw.exec(QStringLiteral("CREATE TABLE filler(x BLOB);"
                                "INSERT INTO filler VALUES(zeroblob(1000000));"
                                "DELETE FROM filler;"
                                "CREATE VIEW dismissed AS SELECT 'x' AS id, 0.0 AS at "
                                "FROM pragma_freelist_count WHERE freelist_count > 0;"));
    }
    {
        // Opened after the view exists, so the name dismissed is already taken when the index sets
        // up the file.
        Index index(plain, std::nullopt);
        index.upsert(ItemFactory::item(Source::notes, QStringLiteral("1"), QStringLiteral("Kept")));
    }
    const QString into = QFileInfo(plain).path() + QStringLiteral("/index.db");

    try {
        Index::encrypt(plain, into, key());
        FAIL() << "the copy was accepted";
    } catch (const IndexError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("moving dismissed lost rows"));
    }
    // The counts must be compared before the copy takes the target's name, or a short copy would
    // be left here.
    EXPECT_FALSE(QFileInfo::exists(into));
    // An assertion, because opening a missing path would create a new, empty index.
    ASSERT_TRUE(Index::isPlain(plain));
    Index index(plain, std::nullopt);
    EXPECT_EQ(index.count(Source::notes), 1);
}

TEST(IndexEncryptTest, APlainFileThatIsNotAnIndexFailsBeforeAnythingMoves)
{
    const QString plain = freshPath(QStringLiteral("index.sqlite"));
    QDir().mkpath(QFileInfo(plain).path());
    // One block of the same letter has no SQLite header, so it must be refused before the target
    // is touched.
    writeFile(plain, QByteArray(4096, 'x'));
    const QString into = QFileInfo(plain).path() + QStringLiteral("/index.db");
    try {
        Index::encrypt(plain, into, key());
        FAIL() << "a broken file was moved";
    } catch (const IndexError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("not a plain index"));
    }
    EXPECT_TRUE(QFileInfo::exists(plain));
    EXPECT_FALSE(QFileInfo::exists(into));
}

// The target's log must not outlive the target, nor the target the plain file: a companion or
// a target that cannot be removed stops the move before anything is lost.
TEST(IndexEncryptTest, ATargetThatCannotBeClearedKeepsEverything)
{
    // Blocks the log, the shared-memory file and the target itself in turn. In the last round the
    // target is a folder, so no old index is written there.
    for (const QString &blocked : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()}) {
        const QString plain = plainIndex();
        const QString into = QFileInfo(plain).path() + QStringLiteral("/index.db");
        if (!blocked.isEmpty())
            writeFile(into, "old index");
        // A folder that is not empty cannot be removed.
        QDir().mkpath(into + blocked + QStringLiteral("/inside"));

        try {
            Index::encrypt(plain, into, key());
            // Unlike FAIL, this does not leave the test, so the other names are still tried.
            ADD_FAILURE() << "moved over a blocked " << blocked.toStdString();
        } catch (const IndexError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("can't remove ") + into + blocked +
                                           QStringLiteral(": Directory not empty"));
        }
        // With a blocked companion the old target must be unchanged, which holds only if the
        // companions are removed before the target.
        if (!blocked.isEmpty()) {
            QFile target(into);
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), "old index") << blocked.toStdString();
        }
        ASSERT_TRUE(Index::isPlain(plain)) << blocked.toStdString();
        // The temporary index closes at the end of this statement, before the next round starts.
        EXPECT_EQ(Index(plain, std::nullopt).count(Source::notes), 2);
    }
}
} // namespace QUILLORY_UNITY_ID
