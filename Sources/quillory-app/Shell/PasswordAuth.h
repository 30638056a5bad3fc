#pragma once

#include "UserAuth.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// Verification by the account's password: a small modal dialog shows the reason and takes the
// password, which PAM then checks off the main thread.
class PasswordAuth : public UserAuth {
public:
    // `service` and `confdir` choose the PAM policy (PamCheck::verify); tests pass their own.
    explicit PasswordAuth(QString service = QStringLiteral("quillory"), QString confdir = {});

    bool canEvaluate() const override;
    // No when the user cancels, closes the dialog or types a wrong password.
    QCoro::Task<bool> evaluate(QString reason) override;
    // The dialog belongs to this window while it shows, so that the window knows it is up.
    void setOwner(QWidget *window) { owner = window; }

private:
    QString service;
    QString confdir;
    QPointer<QWidget> owner;
};
