#include "Connectors/DiskAccess.h"

#include "Support/TestMain.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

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
        DiskAccess::ScopedHome home(QStringLiteral("/elsewhere"));
        EXPECT_EQ(DiskAccess::lib(QStringLiteral("a")), QStringLiteral("/elsewhere/Library/a"));
    }
    EXPECT_EQ(DiskAccess::home(), TestMain::scratch() + QStringLiteral("/home"));
}

TEST(DiskAccess, ReadabilityAndTheInjectedCheck)
{
    const QString path = TestMain::scratch() + QStringLiteral("/readable/file");
    EXPECT_FALSE(DiskAccess::canRead(path));
    EXPECT_FALSE(DiskAccess::exists(path));
    touch(path);
    EXPECT_TRUE(DiskAccess::canRead(path));
    EXPECT_TRUE(DiskAccess::exists(path));
    {
        DiskAccess::ScopedReadCheck refuse([](const QString &) { return false; });
        EXPECT_FALSE(DiskAccess::canRead(path));
    }
    EXPECT_TRUE(DiskAccess::canRead(path));
}

TEST(DiskAccess, NewestByNameInPlainCharacterOrder)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/versions");
    for (const char *name : {"BKLibrary-2019.sqlite", "BKLibrary-2021.sqlite", "BKLibrary-2022.sqlite-wal", "Other-2030.sqlite"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    EXPECT_EQ(DiskAccess::newest(folder, QStringLiteral("BKLibrary"), QStringLiteral(".sqlite")),
              folder + QStringLiteral("/BKLibrary-2021.sqlite"));
    EXPECT_EQ(DiskAccess::newest(folder, QStringLiteral("None"), QString()), std::nullopt);
    EXPECT_EQ(DiskAccess::newest(folder + QStringLiteral("/missing"), QString(), QString()), std::nullopt);

    const QString mail = TestMain::scratch() + QStringLiteral("/mail");
    touch(mail + QStringLiteral("/V9"));
    touch(mail + QStringLiteral("/V10"));
    EXPECT_EQ(DiskAccess::newest(mail, QString(), QString()), mail + QStringLiteral("/V9"));
}
