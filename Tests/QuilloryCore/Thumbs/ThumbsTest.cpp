/*
 * Tests the application's own thumbnail cache, in which a file's path, size and modified second
 * make the key, and the entry is either a JPEG or an empty marker for a file without a picture.
 * Each test starts with an emptied cache, a folder of its own and a virtual clock. The age of an
 * entry is its modification time, so tests set that time by hand, move the clock and then prune.
 * The last test follows the cached pictures into the attachments of items.
 */
#include "Thumbs/Thumbs.h"

#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "Fixtures/ItemFactory.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Drops the fraction of a second and leaves the access time as it is through UTIME_OMIT. Rounding
// down with `floor` also holds before 1970, where a plain cast would round up.
void setModified(const QString &path, Date when)
{
    const double whole = std::floor(when.since1970());
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(whole), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Keeps the nanoseconds, unlike the whole seconds set above, so a time written by the cache can be
// compared closely.
Date modified(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return Date::fromSince1970(double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9);
}

// Hidden files are listed too, so a leftover dot file would fail the tests that expect an exact
// listing.
QStringList entries()
{
    QStringList names = QDir(Thumbs::folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A cache emptied for each test, and files to picture in a folder of the test's own.
class ThumbsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These two checks must come before the removal loop. A failed ASSERT leaves SetUp at
        // once, so nothing is deleted when the folder is empty or lies outside the scratch home.
        ASSERT_FALSE(Thumbs::folder().isEmpty());
        ASSERT_TRUE(Thumbs::folder().startsWith(TestMain::scratch())) << "the cache lies in the scratch home";
        for (const QString &name : entries())
            QFile::remove(Thumbs::folder() + QLatin1Char('/') + name);
        files = TestMain::scratch() + QStringLiteral("/thumb-files-") +
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(files).removeRecursively();
        QDir().mkpath(files);
    }

    QString picture(const QString &name, Qt::GlobalColor colour = Qt::red) const
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The content is 11 bytes long, which is the 11 in the key that the first test works out.
    QString text(const QString &name) const
    {
        const QString path = files + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words");
        return path;
    }

    // `scopedClock` refers to `clock`, so `clock` must be declared first: members are built in
    // this order and destroyed in reverse.
    VirtualClock clock{Date::now()};
    ScopedClock scopedClock{clock};
    QString files;
};

} // namespace

TEST_F(ThumbsTest, TheKeyIsThePathSizeAndModifiedSecond)
{
    const QString path = text(QStringLiteral("a.txt"));
    setModified(path, Date::fromSince1970(99.7));
    // The key is the digest of path, size and second joined by bars, so the text hashed here ends
    // in |11|99.
    EXPECT_EQ(Thumbs::key(path), Cloud::digest((path + QStringLiteral("|11|99")).toUtf8()));
    // Names the same file, but the path enters the key as written, without being normalised.
    const QString spelled = files + QStringLiteral("/./a.txt");
    ASSERT_TRUE(Thumbs::key(spelled));
    EXPECT_NE(Thumbs::key(spelled), Thumbs::key(path)) << "another spelling is another entry";
    // Moves the file into second 100, so the same path and size no longer give the old key.
    setModified(path, Date::fromSince1970(100.2));
    EXPECT_NE(Thumbs::key(path), Cloud::digest((path + QStringLiteral("|11|99")).toUtf8()));
    EXPECT_EQ(Thumbs::key(files + QStringLiteral("/missing.png")), std::nullopt);
    EXPECT_EQ(Thumbs::jpeg(files + QStringLiteral("/missing.png")), std::nullopt);
    EXPECT_TRUE(entries().isEmpty()) << "nothing is written for a file that isn't there";
}

TEST_F(ThumbsTest, APictureIsMadeOnceAndServedFromTheCache)
{
    const QString path = picture(QStringLiteral("photo.png"));
    const std::optional<QByteArray> made = Thumbs::jpeg(path);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->startsWith("\xFF\xD8")) << "JPEG bytes";
    const QImage small = QImage::fromData(*made, "JPEG");
    // 400 × 300 brought to 220 across gives a height of 300 × 220 / 400 = 165.
    EXPECT_EQ(small.size(), QSize(220, 165)) << "220 across, the aspect kept";
    const QString stored = Thumbs::folder() + QLatin1Char('/') + *Thumbs::key(path) + QStringLiteral(".jpg");
    EXPECT_EQ(entries(), QStringList{QFileInfo(stored).fileName()});

    // What the cache holds is what is served, and serving it makes it new.
    QFile file(stored);
    // Puts bytes in the entry that no drawing could produce. Getting them back shows that the
    // picture was not made again.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("cached bytes");
    file.close();
    // At 59 days the entry is still within its sixty, and the clock then moves on an hour so that
    // a renewed time can be told from this one.
    setModified(stored, clock.now().adding(-86400 * 59));
    clock.advance(3600);
    EXPECT_EQ(Thumbs::jpeg(path), QByteArray("cached bytes"));
    EXPECT_NEAR(modified(stored).since(clock.now()), 0, 0.001);
    // Counted from the renewal the entry is 59 days old and stays. Without the renewal it would be
    // about 118 days old and be removed.
    Thumbs::prune(clock.now().adding(86400 * 59));
    EXPECT_TRUE(QFile::exists(stored));
    Thumbs::prune(clock.now().adding(86400 * 61));
    EXPECT_FALSE(QFile::exists(stored));
}

