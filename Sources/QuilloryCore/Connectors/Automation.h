#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

// How the app drives other apps: scripts run by the platform's script interpreter with their
// inputs as run arguments, the automation consent for a target app, starting an app hidden,
// and the quoting of a literal for the rare script that must hold one.
namespace Automation {

// A script that has not ended after this long is stopped, so a hung app cannot hold an
// import or a plan for ever.
inline constexpr double timeout = 120;

// The time-out of osascript: timeout unless tests set another (none goes back to it).
double scriptTimeout();
void setScriptTimeout(std::optional<double> seconds);

// Runs the script with arguments as its run arguments on a background thread and answers what
// it printed, less one final line feed. A non-zero exit or a run stopped at scriptTimeout throws
// ReadError::failed with the trimmed error output, or with the time-out's sentence; an interpreter that cannot be started throws std::system_error.
QCoro::Task<QString> osascript(QString script, QStringList arguments);
// The same run, blocking the calling thread.
QString run(const QString &script, const QStringList &arguments, double timeout = Automation::timeout);
// The sentence of a script stopped after that many seconds.
QString timedOut(double seconds);

// 0 when the app may be sent scripts, -1744 when the user has not been asked, -600 when there
// is no such app; any other value is a refusal.
int permission(const QString &bundleID, bool asks);

// Makes sure the app runs, starting it in the background when it does not; true once the
// workspace lists it, false when it is not installed or has not shown up after 40 checks
// 150 ms apart.
QCoro::Task<bool> launchHidden(QString bundleID);

}
