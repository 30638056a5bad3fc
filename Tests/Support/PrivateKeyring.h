#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

// A Secret Service for tests of code that keeps secrets: the test program runs again, for the
// one test, on a private session bus with an unlocked gnome-keyring of its own.
namespace PrivateKeyring {

// Whether this process may use the session bus's Secret Service; no in the first run, which
// then calls runAgain.
inline bool here()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

// Whether this process is the run that runAgain started.
inline bool isRunAgain()
{
    return qEnvironmentVariableIsSet("QUILLORY_KEYRING_CHILD");
}

// Runs the test again in a private session with a keyring; its failures fail this test. The
// keyring takes its name on the bus a moment after it has returned, so the run waits for it
// (`gdbus`, Debian: libglib2.0-bin).
inline void runAgain(const QString &test, int seconds = 60)
{
    const QString busRunner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (busRunner.isEmpty() || keyring.isEmpty())
        FAIL() << "dbus-run-session and gnome-keyring-daemon are needed (Debian: dbus, gnome-keyring; scripts/setup)";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLORY_KEYRING_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(busRunner, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("eval \"$(printf test | gnome-keyring-daemon --unlock --daemonize --components=secrets)\" "
                                           "&& export GNOME_KEYRING_CONTROL "
                                           "&& gdbus wait --session --timeout 30 org.freedesktop.secrets && exec \"$@\""),
                            QStringLiteral("keyring"), QCoreApplication::applicationFilePath(),
                            QStringLiteral("--gtest_filter=") + test});
    const bool ended = child.waitForFinished(seconds * 1000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QByteArray output = child.readAll();
    ASSERT_TRUE(ended) << "the private keyring run did not end: " << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Stores a password the way the user does by hand: `secret-tool store` (Debian: libsecret-tools)
// reading it from standard input. Answers what went wrong, empty when it was stored.
inline QString storeWithSecretTool(const QString &label, const QString &service, const QString &account,
                                   const QByteArray &password)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (tool.isEmpty())
        return QStringLiteral("secret-tool is needed (Debian: libsecret-tools; scripts/setup)");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(tool, {QStringLiteral("store"), QStringLiteral("--label=") + label, QStringLiteral("service"), service,
                       QStringLiteral("account"), account});
    if (!child.waitForStarted(10000))
        return QStringLiteral("secret-tool did not start");
    child.write(password);
    child.closeWriteChannel();
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished(5000);
        return QStringLiteral("secret-tool store did not end");
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("secret-tool store failed: ") + QString::fromUtf8(child.readAll());
    return {};
}

} // namespace PrivateKeyring
