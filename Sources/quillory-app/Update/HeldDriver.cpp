/*
 * Each driver call is wrapped with its arguments in a closure and handed to run(), the one place
 * that decides between calling the inner driver at once and queueing the closure. The queue
 * empties only through release(), which runs the closures in the order they came. While anything
 * is queued, new calls queue too, even once the application is shown, so the inner driver hears
 * nothing more until release() is called.
 */
#include "Update/HeldDriver.h"

#include "Update/Updates.h"

HeldDriver::HeldDriver(std::unique_ptr<UpdateDriver> inner, Hidden hidden) : innerDriver(std::move(inner)), hiddenNow(std::move(hidden))
{
}

void HeldDriver::run(const QString &label, std::function<void()> action, Operation operation)
{
    // With an empty function the application counts as shown, and nothing is ever queued.
    const bool hidden = hiddenNow && hiddenNow();
    if (!hidden && held.isEmpty()) {
        action();
        return;
    }
    // Progress reports say where things stand now: a newer one replaces the one just before it.
    if (operation != Operation::other && !held.isEmpty() && held.last().operation == operation)
        held.last().action = std::move(action);
    else
        held.append({operation, std::move(action)});
    Updates::say(QStringLiteral("held while hidden: ") + label);
}

void HeldDriver::release()
{
    // A closure leaves the queue before it runs, because it may lead back into run(). While others
    // wait, such a call joins the end and this loop reaches it too; during the last one the queue
    // is empty, and the call goes straight through if the application is shown.
    while (!held.isEmpty()) {
        const Held next = held.takeFirst();
        next.action();
    }
}

void HeldDriver::askPermission(const PermissionRequest &request, std::function<void(UpdatePermission)> reply)
{
    // The closure copies the request and the reply, since the caller's references may be gone when
    // a held call runs.
    run(QStringLiteral("permission"), [this, request, reply] { innerDriver->askPermission(request, reply); });
}

void HeldDriver::showCheckStarted(Action cancel)
{
    run(QStringLiteral("checking"), [this, cancel] { innerDriver->showCheckStarted(cancel); });
}

void HeldDriver::showFound(const FeedItem &item, const UserUpdateState &state, std::function<void(UpdateChoice)> reply)
{
    run(QStringLiteral("found"), [this, item, state, reply] { innerDriver->showFound(item, state, reply); });
}

void HeldDriver::showNotes(const QByteArray &notes)
{
    run(QStringLiteral("notes"), [this, notes] { innerDriver->showNotes(notes); });
}

void HeldDriver::showNotesFailed(const UpdateError &error)
{
    run(QStringLiteral("notes failed"), [this, error] { innerDriver->showNotesFailed(error); });
}

void HeldDriver::showNotFound(const UpdateError &error, Action acknowledge)
{
    run(QStringLiteral("up to date"), [this, error, acknowledge] { innerDriver->showNotFound(error, acknowledge); });
}

void HeldDriver::showError(const UpdateError &error, Action acknowledge)
{
    run(QStringLiteral("error"), [this, error, acknowledge] { innerDriver->showError(error, acknowledge); });
}

void HeldDriver::showDownloadStarted(Action cancel)
{
    run(QStringLiteral("downloading"), [this, cancel] { innerDriver->showDownloadStarted(cancel); });
}

void HeldDriver::showDownloadLength(quint64 length)
{
    run(QStringLiteral("size"), [this, length] { innerDriver->showDownloadLength(length); }, Operation::length);
}

void HeldDriver::showDownloadReceived(quint64 received)
{
    // Held reports of 100, 200 and 300 in a row leave one entry with 300; a call of another kind
    // between two of them keeps both.
    run(QStringLiteral("data"), [this, received] { innerDriver->showDownloadReceived(received); }, Operation::received);
}

void HeldDriver::showExtractionStarted()
{
    run(QStringLiteral("extracting"), [this] { innerDriver->showExtractionStarted(); });
}

void HeldDriver::showExtractionProgress(double fraction)
{
    run(QStringLiteral("extract progress"), [this, fraction] { innerDriver->showExtractionProgress(fraction); },
        Operation::extractProgress);
}

void HeldDriver::showReadyToInstall(std::function<void(UpdateChoice)> reply)
{
    run(QStringLiteral("ready"), [this, reply] { innerDriver->showReadyToInstall(reply); });
}

void HeldDriver::showInstalling(bool terminated, Action retryTerminate)
{
    run(QStringLiteral("installing"), [this, terminated, retryTerminate] { innerDriver->showInstalling(terminated, retryTerminate); });
}

void HeldDriver::showInstalled(bool relaunched, Action acknowledge)
{
    run(QStringLiteral("installed"), [this, relaunched, acknowledge] { innerDriver->showInstalled(relaunched, acknowledge); });
}

void HeldDriver::focus()
{
    // The cast is made when the closure runs. An inner driver without Focus, such as QuietDriver,
    // is left alone.
    run(QStringLiteral("focus"), [this] {
        if (auto *front = dynamic_cast<UpdateDriver::Focus *>(innerDriver.get()))
            front->focus();
    });
}

void HeldDriver::dismiss()
{
    // A held dismiss does not drop the calls held before it: they are replayed first and this one
    // follows.
    run(QStringLiteral("dismiss"), [this] { innerDriver->dismiss(); });
}
