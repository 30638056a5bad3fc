// The avatar's colour hash and its letter.
#include "Views/Parts/Avatar.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(AvatarTest, ColorIsAFixedHashOfTheScalars)
{
    const struct {
        QString name;
        int index;
    } cases[] = {
        {QString(), 5},
        {QStringLiteral("A"), 6},
        {QStringLiteral("abc"), 3},
        // Two UTF-16 units, one scalar: 5381 × 33 + 0x1F600.
        {QStringLiteral("\U0001F600"), int((5381 * 33 + 0x1F600) % 8)},
        // Long enough to wrap past 2^63 more than once.
        {QStringLiteral("Bartholomew Fitzgerald-Montgomery the Third"), -1},
    };
    for (const auto &one : cases) {
        const int index = Avatar::colorIndex(one.name);
        if (one.index >= 0) {
            EXPECT_EQ(index, one.index) << one.name.toStdString();
        }
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 8);
    }
}

TEST(AvatarTest, WrappedHashTakesTheMagnitude)
{
    // Worked out by hand on 64-bit two's complement: for "Zoë Ångström-Øster" h ends negative,
    // and the magnitude, not the raw bits, picks the colour.
    const QString name = QStringLiteral("Zo\u00EB \u00C5ngstr\u00F6m-\u00D8ster");
    std::uint64_t h = 5381;
    for (const char32_t scalar : name.toUcs4())
        h = h * 33 + scalar;
    ASSERT_LT(std::int64_t(h), 0) << "pick a name whose hash ends negative";
    EXPECT_EQ(Avatar::colorIndex(name), int((0 - h) % 8));
}

TEST(AvatarTest, ColorsArePaletteEntriesAtEightyFivePercent)
{
    EXPECT_EQ(Avatar::color(QString()).rgb(), QColor(0x58, 0x56, 0xD6).rgb());
    EXPECT_EQ(Avatar::color(QStringLiteral("A")).rgb(), QColor(0x34, 0xC7, 0x59).rgb());
    EXPECT_NEAR(Avatar::color(QStringLiteral("abc")).alphaF(), 0.85, 0.005);
}

TEST(AvatarTest, LetterIsTheFirstGraphemeUpperCasedInFull)
{
    const struct {
        QString name;
        QString letter;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("ann"), QStringLiteral("A")},
        {QStringLiteral("\u00DFen"), QStringLiteral("SS")},
        {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")},
        {QStringLiteral("\U0001F44D\U0001F3FD fan"), QStringLiteral("\U0001F44D\U0001F3FD")},
    };
    for (const auto &one : cases)
        EXPECT_EQ(Avatar::letter(one.name), one.letter) << one.name.toStdString();
}

TEST(AvatarTest, DrawsTheCircleInTheNamesColour)
{
    Avatar avatar(QStringLiteral("abc"), 40);
    EXPECT_EQ(avatar.sizeHint(), QSize(40, 40));
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    avatar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Inside the circle, away from the letter; the corner stays clear.
    const QColor inside = image.pixelColor(20, 4);
    const QColor expected = Avatar::color(QStringLiteral("abc"));
    EXPECT_NEAR(inside.alphaF(), 0.85, 0.01);
    EXPECT_NEAR(inside.redF(), expected.redF(), 0.02);
    EXPECT_NEAR(inside.blueF(), expected.blueF(), 0.02);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

} // namespace
