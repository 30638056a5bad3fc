#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class StoreFile;

// The user's address book: contacts with their name parts, organisation, phone numbers and
// e-mail addresses, the containers (accounts) that hold them, and the user's consent. Reads
// give nothing without access; failures throw StoreError (StoreFile.h).
class ContactStore : public QObject {
    Q_OBJECT
public:
    enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };
    enum class ContainerType { unassigned = 0, local = 1, exchange = 2, cardDAV = 3 };

    struct Container {
        QString identifier;
        QString name;
        ContainerType type = ContainerType::local;
        bool operator==(const Container &) const = default;
    };

    // A phone number or address with its label ("home", "work", "mobile" ...).
    struct Labeled {
        QString label;
        QString value;
        bool operator==(const Labeled &) const = default;
    };

    struct Contact {
        QString identifier; // given by the store on the first save
        QString container;  // empty: the default container
        QString namePrefix;
        QString givenName;
        QString middleName;
        QString familyName;
        QString nameSuffix;
        QString organizationName;
        QList<Labeled> phoneNumbers;
        QList<Labeled> emailAddresses;
        bool operator==(const Contact &) const = default;
    };

    using QObject::QObject;
    ~ContactStore() override = default;

    // The process's store; the machine's own until another is installed.
    static ContactStore &current();
    // Null puts the machine's own back. Tests use ScopedContactStore.
    static void install(ContactStore *store);

    // What identifies everything the store holds now, for telling later whether anything
    // changed; none when the store cannot tell, and then it always counts as changed.
    virtual std::optional<QString> stamp() const { return std::nullopt; }
    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Asks for access; answers whether it is granted (fully or limited).
    virtual bool requestAccess() = 0;

    virtual QList<Container> containers() const = 0;
    // Calls each with every contact, in the store's order; throws when the store cannot be read
    // (access withdrawn among others).
    virtual void enumerateContacts(const std::function<void(const Contact &)> &each) const = 0;
    virtual void saveContainer(Container &container) = 0;
    virtual void saveContact(Contact &contact) = 0;
    virtual void removeContact(const QString &identifier) = 0;

    // The name as a person's card shows it in full: prefix, given, middle and family name and
    // suffix, blank-separated; family name first for names written in Chinese, Japanese or
    // Korean script. Empty when all parts are.
    static QString fullName(const Contact &contact);

signals:
    void changed();
};

// The address book of this machine: a SQLite file of its own (contacts.sqlite under the
// platform data folder) with one local container to begin with.
class LinuxContactStore final : public ContactStore {
    Q_OBJECT
public:
    explicit LinuxContactStore(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~LinuxContactStore() override;

    static QString defaultPath();

    void setAuthorizationStatus(AuthorizationStatus status);
    // Makes every later read and write fail with this sentence (none: they work again); tests.
    void setFailure(const std::optional<QString> &message);

    std::optional<QString> stamp() const override;
    AuthorizationStatus authorizationStatus() const override;
    bool requestAccess() override;
    QList<Container> containers() const override;
    void enumerateContacts(const std::function<void(const Contact &)> &each) const override;
    void saveContainer(Container &container) override;
    void saveContact(Contact &contact) override;
    void removeContact(const QString &identifier) override;

private:
    void check() const;
    std::unique_ptr<StoreFile> file;
    std::optional<QString> failure;
};

class ScopedContactStore {
public:
    explicit ScopedContactStore(ContactStore &store);
    ~ScopedContactStore();
    ScopedContactStore(const ScopedContactStore &) = delete;
    ScopedContactStore &operator=(const ScopedContactStore &) = delete;

private:
    ContactStore *previous;
};
