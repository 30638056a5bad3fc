/*
 * Shows each stage of an update as a dialog and turns the button clicked into the reply the
 * updater waits for. message() and progress() build the dialogs, and present() puts them up,
 * taking down the one before. Nothing here blocks: answers arrive later through the dialogs'
 * signals. The pointers to dialogs are QPointers, which become null when a dialog is deleted, so
 * late notes or progress reports find nothing to update and are dropped.
 */
#include "Update/StandardDriver.h"

#include "Update/Updates.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <limits>

namespace {

const QString title = QStringLiteral("Software Update");

// Picks the parent for a new dialog: the active window, else the first visible ordinary window.
// The exact type test leaves out dialogs and tool windows such as the tray panel. With null the
// dialog stands alone.
QWidget *owner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

} // namespace

StandardDriver::~StandardDriver()
{
    // The dialogs are not owned by this driver, so one still open would outlive it.
    dismiss();
}

void StandardDriver::present(QWidget *dialog)
{
    // Takes down the previous dialog without a reply. This touches only `current`, so `found` and
    // `bar`, which callers set before presenting, still point to the new dialog.
    dismiss();
    dialog->setProperty(windowProperty, true);
    // A dialog the user closes deletes itself, which also clears the QPointers to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    current = dialog;
    dialog->show();
    dialog->raise();
}

QMessageBox *StandardDriver::message(const QString &heading, const QString &text)
{
    auto *box = new QMessageBox(owner());
    box->setWindowTitle(title);
    // Errors carry what a server said: texts show as written, never as markup or links.
    box->setTextFormat(Qt::PlainText);
    box->setText(heading);
    box->setInformativeText(text);
    // Runs after both texts are set, because the informative text has a label of its own that
    // exists only from then on.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return box;
}

QProgressDialog *StandardDriver::progress(const QString &label, Action cancel)
{
    auto *dialog = new QProgressDialog(owner());
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setMinimumDuration(0);
    // Without these two, reaching the maximum would reset and hide the dialog before the updater
    // moves to its next stage.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // An empty range shows a busy indicator until a caller sets a real one.
    dialog->setRange(0, 0);
    if (cancel)
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [cancel] { cancel(); });
    else
        dialog->setCancelButton(nullptr);
    bar = dialog;
    return dialog;
}

