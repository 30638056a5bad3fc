/*
 * Checks the path and file helpers that store readers rely on: where the home and Library folders
 * are, what may be read or opened, whether a path really lies inside a folder, and which of
 * several versions is the newest. Each test works in its own folder below the scratch folder, so
 * none sees another's files. The Scoped objects swap the home folder or the read check until their
 * block ends, and the tests check the state on both sides of it.
 */
#include "Connectors/DiskAccess.h"
#include "Fixtures/Fifo.h"

#include "Support/TestMain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Makes the parent folders first, since opening a file for writing does not create them. The file
// is left empty, and is closed when the QFile goes out of scope.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

TEST(DiskAccess, HomeAndLibraryPaths)
{
    EXPECT_EQ(DiskAccess::home(), TestMain::scratch() + QStringLiteral("/home"));
    EXPECT_EQ(DiskAccess::lib(QStringLiteral("Messages/chat.db")), DiskAccess::home() + QStringLiteral("/Library/Messages/chat.db"));
    {
        // Holds only inside these braces; the check after them shows that the old home is back.
        DiskAccess::ScopedHome home(QStringLiteral("/elsewhere"));
        EXPECT_EQ(DiskAccess::lib(QStringLiteral("a")), QStringLiteral("/elsewhere/Library/a"));
    }
    EXPECT_EQ(DiskAccess::home(), TestMain::scratch() + QStringLiteral("/home"));
}

TEST(DiskAccess, ReadabilityAndTheInjectedCheck)
{
    const QString path = TestMain::scratch() + QStringLiteral("/readable/file");
    // Has to run before touch(): a missing file is neither readable nor present.
    EXPECT_FALSE(DiskAccess::canRead(path));
    EXPECT_FALSE(DiskAccess::exists(path));
    touch(path);
    EXPECT_TRUE(DiskAccess::canRead(path));
    EXPECT_TRUE(DiskAccess::exists(path));
    {
        // The file itself stays readable, so this false can only come from the injected check.
        DiskAccess::ScopedReadCheck refuse([](const QString &) { return false; });
        EXPECT_FALSE(DiskAccess::canRead(path));
    }
    EXPECT_TRUE(DiskAccess::canRead(path));
}

