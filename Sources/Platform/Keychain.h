#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// Generic-password items kept in the user's keyring, found by service and account whoever
// stored them (this program, `secret-tool`, a keyring manager).
// Results carry the keyring status codes the rest of the program reports; a lookup keeps
// "found", "not found" and every other failure (no keyring, locked, denied) apart, so that
// nobody mistakes an unreachable keyring for a missing item.
class Keychain {
public:
    enum Status : qint32 {
        success = 0,
        paramError = -50,
        notAvailable = -25291,
        duplicateItem = -25299,
        itemNotFound = -25300,
        interactionNotAllowed = -25308,
        decodeError = -26275,
        internalError = -26276,
    };

    struct Item {
        QString service;
        QString account;
        QString label;
        QString description;
        QByteArray value;

        bool operator==(const Item &) const = default;
    };

    struct Lookup {
        qint32 status = itemNotFound;
        // Set only when found; may be empty when the item holds no data.
        QByteArray value;

        bool found() const { return status == success; }
        bool notFound() const { return status == itemNotFound; }
    };

    virtual ~Keychain() = default;

    virtual Lookup find(const QString &service, const QString &account) = 0;
    // Adds a new item; an item with the same service and account, whoever stored it, is never
    // replaced nor joined by a second (duplicateItem).
    virtual qint32 add(const Item &item) = 0;
    // Removes every item of that service and account: success when there was one, itemNotFound
    // when there was none.
    virtual qint32 remove(const QString &service, const QString &account) = 0;

    // The keyring's wording for a status, empty when it has none.
    static QString message(qint32 status);

    // The process keyring: the Secret Service unless another was installed.
    static Keychain &current();
    // Null puts the Secret Service back. Tests use ScopedKeychain.
    static void install(Keychain *keychain);
};

// The user's keyring through the freedesktop Secret Service (libsecret).
class SecretServiceKeychain final : public Keychain {
public:
    Lookup find(const QString &service, const QString &account) override;
    qint32 add(const Item &item) override;
    qint32 remove(const QString &service, const QString &account) override;
};

// A keyring in memory for tests; `failure`, when set, is answered by every call instead.
class MemoryKeychain final : public Keychain {
public:
    Lookup find(const QString &service, const QString &account) override;
    qint32 add(const Item &item) override;
    qint32 remove(const QString &service, const QString &account) override;

    // Stores or replaces an item directly, as another program could.
    void put(const Item &item);
    QList<Item> items() const;

    qint32 failure = success;
    int calls = 0;

private:
    QHash<QString, Item> stored;
};

// Installs a keychain for one scope and puts the previous one back after it.
class ScopedKeychain {
public:
    explicit ScopedKeychain(Keychain &keychain);
    ~ScopedKeychain();
    ScopedKeychain(const ScopedKeychain &) = delete;
    ScopedKeychain &operator=(const ScopedKeychain &) = delete;

private:
    Keychain *previous;
};
