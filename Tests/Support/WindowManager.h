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
        // It has taken the screen once it names its check window on the root.
        const bool managing = TestLoop::until([&] {
            QProcess look;
            look.setProcessEnvironment(environment);
            look.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return look.waitForFinished(5000) && look.readAllStandardOutput().contains("window id");
        }, 20000);
        if (!managing)
            problem = QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(manager.readAllStandardError());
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
    QProcess manager;
};
