// The drag check in the real program on an X server of the test's own. There the server's idle
// time guards the check's own keys: a key pressed through the server while they run fails that
// guard and nothing else.
#include "QuilloryApp/Program/ScreenTools.h"
#include "Support/ScratchHome.h"
#include "Support/TestMain.h"
#include "Support/Xvfb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The whole check, two holds included, runs well within this on a loaded machine.
constexpr int dragLimit = 180000;

} // namespace

TEST(DragCheckOnX, AKeyPressedWhileTheKeysRunFailsOnlyTheTypingGuard)
{
    Xvfb x;
    ASSERT_TRUE(x.problem.isEmpty()) << qPrintable(x.problem);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed (scripts/setup installs it)";
    const QString root = TestMain::scratch() + QStringLiteral("/drag-check-on-x");
    QDir(root).removeRecursively();
    QProcessEnvironment environment = ScreenTools::onScreen(root, x.display);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillory"), {QStringLiteral("--demo"), QStringLiteral("--drag-check")});
    ASSERT_TRUE(program.waitForStarted(dragLimit));
    const auto stop = qScopeGuard([&] {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(dragLimit);
    });

    // The keys stretch has begun once the Edit menu's Undo item is looked at.
    QByteArray output;
    const QDeadlineTimer deadline(dragLimit);
    while (!output.contains("Edit has Undo on Command-Z") && !deadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(500);
        output += program.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("Edit has Undo on Command-Z")) << output.toStdString() << program.readAllStandardError().toStdString();
    QProcess key;
    key.setProcessEnvironment(environment);
    key.start(xdotool, {QStringLiteral("key"), QStringLiteral("shift")});
    ASSERT_TRUE(key.waitForFinished(20000));
    ASSERT_EQ(key.exitCode(), 0) << key.readAllStandardError().toStdString();

    ASSERT_TRUE(program.waitForFinished(int(deadline.remainingTime())));
    output += program.readAllStandardOutput();
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList failed;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("FAIL ")))
            failed.append(line);
    }
    ASSERT_EQ(failed.size(), 1) << output.toStdString();
    EXPECT_TRUE(failed.first().startsWith(QStringLiteral("FAIL Nobody typed or clicked on the Mac during the keys: last key or click ")))
        << failed.first().toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("1 FAILED"));
    EXPECT_EQ(program.exitCode(), 1);
}

} // namespace QUILLORY_UNITY_ID
