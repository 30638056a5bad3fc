/*
 * Checks how the opener decides what to do at start from two facts: which index files are in the
 * support folder and what the keyring says about the key. Depending on them it opens the index,
 * makes a key, moves a plain index into the encrypted file, or sets an unreadable one aside and
 * starts afresh. Whenever it starts without the old contents it must first begin a cloud sync
 * hold, and if that fails nothing may change. Tests compare the complete folder listing, the log
 * lines and the recorded holds.
 */
#include "Index/IndexOpener.h"

#include "Clock.h"
#include "CloudSync/CloudHold.h"
#include "Index/Index.h"
#include "Index/IndexKey.h"
#include "Keychain.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Global because a Qt message handler is a plain function and cannot reach the fixture.
QStringList logged;

// Keeps only messages of the index's log category and drops the rest. Critical ones are marked
// "error: " and all other levels "default: ".
void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (QByteArray(context.category) != "com.pemvar.quillory.index")
        return;
    logged.append((type == QtCriticalMsg ? QStringLiteral("error: ") : QStringLiteral("default: ")) + message);
}

// Includes folders and sorts by name, so a stray side file or folder makes a comparison fail.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return names;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with known contents also proves that
// it exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A support folder of its own, an in-memory keyring, a clock at a fixed moment, the opener's
// log lines and the holds begun.
struct IndexOpenerTest : testing::Test {
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    // This moment appears in the name of an index moved aside, as "20261216-093005".
    VirtualClock clock{Date::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5), QTimeZone::utc()))};
    ScopedClock scopedClock{clock};
    QString folder;
    QStringList holds;
    QtMessageHandler previous = nullptr;

    void SetUp() override
    {
        // Counts up across the tests of this run, so each gets a folder of its own.
        static int serial = 0;
        folder = TestMain::scratch() + QStringLiteral("/opener%1").arg(++serial);
        ASSERT_TRUE(QDir().mkpath(folder));
        IndexKey::setService(IndexKey::defaultService);
        logged.clear();
        // The former handler is kept so that TearDown can put it back for the tests that follow.
        previous = qInstallMessageHandler(capture);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QString at(const QString &name) const { return folder + u'/' + name; }

    IndexOpener::Opened open(bool demo = false)
    {
        // Records the folder passed to the hold callback instead of beginning a real hold.
        return IndexOpener::open(folder, demo, [this](const QString &cloud) { holds.append(cloud); });
    }

    // Puts a key in the keyring before the opener runs, as if an earlier run had made it.
    QByteArray storeKey()
    {
        return IndexKey::make();
    }

    // An index file under `key` (none: a plain one) holding one preference.
    void makeIndex(const QString &name, const std::optional<QByteArray> &key, const QString &value)
    {
        // The index is closed when the function returns, so the opener finds only files on disk.
        Index index(at(name), key);
        index.setPref(QStringLiteral("mark"), value);
    }

    // Needs the index to be open still, so call it before resetting opened.index.
    QString openLine(const IndexOpener::Opened &opened) const
    {
        return QStringLiteral("default: index open, encrypted with SQLCipher ") + opened.index->cipherVersion();
    }
};

} // namespace

TEST_F(IndexOpenerTest, FirstRunMakesTheKeyBeginsTheHoldAndCreatesTheIndex)
{
    auto opened = open();
    EXPECT_EQ(keychain.items().size(), 1);
    // With no key and no index there is nothing to carry on from, so the hold begins.
    EXPECT_EQ(holds, QStringList{at("cloud")});
    EXPECT_EQ(opened.notice, std::nullopt);
    EXPECT_EQ(logged, (QStringList{"default: index key made", openLine(opened)}));
    // Closing the index removes its -wal and -shm files, which would otherwise appear in the
    // listing.
    opened.index.reset();
    EXPECT_EQ(filesIn(folder), QStringList{"index.db"});
    EXPECT_FALSE(Index::isPlain(at("index.db")));
}

TEST_F(IndexOpenerTest, NormalStartOpensTheIndexAsItIs)
{
    const QByteArray key = storeKey();
    makeIndex("index.db", key, "kept");
    const auto opened = open();
    EXPECT_EQ(opened.index->pref("mark"), "kept");
    // Key and index fit together, so there is no hold and no notice.
    EXPECT_TRUE(holds.isEmpty());
    EXPECT_EQ(opened.notice, std::nullopt);
    EXPECT_EQ(logged, QStringList{openLine(opened)});
}

