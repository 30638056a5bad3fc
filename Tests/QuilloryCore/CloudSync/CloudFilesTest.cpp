/*
 * Tests the sync state files on real folders: how they lead to a resume or a new zone, how they
 * are written, and what a wipe leaves behind. The cases put raw bytes into a Folder, call
 * CloudFiles on it, then compare the opening it reports or the bytes, names and modes on disk. Two
 * short tests at the end need no folder: they check how generation tags compare and how a status
 * holds on to its problem.
 */
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudFiles.h"
#include "CloudSync/CloudStatus.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

class Folder {
public:
    CloudFiles files() const { return CloudFiles{dir.path()}; }
    QString file(const QString &name) const { return dir.filePath(name); }
    // A failed ASSERT ends this helper, not the calling test. The bytes are on disk once put
    // returns, because QFile closes and flushes in its destructor.
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // None means the file can't be opened, which keeps a missing file apart from an empty one.
    std::optional<QByteArray> bytes(const QString &name) const
    {
        QFile in(file(name));
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        return in.readAll();
    }
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir dir{TestMain::scratch() + QStringLiteral("/files-XXXXXX")};
};

int mode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type bits, so a private file compares as plain 0600.
    return int(info.st_mode & 07777);
}

const QJsonDocument state(QJsonObject{{QStringLiteral("zone"), QStringLiteral("changes-7")}});

} // namespace