TEST_F(ThumbsTest, AFileWithoutAPictureIsRememberedAsSuch)
{
    const QString path = text(QStringLiteral("notes.txt"));
    EXPECT_EQ(Thumbs::jpeg(path), std::nullopt);
    // The marker shares the picture's key and differs only in its ending, so a changed file gets a
    // new key and is tried afresh.
    const QString marker = Thumbs::folder() + QLatin1Char('/') + *Thumbs::key(path) + QStringLiteral(".none");
    EXPECT_EQ(entries(), QStringList{QFileInfo(marker).fileName()});
    EXPECT_EQ(QFileInfo(marker).size(), 0);
    const Date made = modified(marker);
    clock.advance(86400);
    EXPECT_EQ(Thumbs::jpeg(path), std::nullopt);
    // Unlike a JPEG, a marker is not renewed by use, so its sixty days run from the first failed
    // try.
    EXPECT_EQ(modified(marker), made) << "a marker keeps the time it was made";
}

TEST_F(ThumbsTest, PruneRemovesWhatIsOlderThanSixtyDaysWhateverItsName)
{
    const Date now = clock.now();
    const struct {
        // The second row is just five seconds over the limit, and "stray-file" shows that age
        // alone decides, not the ending.
        const char *name;
        double age;
        bool stays;
    } cases[] = {
        {"old.jpg", 61 * 86400.0, false},
        {"old.none", 60 * 86400.0 + 5, false},
        {"stray-file", 90 * 86400.0, false},
        {"recent.jpg", 59 * 86400.0, true},
        {"recent.none", 86400.0, true},
    };
    for (const auto &c : cases) {
        const QString path = Thumbs::folder() + QLatin1Char('/') + QLatin1String(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // The time is set after closing, since creating the file stamps it with the real present.
        setModified(path, now.adding(-c.age));
    }
    Thumbs::prune(now);
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(Thumbs::folder() + QLatin1Char('/') + QLatin1String(c.name)), c.stays) << c.name;
}

TEST_F(ThumbsTest, FillGivesTheFirstFourLocalFilesWithoutAPictureOne)
{
    EXPECT_TRUE(Thumbs::fill({}).isEmpty());

    Item item = ItemFactory::item(Source::messages, QStringLiteral("chat"), QStringLiteral("Chat"));
    // The limit goes by position in the list. kept.png and far.png take two of the four places
    // although neither gets a new picture, so five.png, in fifth place, is left without one.
    item.files = {Attached(QStringLiteral("kept.png"), picture(QStringLiteral("kept.png")), QString(), QByteArray("own")),
                  Attached(QStringLiteral("far.png"), std::nullopt, QString()),
                  Attached(QStringLiteral("one.png"), picture(QStringLiteral("one.png"), Qt::blue), QString()),
                  Attached(QStringLiteral("words.txt"), text(QStringLiteral("words.txt")), QString()),
                  Attached(QStringLiteral("five.png"), picture(QStringLiteral("five.png")), QString()),
                  Attached(QStringLiteral("six.png"), picture(QStringLiteral("six.png")), QString())};
    const Item plain = ItemFactory::item(Source::notes, QStringLiteral("n"), QStringLiteral("Note"));
    const QHash<Source, QList<Item>> filled = Thumbs::fill({{Source::messages, {item}}, {Source::notes, {plain}}});
    ASSERT_EQ(filled.value(Source::messages).size(), 1);
    const QList<Attached> files = filled.value(Source::messages).first().files;
    // A thumbnail already there is kept, even though the file has a path and could be drawn.
    EXPECT_EQ(files[0].thumb, QByteArray("own"));
    EXPECT_EQ(files[1].thumb, std::nullopt) << "no local path";
    EXPECT_EQ(files[2].thumb, Thumbs::jpeg(*files[2].path));
    // Needed beside the comparison above, which would also pass if both sides were empty.
    EXPECT_TRUE(files[2].thumb);
    EXPECT_EQ(files[3].thumb, std::nullopt) << "no picture";
    EXPECT_EQ(files[4].thumb, std::nullopt) << "past the fourth";
    EXPECT_EQ(files[5].thumb, std::nullopt);
    // An item without attachments comes back equal to what went in, under its own source.
    EXPECT_EQ(filled.value(Source::notes), QList<Item>{plain});
}
} // namespace QUILLORY_UNITY_ID
