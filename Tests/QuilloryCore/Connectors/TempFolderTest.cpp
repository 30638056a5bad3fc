/*
 * Checks that TempFolder keeps its contents where only the owner can reach them: folders get mode
 * 0700, files 0600, and a runtime folder open to others is passed over for a different one. Both
 * tests read the modes from disk through modeOf.
 */
#include "Connectors/TempFolder.h"

#include "Support/TestMain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Uses lstat so that a symbolic link would report its own mode, not its target's. The struct
// starts zeroed, so after a failed call the result is 0.
int modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return int(info.st_mode & 0777);
}

} // namespace

TEST(TempFolder, PrivateFolderAndFreshNames)
{
    const QString folder = TempFolder::ensurePath();
    EXPECT_EQ(folder, TestMain::scratch() + QStringLiteral("/runtime/quillory"));
    EXPECT_EQ(modeOf(folder), 0700);

    const QString a = TempFolder::createFile(QStringLiteral("freeform-"), QStringLiteral(".json"));
    const QString b = TempFolder::createFile(QStringLiteral("freeform-"), QStringLiteral(".json"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(folder + QStringLiteral("/freeform-")));
    EXPECT_TRUE(a.endsWith(QLatin1String(".json")));
    EXPECT_EQ(modeOf(a), 0600);
    const QString copy = TempFolder::createFolder(QStringLiteral("quillory-firefox-"));
    EXPECT_EQ(modeOf(copy), 0700);
}

TEST(TempFolder, RefusesAFolderThatIsNotPrivate)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QString shared = TestMain::scratch() + QStringLiteral("/shared-runtime");
    QDir().mkpath(shared + QStringLiteral("/quillory"));
    QFile::setPermissions(shared + QStringLiteral("/quillory"), QFileDevice::Permissions(0x7777));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
    const QString folder = TempFolder::ensurePath();
    // Put back before the checks, because the variable belongs to the whole process and later code
    // would otherwise look in the shared folder.
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_FALSE(folder.startsWith(shared));
    EXPECT_EQ(modeOf(folder), 0700);
}
} // namespace QUILLORY_UNITY_ID
