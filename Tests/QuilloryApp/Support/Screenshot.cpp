#include "Screenshot.h"

#include "TestLoop.h"
#include "Views/Parts/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr qreal pixelRatio = 2;

QString folder()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(path);
    return path;
}

} // namespace

QStringList Screenshot::shoot(QWidget &widget, const QString &name)
{
    if (!widget.isVisible()) {
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();

    QStringList written;
    for (const QString &appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        Appearance::apply(appearance);
        TestLoop::spin();
        QImage image(widget.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(widget.palette().color(widget.backgroundRole()));
        widget.render(&image);
        const QString path = folder() + QLatin1Char('/') + name + QLatin1Char('-') + appearance + QStringLiteral(".png");
        if (image.save(path))
            written.append(path);
        else
            ADD_FAILURE() << "cannot save " << path.toStdString();
    }

    if (QApplication::style()->name() != style)
        QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(palette);
    TestLoop::spin();
    return written;
}

int Screenshot::pixelsNear(const QImage &image, const QColor &color)
{
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.alpha() > 240 && std::abs(pixel.red() - color.red()) < 8 && std::abs(pixel.green() - color.green()) < 8 &&
                std::abs(pixel.blue() - color.blue()) < 8)
                ++count;
        }
    }
    return count;
}
