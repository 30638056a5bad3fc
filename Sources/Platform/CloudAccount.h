#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The cloud account this computer is signed in to: the user's own WebDAV share. The file
// "cloud-account.json" ({"url", "user"}) in $XDG_CONFIG_HOME/quillory-platform/ names it; the
// password lives in the keyring, never in a file or a log. Like the system's account status,
// everything here is read locally, without asking the server. The password is kept under the
// service `keychainService` and the user as account.
namespace CloudAccount {

enum class Status {
    // The keyring could not be asked, or the account file can't be read or is not valid.
    couldNotDetermine,
    available,
    noAccount,
    // The account is named but its password is not in the keyring.
    temporarilyUnavailable,
};

// How the account changed between two readings.
enum class Change { signIn, signOut, switchAccounts };

inline const QString keychainService = QStringLiteral("Quillory cloud account");

struct Reading {
    Status status = Status::noAccount;
    // Set from a valid account file, whatever the password.
    QUrl url;
    QString user;
    // Set only when available.
    QByteArray password;
    // Why the status could not be determined, for the log; never holds the password.
    QString problem;

    // Names the account while one is named: a changed url or user is another account.
    std::optional<QString> identity() const;
};

QString file();

// The account as it stands now.
Reading read();

// The change from the identity seen before to the one seen now; none when they are the same.
std::optional<Change> change(const std::optional<QString> &before, const std::optional<QString> &now);

// Plain http only to this computer: anything else would send the password in the clear.
bool safeURL(const QUrl &url);

} // namespace CloudAccount
