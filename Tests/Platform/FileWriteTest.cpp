/*
 * Checks the FileWrite functions on real files in scratch folders: replacing, creating, moving
 * aside and writing to a descriptor. Replace and create return an error text or nothing, so
 * ASSERT_FALSE on them means success, while moveAside and writeAll are true on success. Several
 * tests read errno straight after a failed call, so no other call may come between the two.
 */
#include "FileWrite.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Emptied before use, because tests compare the complete file listing and a leftover from an
// earlier run would break that. Each test needs a name of its own.
QString freshFolder(const char *name)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/filewrite-") + QLatin1String(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(FileWriteTest, ReplaceWritesEveryByteWithItsModeAndLeavesNoTemporaryFile)
{
    const QString folder = freshFolder("replace");
    const QString path = folder + QStringLiteral("/state.json");
    QByteArray large(3 * 1024 * 1024, 'x');
    // A zero byte inside the data would cut the result to 17 bytes if the content were handled as
    // a C string.
    large[17] = '\0';
    ASSERT_FALSE(FileWrite::replace(path, QByteArrayLiteral("old")));
    ASSERT_FALSE(FileWrite::replace(path, large));
    EXPECT_EQ(contents(path), large);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions. 0600 is the mode when no
    // options are given.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("state.json")});
}

TEST(FileWriteTest, AFailedReplaceKeepsTheOldFileAndSaysWhy)
{
    const QString folder = freshFolder("failed");
    const QString path = folder + QStringLiteral("/state.json");
    ASSERT_FALSE(FileWrite::replace(path, QByteArrayLiteral("kept")));

    // A folder in the way of the rename.
    const QString blocked = folder + QStringLiteral("/taken");
    // A file cannot be renamed over a folder, so the replace gets as far as its last step and
    // fails there.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    const std::optional<QString> error = FileWrite::replace(blocked, QByteArrayLiteral("new"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("cannot replace ") + blocked + QStringLiteral(": "))) << qPrintable(*error);

    // A folder that does not exist: nothing can be made.
    EXPECT_TRUE(FileWrite::replace(folder + QStringLiteral("/missing/state.json"), QByteArrayLiteral("new")));
    EXPECT_EQ(contents(path), QByteArrayLiteral("kept"));
    // Only files are listed, so the folder "taken" does not appear, but a temporary file left by
    // the failed rename would.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("state.json")});
}

TEST(FileWriteTest, ReplaceShowsTheSyncedTemporaryFileBeforeTheRename)
{
    const QString folder = freshFolder("hook");
    const QString path = folder + QStringLiteral("/state.json");
    ASSERT_FALSE(FileWrite::replace(path, QByteArrayLiteral("old")));
    QByteArray seenThen, targetThen;
    FileWrite::ReplaceOptions options;
    options.mode = 0640;
    // Runs while both files exist: the temporary one already holds the new bytes and the target
    // still holds the old. The contents are copied out here because the temporary name is gone
    // after the rename.
    options.beforeRename = [&](const QString &temporary) {
        seenThen = contents(temporary);
        targetThen = contents(path);
    };
    ASSERT_FALSE(FileWrite::replace(path, QByteArrayLiteral("new"), options));
    EXPECT_EQ(seenThen, QByteArrayLiteral("new"));
    EXPECT_EQ(targetThen, QByteArrayLiteral("old"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(FileWriteTest, CreateWritesANewFileButNeverOverAnother)
{
    const QString folder = freshFolder("create");
    const QString path = folder + QStringLiteral("/photo.jpg");
    ASSERT_FALSE(FileWrite::create(path, QByteArrayLiteral("first")));
    EXPECT_EQ(contents(path), QByteArrayLiteral("first"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Already there, and another writer that wins between the write and the rename: both keep
    // their file and the copy is dropped.
    const std::optional<QString> taken = FileWrite::create(path, QByteArrayLiteral("second"));
    // Checked before anything else, since later calls may overwrite errno.
    EXPECT_EQ(errno, EEXIST);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->startsWith(QStringLiteral("cannot create ") + path + QStringLiteral(": "))) << qPrintable(*taken);
    EXPECT_EQ(contents(path), QByteArrayLiteral("first"));

    const QString raced = folder + QStringLiteral("/raced.jpg");
    FileWrite::ReplaceOptions options;
    // The other file appears only after our bytes are written, so a check for the name at the
    // start would miss it. The final step itself has to refuse an existing target.
    options.beforeRename = [&](const QString &) {
        QFile other(raced);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("theirs");
    };
    EXPECT_TRUE(FileWrite::create(raced, QByteArrayLiteral("ours"), options));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(raced), QByteArrayLiteral("theirs"));
    // Sorted by name so the order is fixed. Neither failed create may leave its temporary file
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("photo.jpg"), QStringLiteral("raced.jpg")}));
}

TEST(FileWriteTest, MoveAsideNumbersTheNameAndNeverOverwrites)
{
    const QString folder = freshFolder("aside");
    const QString path = folder + QStringLiteral("/data.plist");
    const QString base = path + QStringLiteral(".damaged");
    // Each move takes the file away, so every round writes it anew. The first round gets the plain
    // base name, the second "-2" and the third "-3".
    for (const QByteArray &round : {QByteArrayLiteral("first"), QByteArrayLiteral("second"), QByteArrayLiteral("third")}) {
        ASSERT_FALSE(FileWrite::replace(path, round));
        ASSERT_TRUE(FileWrite::moveAside(path, base));
    }
    EXPECT_EQ(contents(base), QByteArrayLiteral("first"));
    EXPECT_EQ(contents(base + QStringLiteral("-2")), QByteArrayLiteral("second"));
    EXPECT_EQ(contents(base + QStringLiteral("-3")), QByteArrayLiteral("third"));
    EXPECT_FALSE(QFile::exists(path));

    // Cleared so that the ENOENT below can only come from this call, which finds no file left to
    // move.
    errno = 0;
    EXPECT_FALSE(FileWrite::moveAside(path, base));
    EXPECT_EQ(errno, ENOENT);
}

TEST(FileWriteTest, WriteAllFailsOnAClosedPipe)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    ::signal(SIGPIPE, SIG_IGN);
    // With the read end closed, a write raises SIGPIPE, which by default ends the process. As it
    // is ignored, the write fails with EPIPE instead, and writeAll must report that.
    EXPECT_FALSE(FileWrite::writeAll(pipeFds[1], QByteArrayLiteral("lost")));
    EXPECT_EQ(errno, EPIPE);
    ::close(pipeFds[1]);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
