#include "Model/BrindleLink.h"
#include "QuilloryApp/Support/Screenshot.h"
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

bool isPlaceholder(const QImage &image)
{
    // Faint in the middle, open in the very corner (a rounded square, not a square).
    return image.pixelColor(20, 20).alpha() == Color::quaternary(lightPalette()).alpha() && image.pixelColor(0, 0).alpha() == 0;
}

TEST(AppIconTest, AnAppWithoutAnIconOfItsOwnIsDrawnAsItsMark)
{
    const AppIcon::OwnMarksOverride real(false);
    // None of these has an icon on this machine.
    const struct {
        const char *bundleID;
        const char *background;
    } cases[] = {
        {"com.apple.mail", "#0A84FF"},
        // A source whose app is not installed, and the platform's apps that are no source.
        {"com.google.Chrome", "#1A73E8"},
        {"com.apple.clock", "#5E5CE6"},
        {"com.apple.calculator", "#A2845E"},
        {"com.apple.stocks", "#1F9E89"},
        {"com.apple.news", "#FF375F"},
        // Any other app: the app symbol on grey.
        {"org.example.Nowhere", "#8E8E93"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bundleID);
        const QImage image = icon(QLatin1String(c.bundleID));
        EXPECT_FALSE(isPlaceholder(image));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a rounded square";
        EXPECT_GT(Screenshot::pixelsNear(image, QColor(QLatin1String(c.background))), 600);
        EXPECT_GT(Screenshot::pixelsNear(image, Qt::white), 15) << "its symbol";
    }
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
        // The platform's app that is no source has a mark of its own; any other app, the app
        // symbol, white on grey.
        {QStringLiteral("com.apple.calculator"), QColor(QStringLiteral("#A2845E")), Qt::white},
        {QStringLiteral("org.example.NoSource"), QColor(QStringLiteral("#8E8E93")), Qt::white},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundleID.toStdString());
        const QImage image = icon(c.bundleID);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_GT(Screenshot::pixelsNear(image, c.background), 300);
        EXPECT_GT(Screenshot::pixelsNear(image, c.ink), 15);
    }
}

QImage carriedPicture()
{
    return painted([](QPainter &painter, const QRectF &rect) { BrindleIcon::paint(painter, rect, false, lightPalette()); });
}

// The same picture, perhaps scaled by another road: alike at a glance.
bool samePicture(const QImage &one, const QImage &other)
{
    const QImage a = one.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = other.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) + std::abs(p.alpha() - q.alpha()) > 60)
                return false;
        }
    }
    return true;
}

TEST(AppIconTest, TheMusicAppKeepsItsRealIconAmongOwnMarks)
{
    ASSERT_TRUE(BrindleIcon::carried().has_value());
    const AppIcon::OwnMarksOverride marks(true);
    // Not installed here, so it shows the picture it carries, never a mark.
    EXPECT_TRUE(samePicture(icon(BrindleLink::macID()), carriedPicture()));
}

TEST(AppIconTest, TheMusicAppsCarriedIconStandsInWhileItHasNoIconOfItsOwn)
{
    ASSERT_TRUE(BrindleIcon::carried().has_value());
    const QImage carried = carriedPicture();
    EXPECT_FALSE(isPlaceholder(carried));
    EXPECT_EQ(carried.pixelColor(20, 20).alpha(), 255);
    const QImage installed = painted([](QPainter &painter, const QRectF &rect) { BrindleIcon::paint(painter, rect, true, lightPalette()); });
    EXPECT_TRUE(samePicture(installed, carried)) << "installed without an icon here";
}

} // namespace
} // namespace QUILLORY_UNITY_ID
