/*
 * Draws widgets into PNG files in light and dark, and takes an X server's whole screen by running
 * ImageMagick's import. Named pictures get their place from path(); shoot saves through save(),
 * and shootScreen takes the picture with screen() and then counts colours to tell a drawn screen
 * from an empty one. shoot changes the style and palette of the whole application while it works,
 * so it has to put both back before it returns.
 */
#include "Screenshot.h"

#include "TestLoop.h"
#include "Views/Parts/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr qreal pixelRatio = 2;
// Long enough for import to take a large screen on a loaded machine.
constexpr int importLimit = 60000;

// mkpath also succeeds on a folder that is already there, so any caller may be the first.
QString folder()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(path);
    return path;
}

QString importProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("import"));
}

} // namespace

QStringList Screenshot::shoot(QWidget &widget, const QString &name)
{
    // A widget not yet on screen is shown first, and stays shown afterwards.
    if (!widget.isVisible()) {
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();

    QStringList written;
    for (const QString &appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        Appearance::apply(appearance);
        // Widgets hear of a new style or palette through events, so the loop runs before the
        // drawing.
        TestLoop::spin();
        // A 300 x 200 widget gives a 600 x 400 picture; the pixel ratio set on it lets the widget
        // go on painting in its own coordinates.
        QImage image(widget.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(widget.palette().color(widget.backgroundRole()));
        widget.render(&image);
        const QString named = name + QLatin1Char('-') + appearance;
        if (save(image, named))
            written.append(path(named));
    }

    // The palette goes back after the style, since a new style can bring its own palette.
    if (QApplication::style()->name() != style)
        QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(palette);
    TestLoop::spin();
    return written;
}

QString Screenshot::path(const QString &name)
{
    return folder() + QLatin1Char('/') + name + QStringLiteral(".png");
}

bool Screenshot::save(const QImage &picture, const QString &name)
{
    const QString file = path(name);
    const bool saved = picture.save(file);
    EXPECT_TRUE(saved) << "cannot save " << file.toStdString();
    return saved;
}

::testing::AssertionResult Screenshot::canShootScreens()
{
    if (importProgram().isEmpty())
        return ::testing::AssertionFailure() << "ImageMagick's import is needed (Debian: imagemagick; scripts/setup installs it)";
    return ::testing::AssertionSuccess();
}

QImage Screenshot::screen(const QString &display, const QString &file)
{
    // The old picture goes first, so a failed grab cannot pass off an earlier run's file as its
    // own.
    QFile::remove(file);
    const QString import = importProgram();
    if (import.isEmpty())
        return {};
    QProcess grab;
    grab.setProcessChannelMode(QProcess::MergedChannels);
    grab.start(import, {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"), file});
    // False also when import never started. After kill() the second wait lets the process end
    // before QProcess is destroyed.
    if (!grab.waitForFinished(importLimit)) {
        grab.kill();
        grab.waitForFinished(importLimit);
        return {};
    }
    if (grab.exitStatus() != QProcess::NormalExit || grab.exitCode() != 0)
        return {};
    return QImage(file);
}

QImage Screenshot::shootScreen(const QString &display, const QString &name)
{
    const QString file = path(name);
    const QImage shot = screen(display, file);
    EXPECT_FALSE(shot.isNull()) << "no picture of the screen in " << file.toStdString();
    // A null shot fails here as well: its rectangle is empty, so the count is 0.
    EXPECT_GE(colours(shot, 16), 16) << "nothing was drawn in " << file.toStdString();
    return shot;
}

// The count stops at `enough`, so that result means at least that many. With a step of 7, an area
// 70 pixels wide is looked at in 10 columns. An area wholly outside the picture gives 0.
int Screenshot::colours(const QImage &picture, int enough, int step, const QRect &area)
{
    const QRect within = area.isEmpty() ? picture.rect() : area.intersected(picture.rect());
    QSet<QRgb> seen;
    for (int y = within.top(); y <= within.bottom() && seen.size() < enough; y += step) {
        for (int x = within.left(); x <= within.right() && seen.size() < enough; x += step)
            seen.insert(picture.pixel(x, y));
    }
    return int(seen.size());
}

// The limits are strict: a channel may be off by 7 at most, and alpha must be 241 or more. For a
// red of 200, the values 193 to 207 count.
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
