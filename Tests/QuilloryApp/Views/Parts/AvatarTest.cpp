// The avatar's colour hash and its letter.
#include "Views/Parts/Avatar.h"

#include <QImage>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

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
        // One scalar, 5381 × 33 + 0x1F600, gives 5; its two UTF-16 units would give 2.
        {QStringLiteral("\U0001F600"), 5},
        // Wrapped to h = −7162567671818583761: its magnitude gives 1, its raw bits would give 7.
        {QStringLiteral("Bartholomew Fitzgerald-Montgomery the Third"), 1},
        // Wrapped to h = −8498377474303681550: 6, where the raw bits would give 2.
        {QStringLiteral("Zo\u00EB \u00C5ngstr\u00F6m-\u00D8ster"), 6},
    };
    for (const auto &one : cases)
        EXPECT_EQ(Avatar::colorIndex(one.name), one.index) << one.name.toStdString();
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
} // namespace QUILLORY_UNITY_ID