TEST_F(IndexOpenerTest, ALostKeyMovesTheIndexAsideAndStartsAfresh)
{
    // Encrypted under a key that is not in the keyring, which is what a lost key looks like to the
    // opener.
    makeIndex("index.db", QByteArray(32, 'o'), "old");
    // Stand next to the database to show that the side files move along with it under the same new
    // name.
    writeFile(at("index.db-wal"), "wal");
    writeFile(at("index.db-shm"), "shm");
    const QByteArray oldBytes = readFile(at("index.db"));

    auto opened = open();
    // The callback runs twice for the same folder on this path, against once on a first run, so it
    // must cope with being called again.
    EXPECT_EQ(holds, (QStringList{at("cloud"), at("cloud")}));
    EXPECT_EQ(opened.notice, "Quillory's index key was missing, so it rebuilt its index. "
                             "Private marks and agent activity start fresh.");
    EXPECT_EQ(opened.index->pref("mark"), std::nullopt);
    EXPECT_EQ(keychain.items().size(), 1);
    const QString lost = "index.db.lost-20261216-093005";
    // Six files: the new index with the two side files it has while open, and the three moved
    // aside.
    EXPECT_EQ(filesIn(folder), (QStringList{"index.db", "index.db-shm", "index.db-wal", lost, lost + "-shm",
                                            lost + "-wal"}));
    EXPECT_EQ(readFile(at(lost)), oldBytes);
    EXPECT_EQ(readFile(at(lost + "-wal")), "wal");
    EXPECT_EQ(logged, (QStringList{"error: index key missing; encrypted index moved aside to " + lost,
                                   "default: index key made", openLine(opened)}));

    // Lost again within the same second: the earlier copy is never overwritten.
    opened.index.reset();
    // The clock has not moved, so the second loss asks for the same name. The opener adds "-2"
    // instead.
    keychain.remove(IndexKey::defaultService, "index-key");
    const auto again = open();
    EXPECT_TRUE(QFile::exists(at(lost + "-2")));
    EXPECT_EQ(readFile(at(lost)), oldBytes);
}

// A locked or absent keyring, or a damaged key, says nothing about the index. Treating it as a
// lost key would set aside an index that may still be readable, so the opener must throw and leave
// everything alone.
TEST_F(IndexOpenerTest, AnUnreachableKeyringIsNeverTakenForALostKey)
{
    makeIndex("index.db", QByteArray(32, 'o'), "old");
    const QStringList before = filesIn(folder);
    struct Case {
        std::optional<QByteArray> stored;
        qint32 failure;
        qint32 thrown;
    } cases[] = {
        {std::nullopt, Keychain::interactionNotAllowed, -25308},
        {std::nullopt, Keychain::notAvailable, -25291},
        {QByteArray(16, 'k'), Keychain::success, -26275},
    };
    for (const Case &c : cases) {
        MemoryKeychain own;
        ScopedKeychain scoped(own);
        if (c.stored)
            own.put({IndexKey::defaultService, "index-key", "", "", *c.stored});
        own.failure = c.failure;
        try {
            open();
            ADD_FAILURE() << "opened with status " << c.thrown;
        } catch (const IndexKey::Failure &failure) {
            EXPECT_EQ(failure.status(), c.thrown);
        }
        // No key may have been made or replaced: the keyring holds just what the case put there.
        EXPECT_EQ(own.items().size(), c.stored ? 1 : 0);
        EXPECT_EQ(filesIn(folder), before);
        EXPECT_TRUE(holds.isEmpty());
    }
}

// The order matters: the hold comes before the old index is moved and before a new key is made, so
// a failure here leaves both folder and keyring as they were.
TEST_F(IndexOpenerTest, AHoldThatCannotBeginStopsBeforeAnythingMoves)
{
    makeIndex("index.db", QByteArray(32, 'o'), "old");
    const QStringList before = filesIn(folder);
    EXPECT_THROW(IndexOpener::open(folder, false,
                                   [](const QString &) { throw CloudHold::Failure(CloudHold::writeFailure); }),
                 CloudHold::Failure);
    EXPECT_EQ(filesIn(folder), before);
    EXPECT_TRUE(keychain.items().isEmpty());

    // The real hold: a hold file it cannot read stops the opener the same way.
    QDir().mkpath(at("cloud/cloud-hold.json"));
    const QStringList withCloud = filesIn(folder);
    try {
        // Without a third argument the opener uses the real hold.
        IndexOpener::open(folder, false);
        ADD_FAILURE() << "opened without a hold";
    } catch (const CloudHold::Failure &failure) {
        EXPECT_EQ(failure.reason(), "the sync hold can't be read");
    }
    EXPECT_EQ(filesIn(folder), withCloud);
}

TEST_F(IndexOpenerTest, TheRealHoldBeginsOnALostKey)
{
    makeIndex("index.db", QByteArray(32, 'o'), "old");
    QDir().mkpath(at("cloud"));
    // An unreadable ledger in the cloud folder must not keep the hold from beginning.
    writeFile(at("cloud/cloud-sent.json"), "not a ledger");
    const auto opened = IndexOpener::open(folder, false);
    EXPECT_TRUE(opened.notice.has_value());
    EXPECT_TRUE(CloudHold::load(at("cloud")).has_value());
}

