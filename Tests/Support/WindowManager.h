#pragma once

#include "TestLoop.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

// A window manager on a test's own X server (openbox), for windows that must behave as they do
// on a desktop: a window the program activates gets the keyboard, a dialog sits over its
// window. Without one, an X server leaves the focus where it was.
class WindowManager {
public:
    // `environment` names the display.
    explicit WindowManager(const QProcessEnvironment &environment)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty()) {
            problem = QStringLiteral("openbox is needed (Debian: openbox; scripts/setup installs it)");
            return;
        }
        manager.setProcessEnvironment(environment);
        manager.start(program, {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted(10000)) {
            problem = QStringLiteral("openbox did not start: ") + manager.errorString();
            return;
        }
        // It has taken the screen once it names its check window on the root. A loaded machine
        // (a whole suite side by side) has been seen to need more than 20 s for that.
        QString looked;
        const bool managing = TestLoop::until([&] {
            if (manager.state() != QProcess::Running)
                return true;
            QProcess look;
            look.setProcessEnvironment(environment);
            look.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            const bool finished = look.waitForFinished(5000);
            const QByteArray said = look.readAllStandardOutput() + look.readAllStandardError();
            looked = finished ? QString::fromLocal8Bit(said).trimmed() : QStringLiteral("xprop gave no answer within 5 s");
            return finished && said.contains("window id");
        }, 60000);
        if (manager.state() != QProcess::Running)
            problem = QStringLiteral("openbox ended before it took the screen (status %1): ").arg(manager.exitCode()) + printed();
        else if (!managing)
            problem = QStringLiteral("openbox did not take the screen within 60 s; xprop said \"") + looked +
                      QStringLiteral("\"; openbox printed: ") + printed();
    }
    ~WindowManager()
    {
        manager.kill();
        manager.waitForFinished(5000);
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    QString problem;

private:
    QString printed()
    {
        const QString said = QString::fromLocal8Bit(manager.readAllStandardOutput() + manager.readAllStandardError()).trimmed();
        return said.isEmpty() ? QStringLiteral("(nothing)") : said;
    }

    QProcess manager;
};
