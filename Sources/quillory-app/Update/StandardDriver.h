#pragma once

#include "Updater/UpdateDriver.h"
#include "Views/Parts/UpdateControl.h"

#include <QPointer>
#include <QString>

class QMessageBox;
class QProgressDialog;
class QWidget;

// The update interface of ordinary runs: one window-modal dialog at a time over the active
// window, each marked with the property "quillory.updater" so that quick hide knows it for the
// updater's own.
class StandardDriver : public UpdateDriver, public UpdateDriver::Focus {
public:
    // The property every window of the update interface carries.
    static constexpr const char *windowProperty = UpdateControl::windowProperty;

    ~StandardDriver() override;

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
    void focus() override;
    void dismiss() override;

    // The dialog on screen now, if any.
    QWidget *window() const { return current; }

private:
    QMessageBox *message(const QString &title, const QString &text);
    QProgressDialog *progress(const QString &label, Action cancel);
    void present(QWidget *dialog);

    QPointer<QWidget> current;
    QPointer<QMessageBox> found;
    QPointer<QProgressDialog> bar;
    quint64 expected = 0;
};
