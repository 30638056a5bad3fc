#include "Symbols.h"

#include <gtest/gtest.h>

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
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QColor pixel = straight.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++result.painted;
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
        EXPECT_LT(seen.painted, 32 * 32);
        EXPECT_EQ(seen.offInk, 0);
    }
}

TEST(SymbolsTest, AHigherPixelRatioDrawsMorePixelsAtTheSameLogicalSize)
{
    const QImage picture = Symbols::image(QStringLiteral("globe"), 18, Qt::white, 2);
    EXPECT_EQ(picture.size(), QSize(36, 36));
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(18, 18));
}

TEST(SymbolsTest, AnUnknownNameOrAnEmptySizeDrawsNothing)
{
    for (const QString &name : {QStringLiteral("no.such.symbol"), QString(), QStringLiteral("Globe"),
                                QStringLiteral("../globe")}) {
        EXPECT_FALSE(Symbols::has(name));
        EXPECT_TRUE(Symbols::image(name, 16, Qt::black).isNull());
    }
    EXPECT_TRUE(Symbols::image(QStringLiteral("globe"), 0, Qt::black).isNull());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
