#include "Automation.h"

#include "Background.h"
#include "ChildProcess.h"
#include "ClockSleep.h"
#include "ReadError.h"
#include "ScriptHost.h"
#include "Workspace.h"

QString Automation::run(const QString &script, const QStringList &arguments, double timeout)
{
    // The arguments go with the script on standard input: a command line is readable by every
    // local user, and they hold private text (a message and its recipient, a mail's subject).
    const ChildProcess::Result result =
        ChildProcess::run(ScriptHost::interpreterPath(), {QStringLiteral("-")},
                          ScriptHost::encodeInput(script.toUtf8(), arguments), timeout);
    if (result.status != 0 || result.signalled) {
        QString message = QString::fromUtf8(result.err).trimmed();
        if (message.isEmpty() && result.timedOut)
            message = QStringLiteral("The script did not finish within %1 seconds and was stopped.").arg(timeout);
        throw ReadError::failed(message);
    }
    QString output = QString::fromUtf8(result.out);
    if (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    return output;
}

QCoro::Task<QString> Automation::osascript(QString script, QStringList arguments)
{
    auto work = [script, arguments] { return run(script, arguments); };
    QCoro::Task<QString> task = Background::run(std::move(work));
    QString output = co_await task;
    co_return output;
}

int Automation::permission(const QString &bundleID, bool asks)
{
    return ScriptHost::permission(bundleID, asks);
}

QCoro::Task<bool> Automation::launchHidden(QString bundleID)
{
    Workspace &workspace = Workspace::current();
    if (workspace.isRunning(bundleID))
        co_return true;
    if (!workspace.isInstalled(bundleID))
        co_return false;
    // A failed start is not final: the app may still come up, as after a slow start.
    workspace.launchInBackground(bundleID);
    for (int check = 0; check < 40; ++check) {
        if (workspace.isRunning(bundleID))
            co_return true;
        co_await ClockSleep(0.15);
    }
    co_return false;
}
