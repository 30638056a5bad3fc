// What the benchmarks that start programs on a screen share: an X server of their own, the
// environment their children run in, and a child run to its end.
#pragma once

#include "BenchSupport.h"
#include "Support/ScratchHome.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <ctime>

namespace Bench {

// Milliseconds on the system's monotonic clock, the same in every process.
inline double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// An Xvfb of its own, which picks a free display itself; stopped with the object.
class Display {
public:
    Display()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            fail(QStringLiteral("Xvfb is needed (scripts/setup installs it)"));
        // It names the display on its standard output when it is ready.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(5000))
            fail(QStringLiteral("Xvfb did not start"));
        QByteArray named;
        while (!named.endsWith('\n') && server.waitForReadyRead(10000))
            named += server.readAllStandardOutput();
        bool number = false;
        named.trimmed().toUInt(&number);
        if (server.state() != QProcess::Running || !number)
            fail(QStringLiteral("Xvfb named no display: ") + QString::fromUtf8(server.readAllStandardError()));
        name = QLatin1Char(':') + QString::fromLatin1(named.trimmed());
    }
    ~Display()
    {
        server.terminate();
        server.waitForFinished(5000);
    }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // The environment of a child on this display, with folders of its own under `home` and no
    // session bus.
    QProcessEnvironment environment(const QString &home) const
    {
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
        base.insert(QStringLiteral("DISPLAY"), name);
        base.remove(QStringLiteral("QT_QPA_PLATFORM"));
        base.remove(QStringLiteral("WAYLAND_DISPLAY"));
        base.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return homeInto(home, base);
    }

private:
    QProcess server;
    QString name;
};

// Runs `program` to its end, serving this process's event loop meanwhile, and gives what it
// printed; a child that has not ended within `limitMs` is killed and ends the benchmark.
inline QString childOutput(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                           int limitMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(limitMs);
        fail(program + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": not done in time"));
    }
    if (process.error() == QProcess::FailedToStart)
        fail(program + QStringLiteral(" did not start"));
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

// The number that follows `label` at the start of a line of `output`, or none.
inline std::optional<double> figure(const QString &output, const QString &label)
{
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(label))
            continue;
        bool ok = false;
        const double value = line.mid(label.size()).trimmed().toDouble(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

} // namespace Bench
