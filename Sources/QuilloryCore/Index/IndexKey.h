#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The index's 32-byte key, kept as one generic-password item in the user's keyring under
// the current service and the account "index-key".
class IndexKey {
public:
    // A keyring failure, carrying its status.
    class Failure : public std::exception {
    public:
        explicit Failure(qint32 status);
        qint32 status() const { return code; }
        // "Keychain error <status>: <the keyring's message, or unknown>".
        QString description() const;
        const char *what() const noexcept override { return text.constData(); }

    private:
        qint32 code;
        QByteArray text;
    };

    static inline const QString defaultService = QStringLiteral("Quillory index");
    // The first-run check's own item, so that a check run never touches the user's key.
    static inline const QString checkService = QStringLiteral("Quillory first-run check");
    static inline const QString account = QStringLiteral("index-key");
    static inline const QString label = QStringLiteral("Quillory index key");
    static inline const QString itemDescription = QStringLiteral("Encrypts Quillory's index on this Mac");
    static constexpr qsizetype length = 32;

    // Set only at the very start of a process, before anything reads the key.
    static QString service();
    static void setService(const QString &service);

    // None only when the keyring definitely holds no such item; an unreachable or locked
    // keyring, or an item that is not 32 bytes, throws.
    static std::optional<QByteArray> read();
    // A fresh key, stored as a new item; throws when it cannot be made or stored.
    static QByteArray make();
    // Deletes the check's own item: the keyring's status, or the parameter error while the
    // service is not the check's.
    static qint32 removeCheckItem();
};
