#pragma once

// The demo program on an X server of the test's own, for pictures of its pages: started on the
// page of a `--view` word, its window found, resized, and the screen saved into the screenshots
// folder beside the test program.
#include "QuilloryApp/Support/Screenshot.h"
#include "Support/ScratchHome.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

class ProgramShot : public ::testing::Test {
protected:
    // `screen` is the X server's screen, as Xvfb takes it.
    explicit ProgramShot(const QString &screen = QStringLiteral("1600x1000x24")) : x(screen) {}

    static constexpr int waitLimit = 60000;
    // Long enough for the window to show and draw its page on a loaded machine.
    static constexpr int drawTime = 8000;

    void SetUp() override
    {
        ASSERT_TRUE(x.problem.isEmpty()) << x.problem.toStdString();
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
        ASSERT_TRUE(Screenshot::canShootScreens());
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestMain::scratch() + QStringLiteral("/shot-") + QString::fromLatin1(info->test_suite_name()) + QLatin1Char('-') +
               QString::fromLatin1(info->name());
        QDir(root).removeRecursively();
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), x.display);
        environment = homeInto(root, environment);
    }

    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.terminate();
        if (!program.waitForFinished(waitLimit)) {
            program.kill();
            program.waitForFinished(waitLimit);
        }
    }

    // Starts the demo on a page, with any further switches, waits for its window, gives it that
    // size and time to draw.
    void open(const QString &view, int width, int height, const QStringList &switches = {})
    {
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"),
                      QStringList{QStringLiteral("--demo"), QStringLiteral("--view"), view} + switches);
        ASSERT_TRUE(program.waitForStarted(waitLimit));
        const QDeadlineTimer deadline(waitLimit);
        while (window.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
            window = run(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Quillory$")})
                         .section(QLatin1Char('\n'), 0, 0);
            program.waitForFinished(100);
        }
        ASSERT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString() << "\nXvfb on " << x.display.toStdString()
                                       << ": " << x.messages().toStdString();
        QThread::msleep(drawTime);
        run(xdotool, {QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QString::number(width), QString::number(height)});
        QThread::msleep(drawTime / 2);
    }

    QString run(const QString &tool, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        if (!process.waitForFinished(waitLimit)) {
            process.kill();
            process.waitForFinished(waitLimit);
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Saves the screen as <name>.png in the screenshots folder, kept in `shot`; checks that
    // something was drawn.
    void shoot(const QString &name)
    {
        shot = Screenshot::shootScreen(x.display, name);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    }

    Xvfb x;
    QString xdotool, root, window;
    QProcessEnvironment environment;
    QProcess program;
    QImage shot;
};
