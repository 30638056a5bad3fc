/*
 * Draws small pictures from files and looks them up in the desktop's thumbnail cache, through
 * `Thumbs::picture` and through `Thumbnailer` directly. Before each test the fixture makes a fresh
 * folder and removes the cached thumbnails, so a picture found in the cache was put there by that
 * test's call to `cache`. Files must be written first, because a cache entry carries the file's
 * modified second. The later tests check that a lookup starts no program and changes nothing in
 * the cache, and that the delayed form answers on the context's thread.
 */
#include "Thumbnailer.h"
#include "Thumbs/Thumbs.h"

#include "TestMain.h"
#include "TreeListing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// One page of US Letter with a red square near its top left, written as plainly as a PDF can be.
const QByteArray onePage = "%PDF-1.4\n"
                           "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>endobj\n"
                           "4 0 obj<</Length 28>>stream\n"
                           "1 0 0 rg 0 592 200 200 re f\n"
                           "endstream endobj\n"
                           "trailer<</Root 1 0 R>>\n"
                           "%%EOF\n";

// The fixture deletes the thumbnails folder below this place, so the cache home of the test
// process must be one that may be emptied.
QString cacheHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

// Gives whole seconds, the unit in which Thumb::MTime is stored. The struct starts zeroed, so a
// file that can't be read gives 0.
qint64 modifiedSecond(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return qint64(info.st_mtim.tv_sec);
}

class ThumbnailerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps tests from seeing each other's files.
        folder = TestMain::scratch() + QStringLiteral("/thumbnailer-") +
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        QDir(cacheHome() + QStringLiteral("/thumbnails")).removeRecursively();
    }

    // Adds `extra` to the permissions the file already has. It uses EXPECT because gtest's ASSERT
    // macros can't be used in a function that returns a value.
    QString write(const QString &name, const QByteArray &bytes, QFile::Permissions extra = {}) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes, so the size and modified time are settled before a caller
        // reads them.
        file.close();
        if (extra)
            file.setPermissions(file.permissions() | extra);
        return path;
    }

    // The desktop's picture of the file as a thumbnailer would have left it in `size`.
    void cache(const QString &path, const QString &size, const QString &uri, const QString &mtime) const
    {
        // The 2:1 shape lets a test tell a fitted picture from a stretched one.
        QImage image(256, 128, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.setText(QStringLiteral("Thumb::URI"), uri);
        // An empty `mtime` leaves the key out altogether, which is a different case from a wrong
        // stamp.
        if (!mtime.isEmpty())
            image.setText(QStringLiteral("Thumb::MTime"), mtime);
        const QString place = cacheHome() + QStringLiteral("/thumbnails/") + size;
        ASSERT_TRUE(QDir().mkpath(place));
        // The name comes from the file's real URI even when `uri` is a different text. The lookup
        // therefore finds the entry, and a refusal has to come from the texts stored inside it.
        const QString name = QString::fromLatin1(
            QCryptographicHash::hash(Thumbnailer::uri(path).toUtf8(), QCryptographicHash::Md5).toHex());
        ASSERT_TRUE(image.save(place + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG"));
    }

    QString folder;
};

TEST_F(ThumbnailerTest, APdfIsDrawnFromItsFirstPageAtTheSizeAsked)
{
    const QString path = write(QStringLiteral("letter.pdf"), onePage);
    // A side of 76 at scale 2 asks for 152 pixels. The page's height sets the scale, 152 / 792 ≈
    // 0.192, so its width becomes 612 × 0.192 ≈ 117.
    const std::optional<QImage> image = Thumbs::picture(path, 76, 2);
    ASSERT_TRUE(image);
    // 612 × 792 points fitted into 152 × 152 pixels.
    EXPECT_EQ(image->size(), QSize(117, 152));
    // PDF measures from the bottom left, so a 200-point square starting at height 592 reaches the
    // top edge at 792. Scaled it is about 38 pixels wide, which puts (10, 10) inside and (100,
    // 140) outside.
    EXPECT_EQ(image->pixelColor(10, 10), QColor(Qt::red)) << "the square in the page's top left";
    EXPECT_EQ(image->pixelColor(100, 140), QColor(Qt::white)) << "the page's own white";

    // Nine bytes are just the header line, with no page to draw.
    EXPECT_FALSE(Thumbs::picture(write(QStringLiteral("cut.pdf"), onePage.left(9)), 76, 2)) << "a PDF cut short";
}

TEST_F(ThumbnailerTest, APhotoTooLargeToHoldWholeIsStillDrawnSmall)
{
    // 9000 × 4000 would take 144 MB decoded whole, over the limit; a JPEG is decoded at the
    // asked size and so is drawn.
    QImage photo(9000, 4000, QImage::Format_Grayscale8);
    photo.fill(128);
    const QString jpeg = folder + QStringLiteral("/large-photo.jpg");
    ASSERT_TRUE(photo.save(jpeg, "JPEG", 50));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<QImage> drawn = Thumbnailer::draw(file, QSize(152, 152));
    ASSERT_TRUE(drawn);
    // Only the width is pinned, as the height, 4000 × 152 / 9000 ≈ 67.6, depends on rounding.
    EXPECT_EQ(drawn->width(), 152);
    // Confirms that the photo really is over the limit, without which the drawing above would
    // prove nothing.
    EXPECT_FALSE(Thumbnailer::withinLimit(photo.size()));
}

TEST_F(ThumbnailerTest, TheDesktopCacheServesAFileOnlyWhileItsStampMatches)
{
    // These bytes can't be drawn as an image, so a picture of this file can come only from the
    // cache.
    const QString odt = write(QStringLiteral("Plan.odt"), "PK\x03\x04 not an image");
    const QString uri = Thumbnailer::uri(odt);
    EXPECT_TRUE(uri.startsWith(QStringLiteral("file:///"))) << uri.toStdString();
    const QString second = QString::number(modifiedSecond(odt));

    struct Case {
        const char *what;
        QString uri;
        QString mtime;
        bool served;
    };
    // Each refused row differs from the first in one respect. The stamp with "x" after it catches
    // a reader that stops at the last digit and takes the rest as good.
    const Case cases[] = {
        {"matching URI and MTime", uri, second, true},
        {"a stale MTime", uri, QString::number(modifiedSecond(odt) - 60), false},
        {"no MTime", uri, QString(), false},
        {"an MTime with more after it", uri, second + QStringLiteral("x"), false},
        {"another file's URI", uri + QStringLiteral("x"), second, false},
    };
    for (const Case &c : cases) {
        QDir(cacheHome() + QStringLiteral("/thumbnails")).removeRecursively();
        cache(odt, QStringLiteral("large"), c.uri, c.mtime);
        const std::optional<QImage> image = Thumbs::picture(odt, 76, 2);
        ASSERT_EQ(bool(image), c.served) << c.what;
        if (image) {
            // The cached 256 × 128 is scaled by 152 / 256, which gives exactly 152 × 76.
            EXPECT_EQ(image->size(), QSize(152, 76)) << "fitted into 152 × 152";
            EXPECT_EQ(image->pixelColor(5, 5), QColor(Qt::green));
        }
    }
}

TEST_F(ThumbnailerTest, TheBestFittingCacheSizeIsTriedFirst)
{
    const QString base = cacheHome() + QStringLiteral("/thumbnails/");
    const QString name = QString::fromLatin1(QCryptographicHash::hash("file:///a", QCryptographicHash::Md5).toHex()) +
                         QStringLiteral(".png");
    struct Case {
        int side;
        QStringList folders;
    };
    // The smallest size that covers the request comes first, then larger ones, then those that are
    // too small, largest first. At 128 "normal" still suffices, 152 starts at "large", and at 600
    // none is big enough, so the order runs downward.
    const Case cases[] = {
        {100, {"normal", "large", "x-large"}},
        {128, {"normal", "large", "x-large"}},
        {152, {"large", "x-large", "normal"}},
        {600, {"x-large", "large", "normal"}},
    };
    for (const Case &c : cases) {
        QStringList expected;
        for (const QString &size : c.folders)
            expected << base + size + QLatin1Char('/') + name;
        EXPECT_EQ(Thumbnailer::cachePlaces(QStringLiteral("file:///a"), QSize(c.side, c.side)), expected) << c.side;
    }
}

TEST_F(ThumbnailerTest, NoThumbnailerEverRunsAndTheCacheStaysAsItWas)
{
    // Programs named like the desktop's thumbnailers, first on PATH, that leave a mark when run.
    const QString decoys = folder + QStringLiteral("/bin"), marks = folder + QStringLiteral("/marks");
    ASSERT_TRUE(QDir().mkpath(decoys));
    ASSERT_TRUE(QDir().mkpath(marks));
    for (const char *name : {"gdk-pixbuf-thumbnailer", "evince-thumbnailer", "totem-video-thumbnailer",
                             "ffmpegthumbnailer", "gsf-office-thumbnailer", "tumblerd", "libreoffice", "soffice"}) {
        const QString program = decoys + QLatin1Char('/') + QLatin1StringView(name);
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntouch '" + QFile::encodeName(marks) + "/" + name + "'\n");
        file.close();
        // Without the execute bits a decoy could not run, and missing marks would prove nothing.
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(decoys) + ":" + path);
    // Restores PATH for the whole process even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });

    const QString program = write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch '" + QFile::encodeName(marks) + "/run.sh'\n",
                                  QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    const QString odt = write(QStringLiteral("Plan.odt"), "PK\x03\x04 not an image");
    const QString movie = write(QStringLiteral("clip.mp4"), QByteArray(64, '\0'));
    // At 152 pixels "normal" is the last folder tried, so this hit makes the lookup go past the
    // other two.
    cache(odt, QStringLiteral("normal"), Thumbnailer::uri(odt), QString::number(modifiedSecond(odt)));
    // Taken after the entry is planted and before the first lookup, so any difference later is the
    // lookup's doing.
    const QMap<QString, QByteArray> before = treeContents(cacheHome());
    ASSERT_FALSE(before.isEmpty());

    EXPECT_FALSE(Thumbs::picture(program, 76, 2)) << "a program has no picture";
    EXPECT_FALSE(Thumbs::picture(movie, 76, 2)) << "nothing in the cache for it";
    EXPECT_TRUE(Thumbs::picture(odt, 76, 2)) << "from the cache only";
    EXPECT_FALSE(Thumbs::picture(folder + QStringLiteral("/gone.odt"), 76, 2));

    // Gives a program started in the background time to leave its mark.
    QThread::msleep(200);
    EXPECT_EQ(QDir(marks).entryList(QDir::Files), QStringList()) << "nothing ran";
    EXPECT_EQ(treeContents(cacheHome()), before) << "nothing written, made or removed below the cache folder";
}

TEST_F(ThumbnailerTest, APictureLaterComesBackOnTheContextsThreadOrNotAtAll)
{
    const QString path = write(QStringLiteral("letter.pdf"), onePage);
    QObject context;
    // The outer optional tells whether the callback ran, the inner one whether it brought a
    // picture.
    std::optional<std::optional<QImage>> got;
    QThread *thread = nullptr;
    QEventLoop loop;
    Thumbs::pictureLater(path, 20, 1, &context, [&](std::optional<QImage> image) {
        got = std::move(image);
        thread = QThread::currentThread();
        loop.quit();
    });
    // Ends the wait after ten seconds, so a lost answer fails the check below instead of hanging
    // the run.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got);
    EXPECT_EQ(thread, QThread::currentThread());

    bool called = false;
    {
        // The context dies at the end of this block, before this thread has handled any further
        // events.
        auto gone = std::make_unique<QObject>();
        Thumbs::pictureLater(path, 20, 1, gone.get(), [&](std::optional<QImage>) { called = true; });
    }
    // Waits for the pool's work and then delivers queued events. Checked any earlier, `called`
    // could be false just because the answer was still on its way.
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called) << "the context went first";
}

} // namespace

} // namespace QUILLORY_UNITY_ID
