#include "Model/BrindleLink.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/BrindleIcon.h"
#include "Views/Parts/Color.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// The icon painted on a transparent 40 × 40 square.
QImage painted(const std::function<void(QPainter &, const QRectF &)> &paint)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, 40, 40));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage icon(const QString &bundleID)
{
    return painted([&](QPainter &painter, const QRectF &rect) { AppIcon::paint(painter, rect, bundleID, lightPalette()); });
}

// Pixels of the picture close to a colour.
int countNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 240 && std::abs(pixel.red() - color.red()) < 8 && std::abs(pixel.green() - color.green()) < 8 &&
                std::abs(pixel.blue() - color.blue()) < 8)
                ++count;
        }
    }
    return count;
}

bool isPlaceholder(const QImage &image)
{
    // Faint in the middle, open in the very corner (a rounded square, not a square).
    return image.pixelColor(20, 20).alpha() == Color::quaternary(lightPalette()).alpha() && image.pixelColor(0, 0).alpha() == 0;
}

TEST(AppIconTest, AnAppWithoutAnIconGetsTheRoundedPlaceholder)
{
    const AppIcon::OwnMarksOverride real(false);
    EXPECT_TRUE(isPlaceholder(icon(QStringLiteral("org.example.Nowhere"))));
    // The platform's own apps show their marks as their icons.
    EXPECT_GT(countNear(icon(QStringLiteral("com.apple.mail")), QColor(QStringLiteral("#0A84FF"))), 600);
}

TEST(AppIconTest, OwnMarksDrawEachSourcesMark)
{
    const AppIcon::OwnMarksOverride marks(true);
    struct Case {
        QString bundleID;
        QColor background;
        QColor ink;
    };
    const Case cases[] = {
        // Dark ink on Notes' yellow: black at 78 % over it.
        {QStringLiteral("com.apple.Notes"), QColor(QStringLiteral("#FFD60A")), QColor(56, 47, 2)},
        {QStringLiteral("org.mozilla.firefox"), QColor(QStringLiteral("#FF7139")), Qt::white},
        // No source: the app symbol, white on grey.
        {QStringLiteral("org.example.NoSource"), QColor(QStringLiteral("#8E8E93")), Qt::white},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundleID.toStdString());
        const QImage image = icon(c.bundleID);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_GT(countNear(image, c.background), 300);
        EXPECT_GT(countNear(image, c.ink), 15);
    }
}

TEST(AppIconTest, TheMusicAppKeepsItsRealIconAmongOwnMarks)
{
    const AppIcon::OwnMarksOverride marks(true);
    // Not installed here, so its real icon is the placeholder, never a mark.
    EXPECT_TRUE(isPlaceholder(icon(BrindleLink::macID())));
}

TEST(AppIconTest, TheMusicAppsCarriedIconStandsInWhenItIsNotInstalled)
{
    ASSERT_TRUE(BrindleIcon::carried().has_value());
    const QImage carried = painted([](QPainter &painter, const QRectF &rect) { BrindleIcon::paint(painter, rect, false, lightPalette()); });
    EXPECT_FALSE(isPlaceholder(carried));
    EXPECT_EQ(carried.pixelColor(20, 20).alpha(), 255);
    const QImage installed = painted([](QPainter &painter, const QRectF &rect) { BrindleIcon::paint(painter, rect, true, lightPalette()); });
    EXPECT_TRUE(isPlaceholder(installed));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
