/*
 * Tests that an InstanceLock on a folder keeps a second instance out, within one process and
 * across processes, and that it vanishes with its holder. Real child processes made with fork play
 * the other instance. They leave through _exit, which runs no destructors, so the kernel is what
 * frees their lock. Each test uses a folder name of its own, so that no lock from one is seen by
 * another.
 */
#include "Agent/InstanceLock.h"

#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Gives a path only; the folder is not created.
QString freshFolder(const char *name)
{
    return TestMain::scratch() + "/locks/" + name;
}

// Another process holding the lock as the application does: it locks, says so through the
// pipe, and holds until the pipe's other end closes.
struct OtherHolder {
    pid_t pid = -1;
    int release = -1;

    explicit OtherHolder(const QString &folder)
    {
        // Encoded before the fork, so that the child gets by with plain system calls. The folder
        // must exist already, since O_CREAT makes only the file.
        const QByteArray path = QFile::encodeName(folder + "/quillory.lock");
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            // Blocks until end() closes the other end. The child closed its own copy of that end
            // above; with it open the read would never return.
            char byte;
            (void)!::read(hold[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        // Stays 0 if the child ends before it writes: the parent has closed its copy of the write
        // end, so the read then sees the end of the pipe.
        char ok = 0;
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        release = hold[1];
        EXPECT_EQ(ok, 1);
    }

    void end()
    {
        if (pid <= 0)
            return;
        ::close(release);
        // Waiting for the child means its lock is gone by the time end() returns.
        int status;
        ::waitpid(pid, &status, 0);
        // Lets the destructor call end() again without effect.
        pid = -1;
    }
    ~OtherHolder() { end(); }
};

} // namespace

TEST(InstanceLock, IsSeenWhileHeldAndGoneWhenReleased)
{
    const QString folder = freshFolder("own");
    EXPECT_FALSE(InstanceLock::isHeld(folder));
    EXPECT_FALSE(QFileInfo::exists(folder)); // looking creates nothing

    {
        InstanceLock lock(folder);
        ASSERT_EQ(lock.acquire(), InstanceLock::Outcome::taken);
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(InstanceLock::isHeld(folder));
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);

        InstanceLock second(folder);
        EXPECT_EQ(second.acquire(), InstanceLock::Outcome::heldElsewhere);
        EXPECT_FALSE(second.held());
    }
    EXPECT_FALSE(InstanceLock::isHeld(folder));
    InstanceLock again(folder);
    EXPECT_EQ(again.acquire(), InstanceLock::Outcome::taken);
}

TEST(InstanceLock, AnotherProcessHoldingItCountsUntilItEnds)
{
    const QString folder = freshFolder("other");
    ASSERT_TRUE(QDir().mkpath(folder));
    OtherHolder other(folder);
    EXPECT_TRUE(InstanceLock::isHeld(folder));
    InstanceLock mine(folder);
    EXPECT_EQ(mine.acquire(), InstanceLock::Outcome::heldElsewhere);

    other.end();
    EXPECT_FALSE(InstanceLock::isHeld(folder));
    EXPECT_EQ(mine.acquire(), InstanceLock::Outcome::taken);
}

TEST(InstanceLock, AHolderThatDiesWithoutCleaningUpLeavesNoLock)
{
    const QString folder = freshFolder("crash");
    {
        InstanceLock lock(folder);
        ASSERT_EQ(lock.acquire(), InstanceLock::Outcome::taken);
        // The child shares the open lock file, and its exit closes only its own copy of the
        // descriptor.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0); // a child of the holder does not keep the lock past its own end
        int status;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(InstanceLock::isHeld(folder));
    }
    const pid_t holder = ::fork();
    if (holder == 0) {
        InstanceLock lock(folder);
        ::_exit(lock.acquire() == InstanceLock::Outcome::taken ? 0 : 1);
    }
    int status;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The file is left behind, so its presence alone says nothing about a lock.
    EXPECT_TRUE(QFileInfo::exists(folder + "/quillory.lock"));
    EXPECT_FALSE(InstanceLock::isHeld(folder));
}

TEST(InstanceLock, AFolderThatCannotBeMadeIsNoOtherInstance)
{
    const QString blocker = freshFolder("blocked");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file stands where the parent folder should be, so the folder cannot be made. That is
    // reported apart from heldElsewhere, as no one holds anything.
    InstanceLock lock(blocker + "/support");
    EXPECT_EQ(lock.acquire(), InstanceLock::Outcome::unavailable);
    EXPECT_FALSE(lock.held());
}
} // namespace QUILLORY_UNITY_ID
