#pragma once

#include "Support/ScratchHome.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What the tests of the real program on an X server of their own share: running the X tools,
// and finding the sidebar's highlighted row in a picture of the screen.
namespace ScreenTools {

// The program's environment on the test's X server: a home and XDG folders of its own under
// root, no session bus, and the X server's display.
inline QProcessEnvironment onScreen(const QString &root, const QString &display)
{
    QProcessEnvironment environment = homeInto(root, QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

// Runs a tool to its end within 20 s; its standard output, or none when it failed or ran over.
inline std::optional<QString> run(const QString &tool, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Whether the pixel is of the selection's blue wash over the light sidebar.
inline bool washed(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel) > 15 && qBlue(pixel) > qGreen(pixel) && qRed(pixel) > 150;
}

// The middle of the highlighted row in the sidebar's right part (clear of the rows' symbols):
// the first band at least 16 pixels high where most of the samples across it are washed.
inline std::optional<QPoint> highlightedRow(const QImage &screen, const QRect &sidebar)
{
    int band = 0;
    for (int y = sidebar.top(); y <= sidebar.bottom(); ++y) {
        int lit = 0, samples = 0;
        for (int x = sidebar.left() + sidebar.width() / 2; x < sidebar.right() - 8; x += 4, ++samples)
            lit += washed(screen.pixel(x, y)) ? 1 : 0;
        if (samples > 0 && lit * 3 > samples * 2) {
            ++band;
        } else {
            if (band >= 16)
                return QPoint(sidebar.left() + sidebar.width() / 2, y - band / 2);
            band = 0;
        }
    }
    return std::nullopt;
}

} // namespace ScreenTools