TEST(DiskAccess, OnlyRegularFilesOpenAndNothingWaits)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/kinds");
    touch(folder + QStringLiteral("/file"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/file"), folder + QStringLiteral("/link")));
    // Opening a named pipe for reading normally waits until someone writes. A helper that opened
    // it that way would hang here.
    const Fixtures::Fifo fifo(folder + QStringLiteral("/fifo"));
    const struct {
        QString path;
        bool canRead;
        bool opens;
    } cases[] = {
        {folder + QStringLiteral("/file"), true, true},
        {folder + QStringLiteral("/link"), true, true},
        // A folder store shows its grant; it is never read as a file.
        {folder, true, false},
        {fifo.path(), false, false},
        {QStringLiteral("/dev/null"), false, false},
        {folder + QStringLiteral("/missing"), false, false},
        {QString(), false, false},
    };
    for (const auto &c : cases) {
        // Both start as the opposite of what is expected, so a call that never finishes fails the
        // comparisons below instead of passing by chance.
        bool canRead = !c.canRead, opens = !c.opens;
        // Both calls run under the time limit, for plain files too, as neither may wait on any
        // kind of path.
        EXPECT_TRUE(fifo.returnsWithin([&] {
            canRead = DiskAccess::canRead(c.path);
            opens = DiskAccess::openForReading(c.path) != nullptr;
        })) << c.path.toStdString();
        EXPECT_EQ(canRead, c.canRead) << c.path.toStdString();
        EXPECT_EQ(opens, c.opens) << c.path.toStdString();
    }

    const std::unique_ptr<QFile> file = DiskAccess::openForReading(folder + QStringLiteral("/file"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isReadable());
    EXPECT_FALSE(file->isWritable());
    // The check is asked on opening as well, not only by canRead(): the same file opened a few
    // lines above.
    DiskAccess::ScopedReadCheck refuse([](const QString &) { return false; });
    EXPECT_FALSE(DiskAccess::openForReading(folder + QStringLiteral("/file")));
}

TEST(DiskAccess, InsideFollowsLinksAndStaysBelowTheFolder)
{
    const QString root = TestMain::scratch() + QStringLiteral("/inside");
    const QString folder = root + QStringLiteral("/Attachments");
    touch(folder + QStringLiteral("/a/photo.jpeg"));
    touch(root + QStringLiteral("/secret.txt"));
    // Its folder name starts with the whole name of the other one, so comparing the paths as plain
    // text without a closing slash would wrongly take it as inside.
    touch(root + QStringLiteral("/Attachments2/near.txt"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/secret.txt"), folder + QStringLiteral("/out")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/a/photo.jpeg"), folder + QStringLiteral("/in")));
    // Leads from inside the folder to its parent, so "up/secret.txt" looks as if it were below the
    // folder but ends outside it.
    ASSERT_TRUE(QFile::link(root, folder + QStringLiteral("/up")));
    const QString photo = folder + QStringLiteral("/a/photo.jpeg");
    // The second field is the path with links and dots resolved, or nothing when it is not below
    // the folder. The folder itself does not count as inside, nor does a missing file. As plain
    // paths are expected back, the scratch folder must not be reached through a link.
    const struct {
        QString path;
        std::optional<QString> real;
    } cases[] = {
        {photo, photo},
        {folder + QStringLiteral("/a/../a/./photo.jpeg"), photo},
        {folder + QStringLiteral("/in"), photo},
        {folder + QStringLiteral("/a"), folder + QStringLiteral("/a")},
        {folder, std::nullopt},
        {folder + QStringLiteral("/../secret.txt"), std::nullopt},
        {folder + QStringLiteral("/out"), std::nullopt},
        {folder + QStringLiteral("/up/secret.txt"), std::nullopt},
        {root + QStringLiteral("/Attachments2/near.txt"), std::nullopt},
        {folder + QStringLiteral("/a/missing.jpeg"), std::nullopt},
        {QStringLiteral("/etc/hostname"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiskAccess::inside(c.path, folder), c.real) << c.path.toStdString();
    EXPECT_EQ(DiskAccess::inside(photo, root + QStringLiteral("/missing")), std::nullopt);
    // The folder itself may be reached through a link.
    ASSERT_TRUE(QFile::link(folder, root + QStringLiteral("/linked")));
    // The answer is the real path and does not go through "linked".
    EXPECT_EQ(DiskAccess::inside(photo, root + QStringLiteral("/linked")), photo);
}

TEST(DiskAccess, NewestByNameInPlainCharacterOrder)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/versions");
    // Only the first two match both ends: the 2022 file ends in "-wal" and the 2030 file has
    // another beginning. Of those two the greater name wins, whatever the file times say.
    for (const char *name : {"BKLibrary-2019.sqlite", "BKLibrary-2021.sqlite", "BKLibrary-2022.sqlite-wal", "Other-2030.sqlite"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    EXPECT_EQ(DiskAccess::newest(folder, QStringLiteral("BKLibrary"), QStringLiteral(".sqlite")),
              folder + QStringLiteral("/BKLibrary-2021.sqlite"));
    // No match and a missing folder both give nothing, with no error.
    EXPECT_EQ(DiskAccess::newest(folder, QStringLiteral("None"), QString()), std::nullopt);
    EXPECT_EQ(DiskAccess::newest(folder + QStringLiteral("/missing"), QString(), QString()), std::nullopt);

    const QString mail = TestMain::scratch() + QStringLiteral("/mail");
    touch(mail + QStringLiteral("/V9"));
    touch(mail + QStringLiteral("/V10"));
    // Empty beginnings and endings match every name. Compared by character, "V9" is greater than
    // "V10" because '9' comes after '1'; numbers are not read as numbers.
    EXPECT_EQ(DiskAccess::newest(mail, QString(), QString()), mail + QStringLiteral("/V9"));
}
} // namespace QUILLORY_UNITY_ID
