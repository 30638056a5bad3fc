/*
 * Carries an update through with nobody at the keyboard: steps are reported through Updates::say,
 * and questions are answered in code. When a check finds nothing or fails, the driver acknowledges
 * it and schedules the end of the process through finish(). A found update goes on through
 * download, extraction and install instead, and that path schedules no end here.
 */
#include "Update/QuietDriver.h"

#include "Clock.h"
#include "Model/CheckEnd.h"
#include "Update/Updates.h"

#include <QCoreApplication>

void QuietDriver::askPermission(const PermissionRequest &, std::function<void(UpdatePermission)> reply)
{
    reply({false, false});
}

void QuietDriver::showCheckStarted(Action)
{
    Updates::say(QStringLiteral("checking"));
}

void QuietDriver::showFound(const FeedItem &item, const UserUpdateState &, std::function<void(UpdateChoice)> reply)
{
    Updates::say(QStringLiteral("found ") + item.shortVersion + QStringLiteral(" (") + item.version + QLatin1Char(')'));
    // Answered inside the call, so the updater's next step may begin before this returns.
    reply(UpdateChoice::install);
}

void QuietDriver::showNotes(const QByteArray &) {}

void QuietDriver::showNotesFailed(const UpdateError &) {}

void QuietDriver::showNotFound(const UpdateError &error, Action acknowledge)
{
    Updates::say(QStringLiteral("none: ") + Updates::describe(error));
    // The acknowledgement goes first; finish() only schedules the exit, so the updater still has
    // finishDelay seconds to wind up.
    acknowledge();
    finish(0);
}

void QuietDriver::showError(const UpdateError &error, Action acknowledge)
{
    Updates::say(QStringLiteral("refused: ") + Updates::describe(error));
    acknowledge();
    finish(refusedStatus);
}

void QuietDriver::showDownloadStarted(Action)
{
    Updates::say(QStringLiteral("downloading"));
}

void QuietDriver::showDownloadLength(quint64) {}

void QuietDriver::showDownloadReceived(quint64) {}

void QuietDriver::showExtractionStarted()
{
    Updates::say(QStringLiteral("extracting"));
}

void QuietDriver::showExtractionProgress(double) {}

// The queued closure holds its own copy of the reply and has the application as its context, so it
// does not touch this driver when it runs.
void QuietDriver::showReadyToInstall(std::function<void(UpdateChoice)> reply)
{
    Updates::say(QStringLiteral("installing"));
    // Answered on a later turn, not from inside the call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [reply] { reply(UpdateChoice::install); }, Qt::QueuedConnection);
}

void QuietDriver::showInstalling(bool, Action)
{
    Updates::say(QStringLiteral("installer running"));
}

void QuietDriver::showInstalled(bool, Action acknowledge)
{
    Updates::say(QStringLiteral("installed"));
    acknowledge();
}

void QuietDriver::dismiss() {}

void QuietDriver::finish(int status)
{
    Clock::current().after(finishDelay, QCoreApplication::instance(), [status] { CheckEnd::request(status); });
}
