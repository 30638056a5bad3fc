#include "FileIdentity.h"
#include "StoreFile.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(FileIdentityTest, TextRoundTripsAndAnythingElseIsNone)
{
    const FileIdentity identity{2049, 131075, 6, 1715000000123456789};
    EXPECT_EQ(identity.text(), QStringLiteral("2049.131075.6.1715000000123456789"));
    EXPECT_EQ(FileIdentity::fromText(identity.text()), identity);
    EXPECT_EQ(FileIdentity::fromText(u"18446744073709551615.1.0.0")->device, 18446744073709551615ull);
    for (const char *text : {"", "1.2.3", "1.2.3.4.5", "1.2.-3.4", "1.2.+3.4", "1.2..4", "1.2.3.4x", " 1.2.3.4", "1.2.3.٤",
                             "18446744073709551616.1.0.0", "/home/u/Plan.txt"})
        EXPECT_EQ(FileIdentity::fromText(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(FileIdentityTest, OnlyARegularFileHasOneAndANewFileUnderTheNameDiffers)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/identity");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Plan.txt");
    const auto write = [&](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    EXPECT_EQ(FileIdentity::ofFile(path), std::nullopt);
    write("agent");
    const std::optional<FileIdentity> made = FileIdentity::ofFile(path);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size, 5);
    EXPECT_EQ(FileIdentity::ofFile(path), made);

    // The first file is deleted and another saved under its name, while the first is still
    // held open so the inode cannot be handed out again.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QFile::remove(path));
    write("user's");
    EXPECT_NE(FileIdentity::ofFile(path), made);

    // A link is never taken for what it points at, whether that is there or not.
    const QString link = folder + QStringLiteral("/Link.txt");
    ASSERT_EQ(::symlink("Plan.txt", QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(FileIdentity::ofFile(link), std::nullopt);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(FileIdentity::ofFile(link), std::nullopt);
    EXPECT_EQ(FileIdentity::ofFile(folder), std::nullopt);
}

// A read hands its rows over as it steps them: one of endless rows ends as soon as its reader
// stops, and the statement goes with it, so the store can change its tables again at once.
TEST(StoreFileTest, AReadHandsOverEachRowAsItIsSteppedAndEndsWithItsReader)
{
    const QString path = TestMain::scratch() + QStringLiteral("/store-each.sqlite");
    QFile::remove(path);
    StoreFile store(path, {QStringLiteral("CREATE TABLE IF NOT EXISTS numbers(n INTEGER)")});
    store.run(QStringLiteral("INSERT INTO numbers VALUES(1), (2)"));
    struct Enough {};
    QList<qint64> seen;
    // Endless: each row of the table, then each row again plus one, and so on.
    EXPECT_THROW(store.each(QStringLiteral("WITH RECURSIVE up(n) AS (SELECT n + ? FROM numbers UNION ALL SELECT n + 1 FROM up) "
                                           "SELECT n FROM up"),
                            {10},
                            [&seen](const QVariantList &row) {
                                seen.append(row.value(0).toLongLong());
                                if (seen.size() == 3)
                                    throw Enough{};
                            }),
                 Enough);
    EXPECT_EQ(seen, (QList<qint64>{11, 12, 12}));
    // Dropping a table fails while any statement of the connection is still stepping.
    EXPECT_NO_THROW(store.run(QStringLiteral("DROP TABLE numbers")));
    EXPECT_THROW(store.each(QStringLiteral("SELECT n FROM numbers"), {}, [](const QVariantList &) {}), StoreError);
}

TEST(StoreFileTest, AStampChangesWithTheFileOrItsLogAndIsNoneWhileTheyAreFresh)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/store-stamp");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/events.sqlite");
    const QString log = path + QStringLiteral("-wal");
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // Back to an hour ago.
    const auto settle = [](const QString &file) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    };

    EXPECT_EQ(StoreFile::stamp(path), std::nullopt) << "missing";
    write(path, "pages");
    EXPECT_EQ(StoreFile::stamp(path), std::nullopt) << "just written";
    settle(path);
    const std::optional<QString> settled = StoreFile::stamp(path);
    ASSERT_TRUE(settled);
    EXPECT_EQ(StoreFile::stamp(path), settled);

    // A log made anew by an opening holds nothing, however fresh.
    write(log, "");
    EXPECT_EQ(StoreFile::stamp(path), settled);
    write(log, "frames");
    EXPECT_EQ(StoreFile::stamp(path), std::nullopt) << "log just written";
    settle(log);
    const std::optional<QString> logged = StoreFile::stamp(path);
    ASSERT_TRUE(logged);
    EXPECT_NE(logged, settled);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
