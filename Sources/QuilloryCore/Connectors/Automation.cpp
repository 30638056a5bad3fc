#include "Automation.h"

#include "Background.h"
#include "ChildProcess.h"
#include "ClockSleep.h"
#include "ReadError.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <atomic>

namespace {

// Read on the worker thread a run goes to.
std::atomic<double> configuredTimeout{Automation::timeout};

} // namespace

double Automation::scriptTimeout()
{
    return configuredTimeout.load();
}

void Automation::setScriptTimeout(std::optional<double> seconds)
{
    configuredTimeout.store(seconds.value_or(timeout));
}

QString Automation::timedOut(double seconds)
{
    const QString amount = seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
    return QStringLiteral("The script did not finish within ") + amount + QStringLiteral(" and was stopped.");
}

QString Automation::run(const QString &script, const QStringList &arguments, double timeout)
{
    // The arguments go with the script on standard input: a command line is readable by every
    // local user, and they hold private text (a message and its recipient, a mail's subject).
    const ChildProcess::Result result =
        ChildProcess::run(ScriptHost::interpreterPath(), {QStringLiteral("-")},
                          ScriptHost::encodeInput(script.toUtf8(), arguments), timeout);
    if (result.timedOut || result.status != 0 || result.signalled) {
        // What a stopped script printed before it hung is not why it failed.
        const QString message = result.timedOut ? timedOut(timeout) : QString::fromUtf8(result.err).trimmed();
        throw ReadError::failed(message);
    }
    QString output = QString::fromUtf8(result.out);
    if (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    return output;
}

QCoro::Task<QString> Automation::osascript(QString script, QStringList arguments)
{
    auto work = [script, arguments, seconds = scriptTimeout()] { return run(script, arguments, seconds); };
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
