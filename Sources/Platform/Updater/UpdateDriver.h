#pragma once

#include "UpdateError.h"
#include "UpdateFeed.h"

#include <functional>

// What the updater asks before checking on its own schedule.
struct PermissionRequest {
    // The version running now, as "1.2 (34)".
    QString running;
};

// The user's answer to a PermissionRequest.
struct UpdatePermission {
    bool automaticChecks = false;
    bool sendProfile = false;
};

// The user's answer to a found or ready update.
enum class UpdateChoice { skip, install, dismiss };

// How the user came to see an update.
struct UserUpdateState {
    bool userInitiated = false;
};

// Everything the updater shows, asks or reports goes through one driver; answers come back
// through the reply, cancel and acknowledge callbacks it hands over. The updater calls it on the
// main thread, in this order of operations:
class UpdateDriver {
public:
    using Action = std::function<void()>;

    virtual ~UpdateDriver() = default;

    // 1. May the updater look for updates by itself?
    virtual void askPermission(const PermissionRequest &request, std::function<void(UpdatePermission)> reply) = 0;
    // 2. A check the user asked for is under way.
    virtual void showCheckStarted(Action cancel) = 0;
    // 3. An update was found: skip, install or dismiss.
    virtual void showFound(const FeedItem &item, const UserUpdateState &state, std::function<void(UpdateChoice)> reply) = 0;
    // 4. Its release notes.
    virtual void showNotes(const QByteArray &notes) = 0;
    // 5. Its release notes could not be had.
    virtual void showNotesFailed(const UpdateError &error) = 0;
    // 6. No update: the error says why.
    virtual void showNotFound(const UpdateError &error, Action acknowledge) = 0;
    // 7. The update run failed.
    virtual void showError(const UpdateError &error, Action acknowledge) = 0;
    // 8. The download began.
    virtual void showDownloadStarted(Action cancel) = 0;
    // 9. The download's length in bytes.
    virtual void showDownloadLength(quint64 length) = 0;
    // 10. The bytes received so far.
    virtual void showDownloadReceived(quint64 received) = 0;
    // 11. Unpacking began.
    virtual void showExtractionStarted() = 0;
    // 12. The share unpacked, 0...1.
    virtual void showExtractionProgress(double fraction) = 0;
    // 13. Ready to install and relaunch: install, or dismiss to leave it.
    virtual void showReadyToInstall(std::function<void(UpdateChoice)> reply) = 0;
    // 14. Installing; retryTerminate ends the application again when it has not ended yet.
    virtual void showInstalling(bool terminated, Action retryTerminate) = 0;
    // 15. Installed, and relaunched or not; after the acknowledgement the application ends.
    virtual void showInstalled(bool relaunched, Action acknowledge) = 0;
    // 16. Bringing the update interface to the front is optional: a driver that can does it
    // through Focus below.
    // 17. Close the update interface.
    virtual void dismiss() = 0;

    // Operation 16, for the drivers that have it.
    class Focus {
    public:
        virtual ~Focus() = default;
        virtual void focus() = 0;
    };
};

// The application's answers to the updater.
class UpdaterDelegate {
public:
    // The kinds of check: the user's own, and the one on the updater's schedule.
    enum class CheckKind { user = 0, scheduled = 1 };

    virtual ~UpdaterDelegate() = default;

    // The feed to read instead of the bundle's "QuilloryFeedURL"; none for that one.
    virtual std::optional<QString> feedAddress() { return std::nullopt; }
    // Why a check of this kind may not run now; none lets it run.
    virtual std::optional<UpdateError> refuseCheck(CheckKind) { return std::nullopt; }
    // Whether to start the new version after installing.
    virtual bool relaunchAfterInstall() { return true; }
    // The new version is about to be started: let go of whatever it takes as the running copy
    // (the instance lock, the bus name); this copy ends right after.
    virtual void willRelaunch() {}
    // The new version could not be started after all: this copy runs on and takes back what
    // willRelaunch let go.
    virtual void relaunchFailed() {}
    // An update run stopped with this error.
    virtual void aborted(const UpdateError &) {}
};
