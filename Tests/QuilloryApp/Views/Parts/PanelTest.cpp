#include "Views/Parts/Panel.h"
#include "Views/Parts/Color.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace QUILLORY_UNITY_ID {

namespace {

// The panel's fill and line drawn as whole antialiased paths.
QImage asWholePaths(QSize size, const QRectF &rect, qreal radius, bool lit, const QPalette &palette)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Color::primary(palette);
    QPainterPath fill;
    fill.addRoundedRect(rect, radius, radius);
    painter.fillPath(fill, Color::withOpacity(primary, lit ? 0.085f : 0.045f));
    QPainterPath line;
    const qreal inset = std::max<qreal>(0, radius - 0.5);
    line.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), inset, inset);
    painter.strokePath(line, QPen(Color::withOpacity(primary, lit ? 0.16f : 0.08f), 1));
    return image;
}

// The largest difference of one channel between the two pictures.
int difference(const QImage &one, const QImage &other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    return largest;
}

// Panels on the pixel grid, or half a pixel inside it, are drawn in pieces; they must look as the
// whole shape does, with no seam where the pieces meet, for every radius, size and both looks.
TEST(PanelTest, APanelOnThePixelGridLooksAsTheWholeShape)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(20, 30, 200));
    const struct {
        QRectF rect;
        qreal radius;
    } cases[] = {
        {{10, 12, 300, 200}, 14},
        {{3, 4, 41, 37}, 12},
        // A fractional radius, and the smallest panel that still goes in pieces.
        {{0, 0, 120, 80}, 9.5},
        {{5, 5, 27, 27}, 12},
        // Too small for pieces: the whole shape.
        {{5, 5, 20, 60}, 12},
        // Half a pixel inside the grid, as Home's panels lie; the smallest in pieces; a quarter
        // pixel in, which takes the whole shape.
        {QRectF(10, 12, 300, 200).adjusted(0.5, 0.5, -0.5, -0.5), 14},
        {QRectF(5, 5, 33, 33).adjusted(0.5, 0.5, -0.5, -0.5), 14},
        {QRectF(7, 9, 61, 45).adjusted(0.25, 0.25, -0.25, -0.25), 12},
    };
    for (const auto &shown : cases) {
        for (const bool lit : {false, true}) {
            SCOPED_TRACE(testing::Message() << shown.rect.width() << "x" << shown.rect.height() << " radius " << shown.radius << " lit " << lit);
            const QSize size(int(shown.rect.right()) + 8, int(shown.rect.bottom()) + 8);
            QImage pieces(size, QImage::Format_ARGB32_Premultiplied);
            pieces.fill(Qt::white);
            {
                QPainter painter(&pieces);
                Panel::paintFill(painter, shown.rect, shown.radius, lit, palette);
                Panel::paintBorder(painter, shown.rect, shown.radius, lit, palette);
            }
            const QImage whole = asWholePaths(size, shown.rect, shown.radius, lit, palette);
            EXPECT_LE(difference(pieces, whole), 1);
        }
    }
}

// A widget drawing part of itself again paints its panel clipped to that part: the part looks
// as it does in the whole panel, whichever of the corners, edges and inside it crosses, and
// wherever the painter stands.
TEST(PanelTest, APanelDrawnAgainInPartLooksThereAsTheWholePanel)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(200, 30, 20));
    const QRectF panel = QRectF(10, 12, 300, 80).adjusted(0.5, 0.5, -0.5, -0.5);
    const struct {
        const char *what;
        QRect part;
    } parts[] = {
        {"the inside alone", {40, 40, 200, 20}},
        {"a corner", {8, 10, 12, 12}},
        {"the middle of a corner", {14, 16, 5, 5}},
        {"the top edge", {100, 10, 50, 6}},
        {"the top edge's lower rows and the inside", {100, 20, 50, 12}},
        {"the left edge's inner columns", {13, 40, 6, 20}},
        {"the right edge and the inside", {250, 30, 70, 20}},
        {"all of it", {0, 0, 330, 110}},
    };
    for (const QPoint moved : {QPoint(0, 0), QPoint(7, 5)}) {
        const auto paint = [&](const std::optional<QRect> &part) {
            QImage image(330, 110, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            if (part)
                image.paintEngine()->setSystemClip(QRegion(*part));
            QPainter painter(&image);
            painter.translate(moved);
            Panel::paintFill(painter, panel, 14, false, palette);
            Panel::paintBorder(painter, panel, 14, false, palette);
            return image;
        };
        const QImage whole = paint(std::nullopt);
        for (const auto &c : parts) {
            SCOPED_TRACE(testing::Message() << c.what << ", moved " << moved.x() << "," << moved.y());
            QImage expected(whole.size(), whole.format());
            expected.fill(Qt::white);
            QPainter(&expected).drawImage(c.part, whole, c.part);
            EXPECT_EQ(paint(c.part), expected);
        }
    }
}

} // namespace

} // namespace QUILLORY_UNITY_ID
