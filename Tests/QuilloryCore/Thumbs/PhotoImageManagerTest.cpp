// The machine's photo pictures: an asset's first file, off the main thread, cut down to fill the
// size asked for.
#include "Thumbs/PhotoImageManager.h"

#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

struct Answer {
    std::optional<QImage> image;
    bool degraded = false;
};

// Every answer of one request, once the final one came.
QList<Answer> request(const PhotoLibrary::Asset &asset, QSize target)
{
    QObject context;
    QList<Answer> answers;
    QEventLoop loop;
    PhotoImageManager::defaultManager().requestImage(asset, target, &context, [&](std::optional<QImage> image, bool degraded) {
        answers.append({std::move(image), degraded});
        if (!degraded)
            loop.quit();
    });
    if (answers.isEmpty() || answers.last().degraded) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answers;
}

QString picture(const QString &name, QSize size)
{
    const QString folder = TestMain::scratch() + QStringLiteral("/photo-images");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST(PhotoImageManager, FillsTheTargetFromTheAssetsFirstFileWithoutGrowingIt)
{
    struct Case {
        QSize file;
        QSize answered;
    };
    const Case cases[] = {
        // Cut down to fill 360 × 360, the longer side standing over.
        {{2000, 1500}, {480, 360}},
        {{1500, 2000}, {360, 480}},
        {{1200, 1200}, {360, 360}},
        // Already no larger than it must be: as it came.
        {{300, 200}, {300, 200}},
        // Wider than 2:1: the shorter side falls short rather than the file being read whole.
        {{3000, 1000}, {720, 240}},
    };
    for (const Case &c : cases) {
        const QString name = QStringLiteral("%1x%2").arg(c.file.width()).arg(c.file.height());
        const PhotoLibrary::Asset asset{.localIdentifier = name, .files = {picture(name, c.file), QStringLiteral("/nowhere/second.png")}};
        const QList<Answer> answers = request(asset, {360, 360});
        ASSERT_EQ(answers.size(), 1) << name.toStdString();
        EXPECT_FALSE(answers[0].degraded);
        ASSERT_TRUE(answers[0].image) << name.toStdString();
        EXPECT_EQ(answers[0].image->size(), c.answered) << name.toStdString();
    }
}

TEST(PhotoImageManager, AnAssetWithoutAReadableFileIsAnsweredWithoutAPicture)
{
    for (const QStringList &files : {QStringList{}, QStringList{QStringLiteral("/nowhere/gone.jpg")}}) {
        const QList<Answer> answers = request({.localIdentifier = QStringLiteral("x"), .files = files}, {360, 360});
        ASSERT_EQ(answers.size(), 1);
        EXPECT_FALSE(answers[0].image);
        EXPECT_FALSE(answers[0].degraded);
    }
}

} // namespace

} // namespace QUILLORY_UNITY_ID
