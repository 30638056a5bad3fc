/*
 * Stores, finds and removes secrets by service and account, in the desktop's keyring through
 * libsecret or in memory. Keychain::current() picks the installed keychain, else the keyring one.
 * Each keyring call first checks reachable(), since secret() dereferences the function table
 * without a check, then gets the service, builds the attribute table and makes one or more
 * blocking calls. GLib errors become status codes in statusOf, and references are released before
 * results are judged.
 */
#include "Keychain.h"

#include "SystemLibrary.h"

#include <atomic>

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
// Has to stand before the include: libsecret's header declares the service and item calls used
// below only when it is defined.
#define SECRET_API_SUBJECT_TO_CHANGE 1
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// Null stands for the default keyring. The pointer is not owned, so an installed keychain must
// outlive its use here.
std::atomic<Keychain *> installedKeychain{nullptr};

QString itemKey(const QString &service, const QString &account)
{
    // The zero character keeps the two parts apart: "ab" with "c" and "a" with "bc" would
    // otherwise share a key.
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
    // A status outside the list gets a null string.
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

// Remembers what was installed, null included, and puts it back at the end of the scope. Nested
// scopes must end in reverse order, or an outer keychain would be restored too early.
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

// libsecret, with GLib's object and I/O libraries below it, is opened with the first keyring
// call, so that a run that reads no key (the demo's) maps none of them. The functions the
// keyring calls, GLib's among them, are all found once, through it.
struct SecretFunctions {
    SystemLibrary library{QUILLORY_SECRET_LIBRARY};
    SYSTEM_FUNCTION(g_error_free);
    SYSTEM_FUNCTION(g_free);
    SYSTEM_FUNCTION(g_hash_table_insert);
    SYSTEM_FUNCTION(g_hash_table_new_full);
    SYSTEM_FUNCTION(g_hash_table_unref);
    SYSTEM_FUNCTION(g_io_error_quark);
    SYSTEM_FUNCTION(g_list_free_full);
    SYSTEM_FUNCTION(g_object_unref);
    SYSTEM_FUNCTION(g_str_equal);
    SYSTEM_FUNCTION(g_str_hash);
    SYSTEM_FUNCTION(g_strdup);
    SYSTEM_FUNCTION(secret_error_get_quark);
    SYSTEM_FUNCTION(secret_item_get_locked);
    SYSTEM_FUNCTION(secret_item_get_secret);
    SYSTEM_FUNCTION(secret_service_clear_sync);
    SYSTEM_FUNCTION(secret_service_get_sync);
    SYSTEM_FUNCTION(secret_service_search_sync);
    SYSTEM_FUNCTION(secret_service_store_sync);
    SYSTEM_FUNCTION(secret_value_get);
    SYSTEM_FUNCTION(secret_value_new);
    SYSTEM_FUNCTION(secret_value_unref);
};

// Found by reachable() before any other call here.
const SecretFunctions &secret()
{
    return *systemFunctions<SecretFunctions>("keychain");
}

// Whether the keyring's functions are found: when they are not, no keyring can be reached.
bool reachable()
{
    return systemFunctions<SecretFunctions>("keychain") != nullptr;
}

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
        // Copying keeps the attribute names and types the same as those items are stored with;
        // only the flag differs.
        SecretSchema copy = *schema();
        copy.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        return copy;
    }();
    return &byAttributes;
}

// Owns the GLib table that searching, storing and clearing take. Copying is disabled because two
// owners would both drop the one reference.
struct Attributes {
    // Created before the constructor's body runs, so set() has a table to fill. Keys compare by
    // their text, and the two g_free arguments make the table free its names and values.
    GHashTable *table =
        secret().g_hash_table_new_full(secret().g_str_hash, secret().g_str_equal, secret().g_free, secret().g_free);
    // The two attributes that name one item.
    Attributes(const QString &service, const QString &account)
    {
        set("service", service);
        set("account", account);
    }
    ~Attributes() { secret().g_hash_table_unref(table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
    void set(const char *name, const QString &value)
    {
        // Both strings are duplicated because the table frees them later with g_free; handing it a
        // literal or the temporary UTF-8 buffer would break that. Setting a name again replaces
        // its value.
        secret().g_hash_table_insert(table, secret().g_strdup(name), secret().g_strdup(value.toUtf8().constData()));
    }
};

// A failure of the bus or of the service itself: no keyring can be reached.
qint32 statusOf(GError *error)
{
    // Stays for error domains not matched below, and for I/O errors other than a cancellation.
    qint32 status = Keychain::notAvailable;
    if (error->domain == secret().secret_error_get_quark()) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED: status = Keychain::interactionNotAllowed; break;
        case SECRET_ERROR_NO_SUCH_OBJECT: status = Keychain::itemNotFound; break;
        case SECRET_ERROR_ALREADY_EXISTS: status = Keychain::duplicateItem; break;
        default: status = Keychain::internalError; break;
        }
    } else if (error->domain == secret().g_io_error_quark() && error->code == G_IO_ERROR_CANCELLED) {
        status = Keychain::interactionNotAllowed;
    }
    // Consumes the error: a caller must not touch or free it afterwards.
    secret().g_error_free(error);
    return status;
}

