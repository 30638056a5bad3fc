#pragma once

#include "Updater/UpdateDriver.h"

// The update interface of a scripted update test: it answers everything itself (no automatic
// checks, install whatever is found) and prints each step as an "update: " line. It cannot
// bring itself to the front.
class QuietDriver : public UpdateDriver {
public:
    // Seconds between the last report and the end of the process.
    static constexpr double finishDelay = 0.5;
    // The status of a run that ends with "refused: ": not the 0 of a run that went well.
    static constexpr int refusedStatus = 3;

    void askPermission(const PermissionRequest &request, std::function<void(UpdatePermission)> reply) override;
    void showCheckStarted(Action cancel) override;
    void showFound(const FeedItem &item, const UserUpdateState &state, std::function<void(UpdateChoice)> reply) override;
    void showNotes(const QByteArray &notes) override;
    void showNotesFailed(const UpdateError &error) override;
    void showNotFound(const UpdateError &error, Action acknowledge) override;
    void showError(const UpdateError &error, Action acknowledge) override;
    void showDownloadStarted(Action cancel) override;
    void showDownloadLength(quint64 length) override;
    void showDownloadReceived(quint64 received) override;
    void showExtractionStarted() override;
    void showExtractionProgress(double fraction) override;
    void showReadyToInstall(std::function<void(UpdateChoice)> reply) override;
    void showInstalling(bool terminated, Action retryTerminate) override;
    void showInstalled(bool relaunched, Action acknowledge) override;
    void dismiss() override;

    // Ends the process with status finishDelay seconds from now.
    static void finish(int status);
};