// The contents carry over in the move, so no hold is needed.
TEST_F(IndexOpenerTest, MovesAPlainIndexIntoTheEncryptedFile)
{
    storeKey();
    makeIndex("index.sqlite", std::nullopt, "plain");
    auto opened = open();
    EXPECT_EQ(opened.index->pref("mark"), "plain");
    EXPECT_TRUE(holds.isEmpty());
    EXPECT_EQ(logged, (QStringList{"default: plain index moved into the encrypted file", openLine(opened)}));
    opened.index.reset();
    // The plain file must be gone afterwards, or its contents would stay readable on disk.
    EXPECT_EQ(filesIn(folder), QStringList{"index.db"});
}

// With both files present the encrypted one wins. The plain index and its side files are deleted,
// not merged.
TEST_F(IndexOpenerTest, ClearsAPlainIndexLeftOverFromAnEarlierMove)
{
    const QByteArray key = storeKey();
    makeIndex("index.db", key, "encrypted");
    makeIndex("index.sqlite", std::nullopt, "plain");
    writeFile(at("index.sqlite-wal"), "wal");
    writeFile(at("index.sqlite-shm"), "shm");
    auto opened = open();
    EXPECT_EQ(opened.index->pref("mark"), "encrypted");
    EXPECT_TRUE(holds.isEmpty());
    opened.index.reset();
    EXPECT_EQ(filesIn(folder), QStringList{"index.db"});
}

// A file that is no database cannot be moved in and may be something else, so it is left
// untouched. The new index starts empty, and so the hold begins even though the key exists.
TEST_F(IndexOpenerTest, LeavesAnOldFileThatIsNoDatabase)
{
    storeKey();
    writeFile(at("index.sqlite"), "not a database at all");
    auto opened = open();
    EXPECT_EQ(readFile(at("index.sqlite")), "not a database at all");
    EXPECT_EQ(holds, QStringList{at("cloud")});
    EXPECT_EQ(opened.index->pref("mark"), std::nullopt);
    opened.index.reset();
    EXPECT_EQ(filesIn(folder), (QStringList{"index.db", "index.sqlite"}));
}

// A demo run shares nothing with the real index: it clears old demo files, encrypted or plain, and
// never asks the keyring for a key.
TEST_F(IndexOpenerTest, ADemoRunStartsEmptyAndLeavesNothingReadable)
{
    // An earlier demo index under another key, which must be discarded and not opened.
    makeIndex("demo.db", QByteArray(32, 'd'), "old demo");
    for (const char *name : {"demo.db-wal", "demo.db-shm", "demo.sqlite", "demo.sqlite-wal", "demo.sqlite-shm"})
        writeFile(at(name), "old");
    {
        // The inner block closes the index, so the listing below shows only what a finished demo
        // run leaves behind.
        const auto opened = open(true);
        EXPECT_EQ(opened.index->pref("mark"), std::nullopt);
        EXPECT_EQ(opened.notice, std::nullopt);
        opened.index->setPref("mark", "demo");
    }
    EXPECT_EQ(keychain.calls, 0);
    EXPECT_TRUE(holds.isEmpty());
    EXPECT_EQ(filesIn(folder), QStringList{"demo.db"});
    EXPECT_FALSE(Index::isPlain(at("demo.db")));
    // The file left behind opens neither without a key nor with the key of the earlier demo.
    EXPECT_THROW(Index(at("demo.db"), std::nullopt), IndexError);
    EXPECT_THROW(Index(at("demo.db"), QByteArray(32, 'd')), IndexError);
}

// The caller falls back to a temporary index on an IndexError; a folder that is a file must be
// one, and must not cost a key made for nothing.
TEST_F(IndexOpenerTest, ASupportFolderThatIsAFileIsAnIndexError)
{
    const QString file = at("support");
    writeFile(file, "a file, not a folder");
    // Both modes must check the folder before doing anything else.
    for (bool demo : {false, true}) {
        try {
            IndexOpener::open(file, demo);
            ADD_FAILURE() << "opened in a file, demo " << demo;
        } catch (const IndexError &error) {
            EXPECT_EQ(error.message(), "the support folder is not a folder: " + file);
        }
    }
    // The normal run failed before it reached the point of making a key.
    EXPECT_TRUE(keychain.items().isEmpty());
    EXPECT_EQ(readFile(file), "a file, not a folder");
    EXPECT_EQ(filesIn(folder), QStringList{"support"});
}

TEST_F(IndexOpenerTest, RefusesAnIndexWithoutEncryption)
{
    try {
        // checked() takes over the index and throws if it is plain; an encrypted one is handed
        // back, as the last line shows.
        IndexOpener::checked(std::make_unique<Index>(at("plain.db"), std::nullopt));
        ADD_FAILURE() << "a plain index passed";
    } catch (const IndexError &error) {
        EXPECT_EQ(error.description(), "index: the index is not encrypted");
    }
    EXPECT_NE(IndexOpener::checked(std::make_unique<Index>(at("enc.db"), QByteArray(32, 'e'))), nullptr);
}
} // namespace QUILLORY_UNITY_ID
