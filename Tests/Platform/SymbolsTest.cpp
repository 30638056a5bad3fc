/*
 * Checks the pictures that Symbols draws: their size and ink, and that the same request gives the
 * same pixels again. coverage() boils a picture down to two counts that are held against bounds.
 * The tests on repetition and threads compare whole images instead, taking one set first and a
 * second set after or during other drawing.
 */
#include "Symbols.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace QUILLORY_UNITY_ID {

namespace {

// How many pixels are painted, and whether every painted one is in the ink's colour.
struct Coverage {
    int painted = 0;
    int offInk = 0;
};

Coverage coverage(const QImage &picture, const QColor &ink)
{
    Coverage result;
    // ARGB32 keeps colour apart from alpha, so a half-covered pixel still shows the full ink
    // colour and can be compared with it.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QColor pixel = straight.pixelColor(x, y);
            // Faint edge pixels count neither as painted nor as off the ink. An ink with alpha 140
            // still passes where it covers a pixel fully, since 140 is above 128.
            if (pixel.alpha() < 128)
                continue;
            ++result.painted;
            // Rounding may move a channel by up to 2: for a red of 255, 253 still counts as ink
            // and 252 does not.
            if (std::abs(pixel.red() - ink.red()) > 2 || std::abs(pixel.green() - ink.green()) > 2 ||
                std::abs(pixel.blue() - ink.blue()) > 2)
                ++result.offInk;
        }
    }
    return result;
}

TEST(SymbolsTest, EveryNameOfTheTableDrawsAPictureInTheInk)
{
    const QColor ink(QStringLiteral("#FF3B30"));
    const QStringList names = Symbols::names();
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Symbols::has(name));
        const QImage picture = Symbols::image(name, 32, ink);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(32, 32));
        const Coverage seen = coverage(picture, ink);
        // A symbol covers a fair part of its square, never all of it.
        EXPECT_GT(seen.painted, 32 * 32 / 20);
        // Together the bounds allow 52 to 1023 painted pixels, as 32 * 32 / 20 is 51 in whole
        // numbers.
        EXPECT_LT(seen.painted, 32 * 32);
        EXPECT_EQ(seen.offInk, 0);
    }
}

TEST(SymbolsTest, AHigherPixelRatioDrawsMorePixelsAtTheSameLogicalSize)
{
    const QImage picture = Symbols::image(QStringLiteral("globe"), 18, Qt::white, 2);
    EXPECT_EQ(picture.size(), QSize(36, 36));
    // The image has to carry its ratio: 36 pixels divided by 2 give the 18 asked for.
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(18, 18));
}

TEST(SymbolsTest, ASymbolDrawnAgainInOtherSizesAndInksBetweenIsDrawnAsTheFirstTime)
{
    const QColor red(QStringLiteral("#FF3B30"));
    const QColor grey(0, 0, 0, 140);
    const QStringList names = {QStringLiteral("globe"), QStringLiteral("calendar"), QStringLiteral("chevron.left")};
    QList<QImage> first;
    for (const QString &name : names)
        first << Symbols::image(name, 16, red);
    // Draws the same names in another size, ink and ratio before the first pictures are asked for
    // again, so a result kept under the name alone would show up below.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage large = Symbols::image(name, 32, grey, 2);
        EXPECT_EQ(large.size(), QSize(64, 64));
        EXPECT_EQ(coverage(large, grey).offInk, 0);
        EXPECT_GT(coverage(large, grey).painted, coverage(first[names.indexOf(name)], red).painted);
    }
    for (qsizetype at = 0; at < names.size(); ++at) {
        SCOPED_TRACE(names[at].toStdString());
        EXPECT_EQ(Symbols::image(names[at], 16, red), first[at]);
    }
}

TEST(SymbolsTest, SymbolsDrawnOnSeveralThreadsAtOnceAreTheSameAsOnOne)
{
    const QStringList names = Symbols::names();
    QList<QImage> expected;
    for (const QString &name : names)
        expected << Symbols::image(name, 20, Qt::black);
    // Four threads may count at once, so the counter is atomic.
    std::atomic<int> different = 0;
    std::vector<std::thread> drawers;
    for (int thread = 0; thread < 4; ++thread)
        drawers.emplace_back([&] {
            for (qsizetype at = 0; at < names.size(); ++at)
                if (Symbols::image(names[at], 20, Qt::black) != expected[at])
                    ++different;
        });
    // The threads use this function's locals by reference, so they must end before the result is
    // read and the locals go.
    for (std::thread &drawer : drawers)
        drawer.join();
    EXPECT_EQ(different, 0);
}

TEST(SymbolsTest, SymbolsDrawnWhileThePicturesAreBeingPreparedAreTheSameAsAfter)
{
    std::thread preparing(Symbols::prepare);
    const QStringList names = Symbols::names();
    QList<QImage> during;
    for (const QString &name : names)
        during << Symbols::image(name, 20, Qt::black);
    // Joining here makes sure that the second round of drawing starts only after prepare() has
    // returned.
    preparing.join();
    for (qsizetype at = 0; at < names.size(); ++at) {
        SCOPED_TRACE(names[at].toStdString());
        EXPECT_FALSE(during[at].isNull());
        EXPECT_EQ(Symbols::image(names[at], 20, Qt::black), during[at]);
    }
}

TEST(SymbolsTest, AnUnknownNameOrAnEmptySizeDrawsNothing)
{
    // Names must match exactly: "Globe" fails on its capital letter alone, although "globe"
    // exists.
    for (const QString &name : {QStringLiteral("no.such.symbol"), QString(), QStringLiteral("Globe"),
                                QStringLiteral("../globe")}) {
        EXPECT_FALSE(Symbols::has(name));
        EXPECT_TRUE(Symbols::image(name, 16, Qt::black).isNull());
    }
    EXPECT_TRUE(Symbols::image(QStringLiteral("globe"), 0, Qt::black).isNull());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