// Gives a reference the caller has to release with g_object_unref, or null with the reason in
// status.
SecretService *service(qint32 &status)
{
    GError *error = nullptr;
    // Asks for a session up front, since secrets travel to and from the service through one.
    SecretService *service = secret().secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    status = service ? Keychain::success : statusOf(error);
    return service;
}

// Releases every item along with the list, on early returns too. An empty list is a null pointer,
// which GLib accepts.
struct ItemList {
    GList *items = nullptr;
    ~ItemList() { secret().g_list_free_full(items, secret().g_object_unref); }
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
    // Without SECRET_SEARCH_ALL the search would stop at one match. The caller's flags add whether
    // to unlock items and load their secrets.
    found.items = secret().secret_service_search_sync(secrets, anySchema(), attributes.table,
                                                      SecretSearchFlags(SECRET_SEARCH_ALL | flags), nullptr, &error);
    secret().g_object_unref(secrets);
    if (error)
        return statusOf(error);
    // GLib's empty list is null, so no error and no items means nothing matched.
    return found.items ? Keychain::success : Keychain::itemNotFound;
}

} // namespace

// When several items match, the first one is answered.
Keychain::Lookup SecretServiceKeychain::find(const QString &serviceName, const QString &account)
{
    if (!reachable())
        return {notAvailable, {}};
    ItemList found;
    const qint32 status =
        search(serviceName, account, SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), found);
    if (status != success)
        return {status, {}};
    auto *item = static_cast<SecretItem *>(found.items->data);
    // Still locked after the unlock request, so there is no secret to read.
    if (secret().secret_item_get_locked(item))
        return {interactionNotAllowed, {}};
    SecretValue *value = secret().secret_item_get_secret(item);
    // The item exists but carries no loaded secret: the lookup succeeds with empty data.
    if (!value)
        return {success, {}};
    gsize length = 0;
    const gchar *bytes = secret().secret_value_get(value, &length);
    // Copies the bytes by length, before the value that owns them is released.
    QByteArray data(bytes, qsizetype(length));
    secret().secret_value_unref(value);
    return {success, data};
}

qint32 SecretServiceKeychain::add(const Item &item)
{
    if (!reachable())
        return notAvailable;
    ItemList existing;
    // Looks first, because libsecret's store updates an item with equal attributes instead of
    // refusing it. No flags are needed: a match alone, locked or not, means a duplicate.
    const qint32 lookup = search(item.service, item.account, SECRET_SEARCH_NONE, existing);
    if (lookup == success)
        return duplicateItem;
    // Only a clear "not found" lets the store go ahead; a keyring that failed the search ends the
    // call.
    if (lookup != itemNotFound)
        return lookup;

    qint32 status;
    // The search released its own reference to the service, so another is taken.
    SecretService *secrets = service(status);
    if (!secrets)
        return status;
    Attributes attributes(item.service, item.account);
    // Stored with the item but never searched for, so items that differ only in description still
    // count as duplicates.
    attributes.set("description", item.description);
    // The length is passed along, so zero bytes inside the secret are kept.
    SecretValue *value = secret().secret_value_new(item.value.constData(), item.value.size(), "application/octet-stream");
    GError *error = nullptr;
    // Writes with schema(), which records the schema's name; anySchema() is for matching only.
    const gboolean stored = secret().secret_service_store_sync(secrets, schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                               item.label.toUtf8().constData(), value, nullptr, &error);
    secret().secret_value_unref(value);
    secret().g_object_unref(secrets);
    if (error)
        return statusOf(error);
    return stored ? success : internalError;
}

qint32 SecretServiceKeychain::remove(const QString &serviceName, const QString &account)
{
    if (!reachable())
        return notAvailable;
    qint32 status;
    SecretService *secrets = service(status);
    if (!secrets)
        return status;
    const Attributes attributes(serviceName, account);
    GError *error = nullptr;
    // False without an error means nothing was removed, which is answered as itemNotFound.
    const gboolean removed = secret().secret_service_clear_sync(secrets, anySchema(), attributes.table, nullptr, &error);
    secret().g_object_unref(secrets);
    if (error)
        return statusOf(error);
    return removed ? success : itemNotFound;
}

// MARK: In memory

Keychain::Lookup MemoryKeychain::find(const QString &service, const QString &account)
{
    // Counted before the failure check, so calls made to fail count as well.
    ++calls;
    // While failure holds anything but success, find, add and remove answer it and leave the
    // stored items alone.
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
    // The item already stored stays as it was.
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
    // remove() answers how many entries went, so 0 means the key was not there.
    return stored.remove(itemKey(service, account)) ? success : itemNotFound;
}

// Stores directly: it overwrites an item of the same service and account, ignores failure and is
// not counted as a call.
void MemoryKeychain::put(const Item &item)
{
    stored.insert(itemKey(item.service, item.account), item);
}

QList<Keychain::Item> MemoryKeychain::items() const
{
    // A list of copies; changing it does not change the keychain.
    return stored.values();
}
