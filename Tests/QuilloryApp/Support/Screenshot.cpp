#include "Screenshot.h"

#include "Shell/Appearance.h"
#include "TestLoop.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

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
