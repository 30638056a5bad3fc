#pragma once

#include "Updater/UpdateDriver.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The update interface the updater talks to: it passes every call on to the real interface
// inside it, except while the application is quick-hidden, when calls are held in the order
// they came (their replies with them) until quick hide's reveal releases them. A call that comes
// while earlier ones still wait waits behind them, hidden or not.
class HeldDriver : public UpdateDriver, public UpdateDriver::Focus {
public:
    // Whether quick hide has the application hidden now.
    using Hidden = std::function<bool()>;

    HeldDriver(std::unique_ptr<UpdateDriver> inner, Hidden hidden);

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

    // Replays the held calls, oldest first, until none is left.
    void release();
    qsizetype heldCount() const { return held.size(); }
    UpdateDriver &inner() const { return *innerDriver; }

private:
    // The driver operations by their number, for the progress reports that replace each other.
    enum class Operation { other, length = 9, received = 10, extractProgress = 12 };
    struct Held {
        Operation operation;
        std::function<void()> action;
    };

    void run(const QString &label, std::function<void()> action, Operation operation = Operation::other);

    std::unique_ptr<UpdateDriver> innerDriver;
    Hidden hiddenNow;
    QList<Held> held;
};
