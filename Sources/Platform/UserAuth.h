#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Proof that the person at the machine owns this account, asked for before private things show.
class UserAuth {
public:
    virtual ~UserAuth() = default;

    // The property that marks a window as a verification's own, so that whoever puts windows
    // away (quick hide) leaves the one the user must answer.
    static constexpr const char *windowProperty = "quillory.verification";

    // The machine's own until another is installed. On its own this layer has no way to show a
    // dialog, so the machine's own can never verify; the application installs one that can.
    static UserAuth &current();
    // Null puts the machine's own back. Tests use ScopedUserAuth.
    static void install(UserAuth *auth);

    // Whether a verification can be shown at all (no display: no).
    virtual bool canEvaluate() const = 0;
    // Asks the user to prove they own this account, showing `reason`; yes when they did.
    virtual QCoro::Task<bool> evaluate(QString reason) = 0;
};

// Installs a verification for one scope and puts the previous one back after it.
class ScopedUserAuth {
public:
    explicit ScopedUserAuth(UserAuth &auth);
    ~ScopedUserAuth();
    ScopedUserAuth(const ScopedUserAuth &) = delete;
    ScopedUserAuth &operator=(const ScopedUserAuth &) = delete;

private:
    UserAuth *previous;
};

// Answers from a queue of scripted answers, no once they run out; records the reason of every
// verification it was asked to show. While not `available` it shows nothing and answers no.
class ScriptedUserAuth final : public UserAuth {
public:
    bool canEvaluate() const override;
    QCoro::Task<bool> evaluate(QString reason) override;

    bool available = true;
    QList<bool> answers;
    QStringList reasons;
};

// The password check itself, through PAM. It blocks (a failed check may hold for a couple of
// seconds by the system's policy), so callers run it off the main thread.
namespace PamCheck {

// Whether `password` is the password of the account this process runs as. `service` names
// the PAM service, whose policy is the system's default one ("other") when it has no file of
// its own; `confdir` is where PAM reads its service files, the system's when empty.
bool verify(const QByteArray &password, const QString &service = QStringLiteral("quillory"),
            const QString &confdir = {});

}
