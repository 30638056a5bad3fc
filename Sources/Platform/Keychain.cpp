#include "Keychain.h"

#include <atomic>

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#define SECRET_API_SUBJECT_TO_CHANGE 1
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

std::atomic<Keychain *> installedKeychain{nullptr};

QString itemKey(const QString &service, const QString &account)
{
    return service + QChar(0) + account;
}

} // namespace

QString Keychain::message(qint32 status)
{
    switch (status) {
    case success: return QStringLiteral("No error.");
    case paramError: return QStringLiteral("One or more parameters passed to a function were not valid.");
    case notAvailable: return QStringLiteral("No keychain is available.");
    case duplicateItem: return QStringLiteral("The specified item already exists in the keychain.");
    case itemNotFound: return QStringLiteral("The specified item could not be found in the keychain.");
    case interactionNotAllowed: return QStringLiteral("User interaction is not allowed.");
    case decodeError: return QStringLiteral("Unable to decode the provided data.");
    case internalError: return QStringLiteral("An internal error occurred in the keychain.");
    }
    return {};
}

Keychain &Keychain::current()
{
    static SecretServiceKeychain secretService;
    Keychain *keychain = installedKeychain.load();
    return keychain ? *keychain : secretService;
}

void Keychain::install(Keychain *keychain)
{
    installedKeychain.store(keychain);
}

ScopedKeychain::ScopedKeychain(Keychain &keychain) : previous(installedKeychain.load())
{
    Keychain::install(&keychain);
}

ScopedKeychain::~ScopedKeychain()
{
    Keychain::install(previous);
}

// MARK: Secret Service

namespace {

// What our items are written with.
const SecretSchema *schema()
{
    static const SecretSchema genericPassword = {
        "com.pemvar.quillory.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"description", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &genericPassword;
}

// What items are found and removed with: service and account alone name an item, whoever
// stored it (`secret-tool store`, a keyring manager), so the schema's name is not matched.
const SecretSchema *anySchema()
{
    static const SecretSchema byAttributes = [] {
        SecretSchema copy = *schema();
        copy.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        return copy;
    }();
    return &byAttributes;
}

struct Attributes {
    GHashTable *table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    // The two attributes that name one item.
    Attributes(const QString &service, const QString &account)
    {
        set("service", service);
        set("account", account);
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
    void set(const char *name, const QString &value)
    {
        g_hash_table_insert(table, g_strdup(name), g_strdup(value.toUtf8().constData()));
    }
};

// A failure of the bus or of the service itself: no keyring can be reached.
qint32 statusOf(GError *error)
{
    qint32 status = Keychain::notAvailable;
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED: status = Keychain::interactionNotAllowed; break;
        case SECRET_ERROR_NO_SUCH_OBJECT: status = Keychain::itemNotFound; break;
        case SECRET_ERROR_ALREADY_EXISTS: status = Keychain::duplicateItem; break;
        default: status = Keychain::internalError; break;
        }
    } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
        status = Keychain::interactionNotAllowed;
    }
    g_error_free(error);
    return status;
}

SecretService *service(qint32 &status)
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    status = service ? Keychain::success : statusOf(error);
    return service;
}

struct ItemList {
    GList *items = nullptr;
    ~ItemList() { g_list_free_full(items, g_object_unref); }
};

// Every matching item, locked ones included, so that a locked keyring is told apart from an
// empty one.
qint32 search(const QString &serviceName, const QString &account, SecretSearchFlags flags, ItemList &found)
{
    qint32 status;
    SecretService *secrets = service(status);
    if (!secrets)
        return status;
    const Attributes attributes(serviceName, account);
    GError *error = nullptr;
    found.items = secret_service_search_sync(secrets, anySchema(), attributes.table,
                                             SecretSearchFlags(SECRET_SEARCH_ALL | flags), nullptr, &error);
    g_object_unref(secrets);
    if (error)
        return statusOf(error);
    return found.items ? Keychain::success : Keychain::itemNotFound;
}

} // namespace

Keychain::Lookup SecretServiceKeychain::find(const QString &serviceName, const QString &account)
{
    ItemList found;
    const qint32 status =
        search(serviceName, account, SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), found);
    if (status != success)
        return {status, {}};
    auto *item = static_cast<SecretItem *>(found.items->data);
    if (secret_item_get_locked(item))
        return {interactionNotAllowed, {}};
    SecretValue *value = secret_item_get_secret(item);
    if (!value)
        return {success, {}};
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray data(bytes, qsizetype(length));
    secret_value_unref(value);
    return {success, data};
}

qint32 SecretServiceKeychain::add(const Item &item)
{
    ItemList existing;
    const qint32 lookup = search(item.service, item.account, SECRET_SEARCH_NONE, existing);
    if (lookup == success)
        return duplicateItem;
    if (lookup != itemNotFound)
        return lookup;

    qint32 status;
    SecretService *secrets = service(status);
    if (!secrets)
        return status;
    Attributes attributes(item.service, item.account);
    attributes.set("description", item.description);
    SecretValue *value = secret_value_new(item.value.constData(), item.value.size(), "application/octet-stream");
    GError *error = nullptr;
    const gboolean stored = secret_service_store_sync(secrets, schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                      item.label.toUtf8().constData(), value, nullptr, &error);
    secret_value_unref(value);
    g_object_unref(secrets);
    if (error)
        return statusOf(error);
    return stored ? success : internalError;
}

qint32 SecretServiceKeychain::remove(const QString &serviceName, const QString &account)
{
    qint32 status;
    SecretService *secrets = service(status);
    if (!secrets)
        return status;
    const Attributes attributes(serviceName, account);
    GError *error = nullptr;
    const gboolean removed = secret_service_clear_sync(secrets, anySchema(), attributes.table, nullptr, &error);
    g_object_unref(secrets);
    if (error)
        return statusOf(error);
    return removed ? success : itemNotFound;
}

// MARK: In memory

Keychain::Lookup MemoryKeychain::find(const QString &service, const QString &account)
{
    ++calls;
    if (failure != success)
        return {failure, {}};
    const auto found = stored.constFind(itemKey(service, account));
    if (found == stored.cend())
        return {itemNotFound, {}};
    return {success, found->value};
}

qint32 MemoryKeychain::add(const Item &item)
{
    ++calls;
    if (failure != success)
        return failure;
    const QString key = itemKey(item.service, item.account);
    if (stored.contains(key))
        return duplicateItem;
    stored.insert(key, item);
    return success;
}

qint32 MemoryKeychain::remove(const QString &service, const QString &account)
{
    ++calls;
    if (failure != success)
        return failure;
    return stored.remove(itemKey(service, account)) ? success : itemNotFound;
}

void MemoryKeychain::put(const Item &item)
{
    stored.insert(itemKey(item.service, item.account), item);
}

QList<Keychain::Item> MemoryKeychain::items() const
{
    return stored.values();
}