TEST(CloudFilesTest, OpensAsResumeOnlyWithStateAndTag)
{
    using Step = CloudOpening::Step;
    const QByteArray stateBytes = state.toJson(QJsonDocument::Compact);
    struct Case {
        const char *name;
        std::optional<QByteArray> engine;
        std::optional<QByteArray> generation;
        CloudOpening expected;
    };
    // Resuming takes a state that parses and a usable tag. The tag is kept byte for byte, so
    // "tag-1\n" keeps its line end, while an empty or non-UTF-8 tag counts as none. A good state
    // is still reported then, but with newZone.
    const Case cases[] = {
        {"empty folder", std::nullopt, std::nullopt, {Step::newZone, std::nullopt, std::nullopt}},
        {"tag only", std::nullopt, "tag-1", {Step::newZone, std::nullopt, QStringLiteral("tag-1")}},
        {"state only", stateBytes, std::nullopt, {Step::newZone, state, std::nullopt}},
        {"both", stateBytes, "tag-1", {Step::resume, state, QStringLiteral("tag-1")}},
        {"damaged state", "{not json", "tag-1", {Step::newZone, std::nullopt, QStringLiteral("tag-1")}},
        {"tag with a line end", stateBytes, "tag-1\n", {Step::resume, state, QStringLiteral("tag-1\n")}},
        {"empty tag", stateBytes, "", {Step::newZone, state, std::nullopt}},
        {"tag not UTF-8", stateBytes, "tag-\xff", {Step::newZone, state, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (c.engine)
            folder.put(CloudFiles::engineName, *c.engine);
        if (c.generation)
            folder.put(CloudFiles::generationFileName, *c.generation);
        EXPECT_EQ(folder.files().open(), c.expected);
    }

    // A state file that exists but can't be read: try again later, and touch nothing.
    Folder locked;
    locked.put(CloudFiles::generationFileName, "tag-1");
    // The folder in the refetch file's place is what makes open give none; the tag alone would
    // give newZone, as in "tag only".
    ASSERT_TRUE(QDir().mkpath(locked.file(CloudFiles::refetchName) + QStringLiteral("/inside")));
    EXPECT_EQ(locked.files().open(), std::nullopt);
    EXPECT_EQ(locked.bytes(CloudFiles::generationFileName), QByteArray("tag-1"));
}

TEST(CloudFilesTest, WritesEachFileWholeAndPrivate)
{
    Folder folder;
    const CloudFiles files = folder.files();
    CloudLedger ledger;
    ledger.sent.insert(Cloud::recordName("notes:1"), CloudLedger::Entry{"d", "notes:1", "notes"});

    files.startZone(QStringLiteral("tag-2"), ledger);
    files.saveState(state);
    files.setRefetchPending(true);
    EXPECT_EQ(files.open(), (CloudOpening{CloudOpening::Step::resume, state, QStringLiteral("tag-2")}));
    EXPECT_EQ(CloudLedger::load(files.sent()), ledger);
    EXPECT_EQ(folder.bytes(CloudFiles::generationFileName), QByteArray("tag-2"));
    // The file's presence is the flag and its content is empty. A missing file would give none
    // here, which differs from empty bytes.
    EXPECT_EQ(folder.bytes(CloudFiles::refetchName), QByteArray());
    for (const QString &name : folder.names())
        EXPECT_EQ(mode(folder.file(name)), 0600) << name.toStdString();

    files.saveState(QJsonDocument());
    EXPECT_EQ(files.open()->state, state) << "a state that can't be encoded writes nothing";

    files.setRefetchPending(false);
    files.saveGeneration(std::nullopt);
    // The second call finds no file to remove and must leave the folder as it is.
    files.saveGeneration(std::nullopt);
    EXPECT_EQ(folder.names(), (QStringList{CloudFiles::engineName, CloudFiles::sentName}));
}

TEST(CloudFilesTest, AZoneWhoseLedgerCannotBeWrittenStartsOverNextTime)
{
    Folder folder;
    const CloudFiles files = folder.files();
    files.saveState(state);
    files.saveGeneration(QStringLiteral("tag-1"));
    // A non-empty folder at the ledger's path makes the ledger write fail. startZone must then
    // drop the old tag-1 as well as not store tag-2: without a tag the next open gives newZone.
    ASSERT_TRUE(QDir().mkpath(files.sent() + QStringLiteral("/inside")));
    files.startZone(QStringLiteral("tag-2"), CloudLedger{});
    EXPECT_EQ(files.loadGeneration(), std::nullopt);
}

TEST(CloudFilesTest, WipeRemovesOnlyTheStateFiles)
{
    Folder empty;
    empty.files().wipe();
    EXPECT_TRUE(empty.names().isEmpty());

    Folder folder;
    for (const QString &path : folder.files().all())
        folder.put(QFileInfo(path).fileName(), "x");
    folder.put(QStringLiteral("cloud-hold.json"), "{}");
    folder.put(QStringLiteral("cloud-people.json"), "[]");
    // Five files from all() plus the two hold files, which wipe must spare.
    EXPECT_EQ(folder.names().size(), 7);
    folder.files().wipe();
    EXPECT_EQ(folder.names(), (QStringList{"cloud-hold.json", "cloud-people.json"}));
}

TEST(CloudFilesTest, GenerationSteps)
{
    using Step = Cloud::GenerationStep;
    EXPECT_EQ(Cloud::step(std::nullopt, QStringLiteral("A")), Step::adopt);
    EXPECT_EQ(Cloud::step(QStringLiteral("A"), QStringLiteral("A")), Step::same);
    // Tags compare by case, so "a" against "A" starts over.
    EXPECT_EQ(Cloud::step(QStringLiteral("a"), QStringLiteral("A")), Step::startOver);
}

TEST(CloudStatusTest, KeepsTheFirstProblem)
{
    const CloudStatus fresh;
    EXPECT_EQ(fresh, (CloudStatus{0, std::nullopt, std::nullopt, true, false}));
    EXPECT_EQ(fresh.keeping(QStringLiteral("first")).problem, QStringLiteral("first"));
    // keeping returns a copy and leaves fresh alone, so calls can be chained.
    EXPECT_EQ(fresh.keeping(QStringLiteral("first")).keeping(QStringLiteral("second")).problem, QStringLiteral("first"));
    EXPECT_EQ(fresh.keeping(std::nullopt), fresh);
    EXPECT_NE(fresh, (CloudStatus{.held = 1}));
}
} // namespace QUILLORY_UNITY_ID
