#include "PasswordAuth.h"

#include "Connectors/Background.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

namespace Texts {
const char *const title = "Quillory";
const char *const trying = "Quillory is trying to %1.";
const char *const allow = "Enter your password to allow this.";
const char *const password = "Password";
}

// Overwrites a password's bytes when it goes out of use, whatever way the check ends.
struct Wipe {
    QByteArray &bytes;
    ~Wipe() { explicit_bzero(bytes.data(), size_t(bytes.size())); }
};

} // namespace

PasswordAuth::PasswordAuth(QString service, QString confdir) : service(std::move(service)), confdir(std::move(confdir)) {}

bool PasswordAuth::canEvaluate() const
{
    // The dialog is a widget, so it needs a QApplication, not only a QGuiApplication.
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QGuiApplication::platformName() != QLatin1String("minimal");
}

QCoro::Task<bool> PasswordAuth::evaluate(QString reason)
{
    if (!canEvaluate())
        co_return false;

    auto dialog = std::make_unique<QDialog>(owner && owner->isVisible() ? owner.data() : nullptr);
    dialog->setObjectName(QStringLiteral("passwordAuth"));
    dialog->setProperty(windowProperty, true);
    dialog->setWindowTitle(QString::fromUtf8(Texts::title));
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *message = new QLabel(QString::fromUtf8(Texts::trying).arg(reason), dialog.get());
    message->setObjectName(QStringLiteral("reason"));
    message->setWordWrap(true);
    auto *note = new QLabel(QString::fromUtf8(Texts::allow), dialog.get());
    auto *field = new QLineEdit(dialog.get());
    field->setObjectName(QStringLiteral("password"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(QString::fromUtf8(Texts::password));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog.get());
    layout->addWidget(message);
    layout->addWidget(note);
    layout->addWidget(field);
    layout->addWidget(buttons);

    auto finished = qCoro(dialog.get(), &QDialog::finished, std::chrono::milliseconds(-1));
    dialog->show();
    dialog->activateWindow();
    field->setFocus();
    co_await finished;

    const bool accepted = dialog->result() == QDialog::Accepted;
    // Once the field lets go of its text (setText, unlike clear, also drops its undo history,
    // which holds the typed keys), this copy is the field's own buffer, and wiping it wipes that.
    QString typed = field->text();
    field->setText(QString());
    dialog.reset();
    std::shared_ptr<QByteArray> password;
    if (accepted)
        password = std::make_shared<QByteArray>(typed.toUtf8());
    explicit_bzero(typed.data(), size_t(typed.size()) * sizeof(QChar));
    typed.clear();
    if (!accepted)
        co_return false;

    QCoro::Task<bool> check = Background::run([password, service = service, confdir = confdir] {
        // Wiped here, so that the bytes go even when nobody awaits the answer any more.
        Wipe wipe{*password};
        return PamCheck::verify(*password, service, confdir);
    });
    co_return co_await check;
}
