/*
 * Checks where a section head puts its parts, when it shows a count, and how a panel is painted.
 * The first two tests call SectionHead's layout and countText directly and need no widget. The
 * last one renders real Panel widgets into images and compares single pixels, lit against plain.
 */
#include "Views/Parts/Panel.h"
#include "Views/Parts/SectionHead.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

TEST(SectionHeadTest, PartsGoIconSymbolCaptionAndCountAtTheRightEdge)
{
    const QRectF line(0, 0, 300, 20);
    const SectionHead::Layout all = SectionHead::layout(
        {QStringLiteral("Mail"), QStringLiteral("com.apple.mail"), QStringLiteral("tag.fill"), 12}, line);
    // The optional parts are dereferenced below, so the test must stop here if one is missing.
    ASSERT_TRUE(all.icon && all.symbol && all.count);
    EXPECT_EQ(all.icon->left(), 0);
    EXPECT_EQ(all.icon->size(), QSizeF(18, 18));
    // With 18-unit squares and gaps of 8, the icon spans 0 to 18, the symbol 26 to 44, and the
    // caption starts at 52.
    EXPECT_EQ(all.symbol->left(), all.icon->right() + 8);
    EXPECT_EQ(all.symbol->width(), 18);
    EXPECT_EQ(all.label.left(), all.symbol->right() + 8);
    EXPECT_DOUBLE_EQ(all.count->right(), 300);
    EXPECT_LT(all.label.right(), all.count->left());
    for (const QRectF &part : {*all.icon, *all.symbol, all.label, *all.count})
        EXPECT_DOUBLE_EQ(part.center().y(), 10);

    const SectionHead::Layout bare = SectionHead::layout({QStringLiteral("Calculator"), std::nullopt, std::nullopt, std::nullopt}, line);
    EXPECT_FALSE(bare.icon || bare.symbol || bare.count);
    EXPECT_EQ(bare.label.left(), 0);
}

TEST(SectionHeadTest, OnlyACountOfOneOrMoreIsShownInPlainDigits)
{
    EXPECT_EQ(SectionHead::countText(12), QStringLiteral("12"));
    EXPECT_EQ(SectionHead::countText(1), QStringLiteral("1"));
    EXPECT_EQ(SectionHead::countText(12345), QStringLiteral("12345"));
    EXPECT_EQ(SectionHead::countText(0), std::nullopt);
    EXPECT_EQ(SectionHead::countText(-3), std::nullopt);
    EXPECT_EQ(SectionHead::countText(std::nullopt), std::nullopt);
    // A count of 0 takes no room in the layout either, so the caption is not shortened for
    // nothing.
    EXPECT_FALSE(SectionHead::layout({QStringLiteral("Inbox"), std::nullopt, std::nullopt, 0}, QRectF(0, 0, 200, 20)).count);
}

// The panel of a given kind painted on white, with a content widget that paints nothing.
QImage panel(bool lit)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, Qt::white);
    Panel shown(new QLabel, 10, lit);
    shown.setPalette(palette);
    shown.resize(60, 40);
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the widget from filling its whole rectangle
    // first, so the white of the image still shows in the corners.
    shown.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(SectionHeadTest, ALitPanelDiffersOnlyInTheStrengthOfFillAndBorder)
{
    const QImage plain = panel(false);
    const QImage lit = panel(true);
    // The corner stays open, the fill is faint, the border line a little stronger.
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(lit.pixelColor(0, 0), QColor(Qt::white));
    // Black ink on white gives greys, so 255 minus one channel measures the strength of the ink.
    const int plainFill = 255 - plain.pixelColor(30, 20).red();
    const int litFill = 255 - lit.pixelColor(30, 20).red();
    const int plainLine = 255 - plain.pixelColor(30, 0).red();
    const int litLine = 255 - lit.pixelColor(30, 0).red();
    // 255 * 0.045 is 11.475, so about 11 for the plain fill; 255 * 0.085 is 21.675, so about 22
    // for the lit one. One step either way is left for rounding.
    EXPECT_NEAR(plainFill, qRound(255 * 0.045), 1);
    EXPECT_NEAR(litFill, qRound(255 * 0.085), 1);
    EXPECT_GT(plainLine, plainFill);
    EXPECT_GT(litLine, plainLine);
    // Nothing else changes: a row of the inside reads the same across.
    for (int x = 12; x < 48; ++x) {
        EXPECT_EQ(plain.pixelColor(x, 20), plain.pixelColor(30, 20));
        EXPECT_EQ(lit.pixelColor(x, 20), lit.pixelColor(30, 20));
    }
}

} // namespace
} // namespace QUILLORY_UNITY_ID
