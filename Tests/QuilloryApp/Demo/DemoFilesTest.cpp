/*
 * Runs the demo file writer on real folders and reads back what it leaves: names, permissions,
 * picture sizes and pixels, and the page of the PDF. The first three tests each work under a
 * scratch folder cleared beforehand, and the last uses the writer's default place. Together they
 * hold it to two rules: what it creates is open to the owner alone, and what already stands at a
 * path is left as it was.
 */
#include "Demo/DemoFiles.h"

#include "TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Kept in name order, the order listing() returns, so the two can be compared directly.
const QStringList eight{"Bracket sizes.png", "IMG_2041.jpg", "IMG_2042.jpg", "IMG_2043.jpg", "IMG_2044.jpg",
                        "IMG_2045.jpg",      "IMG_2050.jpg", "Lease renewal 2027.pdf"};

// Clears a folder tree or a single file left at the path, whichever is there. The folder itself is
// not created; a test that needs it makes it.
QString freshFolder(const char *name)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/demofiles-") + QLatin1String(name);
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    return folder;
}

// A file that cannot be opened reads as empty, so comparing with known text also fails when the
// file is missing.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat looks at a link itself and not at its target. The mask drops the file type, so 0100600
// becomes 0600, and a missing path gives 0, which matches none of the expected modes.
mode_t mode(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden entries and folders are included, so a leftover temporary file with a leading dot would
// show.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(DemoFiles, WritesTheEightFilesPrivatelyIntoAnEmptyFolder)
{
    const QString base = freshFolder("empty");
    ASSERT_TRUE(QDir().mkpath(base));
    // Neither of the last two folders exists yet. The writer has to make both, and both are
    // checked for mode 0700 below.
    const QString folder = base + QStringLiteral("/quillory-demo/files");
    DemoFiles::write(folder);
    EXPECT_EQ(listing(folder), eight) << "no temporary file stays";
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder + QStringLiteral("/..")), 0700u);
    for (const QString &name : eight)
        EXPECT_EQ(mode(folder + QLatin1Char('/') + name), 0600u) << name.toStdString();

    const QImage photo(folder + QStringLiteral("/IMG_2050.jpg"), "JPEG");
    EXPECT_EQ(photo.size(), QSize(300, 400));
    const QImage chart(folder + QStringLiteral("/Bracket sizes.png"), "PNG");
    ASSERT_EQ(chart.size(), QSize(480, 360));
    EXPECT_EQ(chart.pixelColor(0, 0), QColor(247, 247, 247));
    // The top bar is 0.42 of the width from x 48, 30 high, its top 94 below the chart's top.
    EXPECT_LT(chart.pixelColor(48 + 100, 94 + 15).red(), 60);
    // Even taken of the full 480 pixels, 0.42 is about 202, so 210 from the bar's left edge is
    // past its end and shows the background.
    EXPECT_EQ(chart.pixelColor(48 + 210, 94 + 15), QColor(247, 247, 247));

    const QByteArray pdf = contents(folder + QStringLiteral("/Lease renewal 2027.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The word boundary keeps the /Pages node out of the count, leaving only real pages.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    // If the box is missing this is -1, and the text cut out below does not start with /MediaBox,
    // so the anchored pattern fails.
    const qsizetype box = pdf.indexOf("/MediaBox");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/MediaBox\\s*\\[\\s*0\\s+0\\s+612(\\.0*)?\\s+792(\\.0*)?\\s*\\]"))
                    .match(QString::fromLatin1(pdf.mid(box, 40)))
                    .hasMatch())
        << pdf.mid(box, 40).toStdString();
}

TEST(DemoFiles, AFileFromAnEarlierRunStaysByteForByte)
{
    const QString folder = freshFolder("earlier");
    ASSERT_TRUE(QDir().mkpath(folder));
    // One of the eight names, with contents that are no JPEG: the writer must go by the file being
    // there, and still add the other seven.
    const QString junk = folder + QStringLiteral("/IMG_2043.jpg");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a photo at all");
    }
    DemoFiles::write(folder);
    EXPECT_EQ(contents(junk), QByteArray("not a photo at all"));
    EXPECT_EQ(listing(folder), eight);

    // A second run finds everything there and changes nothing.
    const QByteArray before = QCryptographicHash::hash(contents(folder + QStringLiteral("/IMG_2050.jpg")), QCryptographicHash::Sha256);
    const QString marker = folder + QStringLiteral("/IMG_2050.jpg");
    struct stat first {};
    ASSERT_EQ(::lstat(QFile::encodeName(marker).constData(), &first), 0);
    DemoFiles::write(folder);
    struct stat second {};
    ASSERT_EQ(::lstat(QFile::encodeName(marker).constData(), &second), 0);
    // The same inode means the file was not swapped for a new one. The hash alone would miss a
    // replacement with equal contents.
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(QCryptographicHash::hash(contents(marker), QCryptographicHash::Sha256), before);
}

TEST(DemoFiles, AFolderPathTakenByAFileWritesNothingAndFailsNothing)
{
    const QString base = freshFolder("taken");
    ASSERT_TRUE(QDir().mkpath(base));
    const QString folder = base + QStringLiteral("/files");
    {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("in the way");
    }
    DemoFiles::write(folder);
    EXPECT_EQ(listing(base), QStringList{QStringLiteral("files")});
    EXPECT_EQ(contents(folder), QByteArray("in the way"));

    // A link in the folder's place is not followed either.
    const QString elsewhere = base + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = base + QStringLiteral("/linked");
    // The target is a real, empty folder, so files written through the link would turn up in it.
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    DemoFiles::write(linked);
    EXPECT_TRUE(listing(elsewhere).isEmpty());
}

TEST(DemoFiles, TheDemoFolderIsInThePrivateTemporaryFolder)
{
    const QString folder = DemoFiles::folder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/quillory-demo/files")));
    EXPECT_FALSE(folder.startsWith(QStringLiteral("/tmp/quillory-demo")));
    // Called without a folder, the writer must use the very place that folder() names.
    DemoFiles::write();
    EXPECT_EQ(listing(folder), eight);
    // Two levels up from files is the folder that holds quillory-demo, and it too must be closed
    // to other users.
    EXPECT_EQ(mode(folder + QStringLiteral("/../..")), 0700u);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
