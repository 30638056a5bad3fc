/*
 * Keeps an address book in an SQLite file and offers it through a replaceable process-wide store.
 * Reads and writes first pass check(), which throws a failure set by hand, and contact access then
 * depends on the stored authorization status. Contacts are rows whose phone numbers and email
 * addresses are JSON texts, turned to and from lists by two helpers. Successful writes end by
 * emitting changed(), so listeners know to read again.
 */
#include "ContactStore.h"

#include "StoreFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <atomic>

namespace {

std::atomic<ContactStore *> installedContactStore{nullptr};

// The order matters: the tables come first, then one transaction seeds the "local" container and
// records that it did. BEGIN IMMEDIATE takes the write lock at once, so two processes opening a
// new file cannot both seed it. Once the "seeded" row exists the container is not inserted again,
// even if it has gone since. "local" is also the id saveContact() falls back on.
const QStringList contactStoreSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS access(kind INTEGER PRIMARY KEY, status INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS containers(id TEXT PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS contacts(id TEXT PRIMARY KEY, container TEXT NOT NULL, prefix TEXT NOT NULL, "
                   "given TEXT NOT NULL, middle TEXT NOT NULL, family TEXT NOT NULL, suffix TEXT NOT NULL, "
                   "organization TEXT NOT NULL, phones TEXT NOT NULL, emails TEXT NOT NULL)"),
    QStringLiteral("BEGIN IMMEDIATE"),
    QStringLiteral("INSERT OR IGNORE INTO containers SELECT 'local', 'On My Mac', 1 "
                   "WHERE NOT EXISTS (SELECT 1 FROM meta WHERE key='seeded')"),
    QStringLiteral("INSERT OR IGNORE INTO meta VALUES('seeded', '1')"),
    QStringLiteral("COMMIT"),
};

// An empty list becomes "[]", which satisfies the NOT NULL columns for phones and emails.
QString labeledJson(const QList<ContactStore::Labeled> &values)
{
    QJsonArray list;
    for (const ContactStore::Labeled &value : values)
        list.append(QJsonObject{{QStringLiteral("label"), value.label}, {QStringLiteral("value"), value.value}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON array gives an empty list, and a missing label or value gives
// an empty string; neither is an error.
QList<ContactStore::Labeled> labeledOf(const QString &json)
{
    QList<ContactStore::Labeled> values;
    for (const QJsonValue &entry : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QJsonObject object = entry.toObject();
        values.append({object.value(QStringLiteral("label")).toString(), object.value(QStringLiteral("value")).toString()});
    }
    return values;
}

bool isEastAsian(const QString &text)
{
    // Whole code points are needed here: rarer Han characters take two UTF-16 units, and neither
    // half alone has the Han script.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
            || script == QChar::Script_Hangul)
            return true;
    }
    return false;
}

} // namespace

ContactStore &ContactStore::current()
{
    if (ContactStore *store = installedContactStore.load())
        return *store;
    // Built only when a call finds nothing installed, so a process that installs its own store
    // first does not create this one.
    static LinuxContactStore machine;
    return machine;
}

// The store is not owned: it must outlive its time as the current one. Null brings the machine's
// store back.
void ContactStore::install(ContactStore *store)
{
    installedContactStore.store(store);
}

// One East Asian character in the family, given or middle name puts the family name first; prefix
// and suffix do not count. Blank parts are dropped, so prefix "Dr", given "Ann", an empty middle
// name and family "Lee" give "Dr Ann Lee" with single spaces.
QString ContactStore::fullName(const Contact &contact)
{
    QStringList parts;
    if (isEastAsian(contact.familyName + contact.givenName + contact.middleName))
        parts = {contact.namePrefix, contact.familyName, contact.givenName, contact.middleName, contact.nameSuffix};
    else
        parts = {contact.namePrefix, contact.givenName, contact.middleName, contact.familyName, contact.nameSuffix};
    QStringList kept;
    for (const QString &part : std::as_const(parts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(QLatin1Char(' '));
}

LinuxContactStore::LinuxContactStore(const QString &path, QObject *parent)
    : ContactStore(parent), file(std::make_unique<StoreFile>(path, contactStoreSchema))
{
}

LinuxContactStore::~LinuxContactStore() = default;

QString LinuxContactStore::defaultPath()
{
    return StoreFile::defaultPath(QStringLiteral("contacts.sqlite"));
}

std::optional<QString> LinuxContactStore::stamp() const
{
    return StoreFile::stamp(file->path());
}

void LinuxContactStore::setAuthorizationStatus(AuthorizationStatus status)
{
    // Kind 0 is the row authorizationStatus() reads back; the two must stay the same.
    file->setAccess(0, int(status));
    emit changed();
}

// The message is thrown by each method that calls check() until nullopt is set. Asking for or
// changing the authorization status does not call it and goes on working.
void LinuxContactStore::setFailure(const std::optional<QString> &message)
{
    failure = message;
}

void LinuxContactStore::check() const
{
    if (failure)
        throw StoreError(*failure);
}

ContactStore::AuthorizationStatus LinuxContactStore::authorizationStatus() const
{
    return file->access(0, AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::limited);
}

bool LinuxContactStore::requestAccess()
{
    // The book is the user's own; a decision already made stands.
    const AuthorizationStatus status = authorizationStatus();
    if (status == AuthorizationStatus::notDetermined) {
        setAuthorizationStatus(AuthorizationStatus::authorized);
        return true;
    }
    // Limited access is enough to read containers and contacts, but saveContact() and
    // removeContact() demand full authorization.
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::limited;
}

QList<ContactStore::Container> LinuxContactStore::containers() const
{
    check();
    const AuthorizationStatus status = authorizationStatus();
    if (status != AuthorizationStatus::authorized && status != AuthorizationStatus::limited)
        throw StoreError(QStringLiteral("Quillory has no access to your contacts."));
    QList<Container> result;
    // Rowid order is the order in which containers were first saved, since saving one again keeps
    // its row.
    for (const QVariantList &row : file->rows(QStringLiteral("SELECT id, name, type FROM containers ORDER BY rowid")))
        result.append({row[0].toString(), row[1].toString(), ContainerType(row[2].toInt())});
    return result;
}

void LinuxContactStore::enumerateContacts(const std::function<void(const Contact &)> &each) const
{
    check();
    const AuthorizationStatus status = authorizationStatus();
    if (status != AuthorizationStatus::authorized && status != AuthorizationStatus::limited)
        throw StoreError(QStringLiteral("Quillory has no access to your contacts."));
    // A page at a time, each read under the store's lock and handed over outside it: a whole
    // book is never held at once, and a reader whose `each` takes its time (an import writing
    // what it was given) never keeps the store from the program's other threads.
    constexpr int page = 500;
    // Rowids given by SQLite start at 1, so 0 lies before the first contact. Going on from the
    // last rowid, not from a row count, means contacts removed between pages cannot make the next
    // page skip others.
    qint64 after = 0;
    for (;;) {
        const QList<QVariantList> rows = file->rows(
            QStringLiteral("SELECT id, container, prefix, given, middle, family, suffix, organization, phones, emails, rowid "
                           "FROM contacts WHERE rowid>? ORDER BY rowid LIMIT ?"),
            {after, page});
        for (const QVariantList &row : rows) {
            each(Contact{
                .identifier = row[0].toString(),
                .container = row[1].toString(),
                .namePrefix = row[2].toString(),
                .givenName = row[3].toString(),
                .middleName = row[4].toString(),
                .familyName = row[5].toString(),
                .nameSuffix = row[6].toString(),
                .organizationName = row[7].toString(),
                .phoneNumbers = labeledOf(row[8].toString()),
                .emailAddresses = labeledOf(row[9].toString()),
            });
        }
        // A short page is the last one: 1200 contacts come as 500, 500 and 200. With exactly 500,
        // a second, empty page ends the loop, so rows.last() below is never asked of an empty
        // list.
        if (rows.size() < page)
            return;
        after = rows.last()[10].toLongLong();
    }
}

// The container is taken by reference so that the caller gets the new identifier back and can save
// contacts under it.
void LinuxContactStore::saveContainer(Container &container)
{
    check();
    if (container.identifier.isEmpty())
        container.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // An update in place keeps the rowid, where INSERT OR REPLACE would make a new row and move
    // the container to the end of the list.
    file->run(QStringLiteral("INSERT INTO containers VALUES(?, ?, ?) ON CONFLICT(id) DO UPDATE SET name=excluded.name, "
                             "type=excluded.type"),
              {container.identifier, container.name, int(container.type)});
    emit changed();
}

void LinuxContactStore::saveContact(Contact &contact)
{
    check();
    if (authorizationStatus() != AuthorizationStatus::authorized)
        throw StoreError(QStringLiteral("Quillory has no access to your contacts."));
    if (contact.container.isEmpty())
        contact.container = QStringLiteral("local");
    // The table declares no foreign key, so this query is what keeps a contact from naming an
    // unknown container. It runs before an identifier is made, so a refused new contact is still
    // without one.
    if (file->rows(QStringLiteral("SELECT 1 FROM containers WHERE id=?"), {contact.container}).isEmpty())
        throw StoreError(QStringLiteral("That account is not in the address book."));
    if (contact.identifier.isEmpty())
        contact.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(":ABPerson");
    // The values are matched by position and must follow the column order of the contacts table.
    // Updating in place also keeps a contact's rowid, and with it its place in
    // enumerateContacts().
    file->run(QStringLiteral("INSERT INTO contacts VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                             "container=excluded.container, prefix=excluded.prefix, given=excluded.given, "
                             "middle=excluded.middle, family=excluded.family, suffix=excluded.suffix, "
                             "organization=excluded.organization, phones=excluded.phones, emails=excluded.emails"),
              {contact.identifier, contact.container, contact.namePrefix, contact.givenName, contact.middleName,
               contact.familyName, contact.nameSuffix, contact.organizationName, labeledJson(contact.phoneNumbers),
               labeledJson(contact.emailAddresses)});
    emit changed();
}

void LinuxContactStore::removeContact(const QString &identifier)
{
    check();
    if (authorizationStatus() != AuthorizationStatus::authorized)
        throw StoreError(QStringLiteral("Quillory has no access to your contacts."));
    file->run(QStringLiteral("DELETE FROM contacts WHERE id=?"), {identifier});
    // Sent even when no row had that identifier, so a listener cannot take it as proof that
    // something was removed.
    emit changed();
}

// Remembers the store installed before, so scopes can nest as long as they end in reverse order.
ScopedContactStore::ScopedContactStore(ContactStore &store) : previous(installedContactStore.load())
{
    ContactStore::install(&store);
}

ScopedContactStore::~ScopedContactStore()
{
    ContactStore::install(previous);
}

#include "moc_ContactStore.cpp"