void StandardDriver::askPermission(const PermissionRequest &request, std::function<void(UpdatePermission)> reply)
{
    QMessageBox *box = message(QStringLiteral("Check for updates automatically?"),
                               QStringLiteral("Quillory %1 can look for a newer version once a day. You can always check yourself with "
                                              "Check for Updates… in the Quillory menu.")
                                   .arg(request.running));
    QPushButton *yes = box->addButton(QStringLiteral("Check Automatically"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Don't Check"), QMessageBox::RejectRole);
    // The clicked button is compared, not the result code, which says little for custom buttons.
    // Closing the box in another way counts as no.
    QObject::connect(box, &QMessageBox::finished, box, [box, yes, reply] { reply({box->clickedButton() == yes, false}); });
    present(box);
}

void StandardDriver::showCheckStarted(Action cancel)
{
    present(progress(QStringLiteral("Checking for updates…"), cancel));
}

void StandardDriver::showFound(const FeedItem &item, const UserUpdateState &, std::function<void(UpdateChoice)> reply)
{
    QMessageBox *box = message(QStringLiteral("Quillory %1 (%2) is available.").arg(item.shortVersion, item.version),
                               QStringLiteral("Would you like to install it now?"));
    QPushButton *install = box->addButton(QStringLiteral("Install Update"), QMessageBox::AcceptRole);
    QPushButton *skip = box->addButton(QStringLiteral("Skip This Version"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Remind Me Later"), QMessageBox::RejectRole);
    QObject::connect(box, &QMessageBox::finished, box, [box, install, skip, reply] {
        const QAbstractButton *clicked = box->clickedButton();
        // Only the two named buttons install or skip; the third button or closing the box gives
        // dismiss, so the version is not skipped by accident.
        reply(clicked == install ? UpdateChoice::install : clicked == skip ? UpdateChoice::skip : UpdateChoice::dismiss);
    });
    found = box;
    present(box);
}

void StandardDriver::showNotes(const QByteArray &notes)
{
    // Notes have a place only while the box from showFound() exists.
    if (found)
        found->setDetailedText(QString::fromUtf8(notes));
}

void StandardDriver::showNotesFailed(const UpdateError &error)
{
    if (found)
        found->setDetailedText(QStringLiteral("The release notes could not be loaded: ") + error.description);
}

void StandardDriver::showNotFound(const UpdateError &error, Action acknowledge)
{
    QMessageBox *box = message(QStringLiteral("You're up to date."), error.description);
    box->setStandardButtons(QMessageBox::Ok);
    QObject::connect(box, &QMessageBox::finished, box, [acknowledge] { acknowledge(); });
    present(box);
}

void StandardDriver::showError(const UpdateError &error, Action acknowledge)
{
    QMessageBox *box = message(QStringLiteral("The update failed."), Updates::describe(error));
    box->setIcon(QMessageBox::Warning);
    box->setStandardButtons(QMessageBox::Ok);
    QObject::connect(box, &QMessageBox::finished, box, [acknowledge] { acknowledge(); });
    present(box);
}

void StandardDriver::showDownloadStarted(Action cancel)
{
    // Clears the length of an earlier download, so that it cannot scale this one's progress.
    expected = 0;
    present(progress(QStringLiteral("Downloading the update…"), cancel));
}

void StandardDriver::showDownloadLength(quint64 length)
{
    expected = length;
    // The bar counts thousandths, as a byte count may not fit its int range. A length of 0 leaves
    // it in the busy state.
    if (bar && length > 0)
        bar->setRange(0, 1000);
}

void StandardDriver::showDownloadReceived(quint64 received)
{
    // With 4,000,000 expected and 1,000,000 received the value is 250. More bytes than announced
    // stop at 1000, and the test above keeps the division from meeting a zero.
    if (bar && expected > 0)
        bar->setValue(int(std::min<quint64>(received, expected) * 1000 / expected));
}

void StandardDriver::showExtractionStarted()
{
    present(progress(QStringLiteral("Preparing the update…"), {}));
    // progress() has just set `bar`, so it needs no null test here.
    bar->setRange(0, 1000);
}

void StandardDriver::showExtractionProgress(double fraction)
{
    if (bar)
        bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
}

void StandardDriver::showReadyToInstall(std::function<void(UpdateChoice)> reply)
{
    QMessageBox *box = message(QStringLiteral("The update is ready to install."),
                               QStringLiteral("Quillory will close, install it and open again."));
    QPushButton *install = box->addButton(QStringLiteral("Install and Relaunch"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    QObject::connect(box, &QMessageBox::finished, box, [box, install, reply] {
        // Anything but the install button, closing the box included, puts the installation off.
        reply(box->clickedButton() == install ? UpdateChoice::install : UpdateChoice::dismiss);
    });
    present(box);
}

void StandardDriver::showInstalling(bool, Action)
{
    present(progress(QStringLiteral("Installing the update…"), {}));
}

void StandardDriver::showInstalled(bool relaunched, Action acknowledge)
{
    QMessageBox *box = message(QStringLiteral("Quillory was updated."),
                               relaunched ? QStringLiteral("It opens again with the new version when you click OK.")
                                          : QStringLiteral("Open Quillory again to use the new version."));
    box->setStandardButtons(QMessageBox::Ok);
    // The acknowledgement waits for the box to finish, whether by OK or by closing it.
    QObject::connect(box, &QMessageBox::finished, box, [acknowledge] { acknowledge(); });
    present(box);
}

void StandardDriver::focus()
{
    if (!current)
        return;
    current->raise();
    current->activateWindow();
}

void StandardDriver::dismiss()
{
    if (QWidget *open = current.data()) {
        // Cleared first, so that focus() and window() no longer see the dialog while it waits for
        // deletion.
        current = nullptr;
        // Closed without an answer: nothing more is said to the updater.
        open->disconnect();
        // Deletion is deferred because this may run inside the dialog's own finished signal, when
        // a reply makes the updater present its next dialog.
        open->hide();
        open->deleteLater();
    }
}
