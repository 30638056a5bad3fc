#pragma once

#include "TestLoop.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

// An X server of the test's own.
class Xvfb {
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            problem = QStringLiteral("Xvfb is needed (Debian: xvfb; scripts/setup installs it)");
            return;
        }
        for (int number = 100 + int(::getpid() % 400); number < 1000; number += 7) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            display = QStringLiteral(":%1").arg(number);
            server.start(program, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!server.waitForStarted(5000))
                continue;
            if (TestLoop::until([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
                                             server.state() != QProcess::Running; }, 10000) &&
                server.state() == QProcess::Running)
                return;
        }
        problem = QStringLiteral("no Xvfb display could be started");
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
