#include "Views/Parts/RasterBands.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QMainWindow>
#include <QScrollBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

// Drawn in bands, a fill, a scroll bar and a tool bar give the very pixels they give drawn whole:
// no line left out or drawn twice where bands meet, at any size around a band's.
TEST(RasterBandsTest, AFillInBandsIsTheWholeFill)
{
    const QColor colour = QColor::fromRgbF(0.1f, 0.2f, 0.9f, 0.045f);
    const QRect cases[] = {
        {3, 5, 40, 20},
        {0, 0, 17, RasterBands::height},
        {2, 7, 30, RasterBands::height + 1},
        {1, 1, 9, 3 * RasterBands::height},
        {4, 2, 25, 3 * RasterBands::height + 17},
        {5, 5, 0, 300},
        {5, 5, 10, 0},
    };
    for (const QRect &rect : cases) {
        SCOPED_TRACE(testing::Message() << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
        QImage whole(50, 320, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        QImage bands = whole;
        QPainter(&whole).fillRect(rect, colour);
        QPainter painter(&bands);
        RasterBands::fill(painter, rect, colour);
        painter.end();
        EXPECT_EQ(bands, whole);
    }
}

TEST(RasterBandsTest, AShapeInBandsIsTheWholeShape)
{
    const QColor colour = QColor::fromRgbF(0.9f, 0.3f, 0.1f, 0.16f);
    const struct {
        QRectF rect;
        qreal radius;
    } cases[] = {
        // Chips at fractional places, one lower than a band.
        {{70.4, 0, 93.7, 29}, 14.5},
        {{3.25, 2.5, 40.5, 27.5}, 13.75},
        {{1, 1, 9, 3}, 1.5},
        // Taller than many bands.
        {{5.5, 4.5, 120, 230}, 16},
    };
    for (const auto &shown : cases) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << shown.rect.width() << "x" << shown.rect.height() << " ratio " << ratio);
            QPainterPath shape;
            shape.addRoundedRect(shown.rect, shown.radius, shown.radius);
            QImage whole(QSize(200, 240) * ratio, QImage::Format_ARGB32_Premultiplied);
            whole.setDevicePixelRatio(ratio);
            whole.fill(Qt::white);
            QImage bands = whole;
            {
                QPainter painter(&whole);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(shape, colour);
            }
            QPainter painter(&bands);
            painter.setRenderHint(QPainter::Antialiasing);
            RasterBands::fill(painter, shape, colour);
            painter.end();
            EXPECT_EQ(bands, whole);
        }
    }
}

TEST(RasterBandsTest, AScrollBarInBandsLooksAsDrawnWhole)
{
    // What the bar is drawn on must not show through, at either pixel density.
    const auto picture = [](QScrollBar &bar, qreal ratio) {
        QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        bar.render(&image);
        return image;
    };
    for (const int height : {60, RasterBands::height + 1, 400}) {
        for (const int value : {0, 350, 1000}) {
            QScrollBar whole(Qt::Vertical);
            QScrollBar banded(Qt::Vertical);
            RasterBands::drawInBands(banded);
            for (QScrollBar *bar : {&whole, &banded}) {
                bar->setRange(0, 1000);
                bar->setPageStep(300);
                bar->setValue(value);
                bar->resize(bar->sizeHint().width(), height);
            }
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << "height " << height << " at " << value << " ratio " << ratio);
                EXPECT_EQ(picture(banded, ratio), picture(whole, ratio));
            }
        }
    }
}

TEST(RasterBandsTest, AToolBarInBandsLooksAsDrawnWhole)
{
    // The style draws its lines only for a main window's tool bar.
    for (const int width : {60, RasterBands::height, RasterBands::height + 1, 1200}) {
        // Each the one bar of its window, so that both are drawn as a whole row of bars.
        QMainWindow windows[2];
        auto *whole = new QToolBar(&windows[0]);
        auto *banded = new QToolBar(&windows[1]);
        RasterBands::drawInBands(*banded);
        for (int at = 0; at < 2; ++at) {
            QToolBar *bar = at == 0 ? whole : banded;
            windows[at].addToolBar(Qt::TopToolBarArea, bar);
            bar->resize(width, 40);
        }
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " ratio " << ratio);
            // The whole bar, and a part of it painted again (a tool button's hover) that starts
            // inside a column.
            for (const QRect &part : {QRect(QPoint(0, 0), QSize(width, 40)), QRect(30, 0, 200, 40)}) {
                SCOPED_TRACE(testing::Message() << "part from " << part.x() << ", " << part.width() << " wide");
                const auto picture = [ratio, part](QToolBar &bar) {
                    QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    image.fill(Qt::magenta);
                    bar.render(&image, QPoint(), QRegion(part));
                    return image;
                };
                EXPECT_EQ(picture(*banded), picture(*whole));
            }
        }
    }
}

} // namespace QUILLORY_UNITY_ID
