#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The system's named sharing services (another app's share extension or Services menu entry
// that takes a text, a link or a named board's text). An item is a QString, a QUrl or a
// NamedBoard. The system form has the services this machine's stand-ins of the other apps
// provide; for any other name it answers that none exists, and callers report that the app did
// not take it.
class ShareServices {
public:
    virtual ~ShareServices() = default;

    static ShareServices &current();
    // Replaces the process's services; null puts the system's back. Tests use ScopedShareServices.
    static void install(ShareServices *services);

    // Whether a service of that name exists.
    virtual bool has(const QString &service) const = 0;
    // Whether the service exists and can take these items.
    virtual bool canPerform(const QString &service, const QVariantList &items) const = 0;
    // Hands the items over; false when the service is missing or refuses them.
    virtual bool perform(const QString &service, const QVariantList &items) = 0;
};

class SystemShareServices final : public ShareServices {
public:
    struct Service {
        // Whether the service can take these items.
        std::function<bool(const QVariantList &items)> accepts;
        // Takes them; false when that failed.
        std::function<bool(const QVariantList &items)> perform;
    };

    // Adds a service of that name to the system's for the life of the process, in place of
    // one of the same name.
    static void provide(const QString &name, Service service);

    bool has(const QString &service) const override;
    bool canPerform(const QString &service, const QVariantList &items) const override;
    bool perform(const QString &service, const QVariantList &items) override;
};

// A stand-in with the services a test declares; it records what was handed over.
class RecordingShareServices final : public ShareServices {
public:
    using Accepts = std::function<bool(const QVariantList &items)>;

    struct Handed {
        QString service;
        QVariantList items;
        bool operator==(const Handed &) const = default;
    };

    // A service that takes whatever `accepts` allows (everything when not given).
    void add(const QString &service, Accepts accepts = {});

    bool has(const QString &service) const override;
    bool canPerform(const QString &service, const QVariantList &items) const override;
    bool perform(const QString &service, const QVariantList &items) override;

    const QList<Handed> &handed() const { return handed_; }

private:
    QHash<QString, Accepts> services_;
    QList<Handed> handed_;
};

// Installs services for one scope and puts the previous ones back after it.
class ScopedShareServices {
public:
    explicit ScopedShareServices(ShareServices &services);
    ~ScopedShareServices();
    ScopedShareServices(const ScopedShareServices &) = delete;
    ScopedShareServices &operator=(const ScopedShareServices &) = delete;

private:
    ShareServices *previous;
};
