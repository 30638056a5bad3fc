#pragma once

#include "TestLoop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An X server of the test's own. The server picks a free display itself and names it on its
// standard output once it takes connections: picking a number here and checking its lock file
// races with tests running side by side, and can hand over a display another test's server owns.
class Xvfb {
public:
    // `screen` is the screen's width, height and depth, as in "1600x1000x24".
    explicit Xvfb(const QString &screen = QStringLiteral("1600x1000x24"))
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            problem = QStringLiteral("Xvfb is needed (Debian: xvfb; scripts/setup installs it)");
            return;
        }
        server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(5000)) {
            problem = QStringLiteral("Xvfb did not start: ") + server.errorString();
            return;
        }
        QByteArray named;
        TestLoop::until([&] {
            named += server.readAllStandardOutput();
            return named.endsWith('\n') || server.state() != QProcess::Running;
        }, 10000);
        bool number = false;
        named.trimmed().toUInt(&number);
        if (server.state() != QProcess::Running || !number) {
            problem = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(server.readAllStandardError());
            return;
        }
        display = QLatin1Char(':') + QString::fromLatin1(named.trimmed());
    }
    ~Xvfb()
    {
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    QString display;
    QString problem;

private:
    QProcess server;
};
