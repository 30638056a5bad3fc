/*
 * Turns the cards of the current ContactStore into items. The read that has a Take enumerates the
 * store, passes each card through item and collects the results in Chunks; fetch gathers those
 * chunks into one list, while fetchChunks hands them on as they fill. Both do so in a background
 * job, whereas the access calls and stamp ask the store directly.
 */
#include "ContactsConnector.h"

#include "Background.h"
#include "Model/Handles.h"

Access ContactsConnector::accessOf(ContactStore::AuthorizationStatus status)
{
    switch (status) {
    case ContactStore::AuthorizationStatus::notDetermined: return Access::notAsked;
    case ContactStore::AuthorizationStatus::authorized:
    case ContactStore::AuthorizationStatus::limited: return Access::granted;
    // With no default label a compiler can warn about an unhandled status; one that matches no
    // case falls through to denied.
    case ContactStore::AuthorizationStatus::restricted:
    case ContactStore::AuthorizationStatus::denied: break;
    }
    return Access::denied;
}

Access ContactsConnector::access() const
{
    return accessOf(ContactStore::current().authorizationStatus());
}

QCoro::Task<bool> ContactsConnector::requestAccess() const
{
    bool granted = false;
    // The caller is promised an answer, not an error, so a store that throws counts as a refusal.
    try {
        granted = ContactStore::current().requestAccess();
    } catch (const std::exception &) {
        granted = false;
    }
    co_return granted;
}

QCoro::Task<QList<Item>> ContactsConnector::fetch() const
{
    QCoro::Task<QList<Item>> task = Background::run([] { return read(); });
    QList<Item> items = co_await task;
    co_return items;
}

QCoro::Task<> ContactsConnector::fetchChunks(Take take) const
{
    QCoro::Task<> task = Background::run([take = std::move(take)] { read(take); });
    co_await task;
}

std::optional<QString> ContactsConnector::stamp() const
{
    return ContactStore::current().stamp();
}

QList<Item> ContactsConnector::read()
{
    return gathered([](const Take &take) { read(take); });
}

void ContactsConnector::read(const Take &take)
{
    Chunks chunks(take);
    ContactStore::current().enumerateContacts([&chunks](const ContactStore::Contact &contact) {
        if (std::optional<Item> made = item(contact))
            chunks.add(std::move(*made));
    });
    // Hands on the last, partly filled chunk: 4500 items go out as 2000, 2000 and these 500.
    chunks.finish();
}

std::optional<Item> ContactsConnector::item(const ContactStore::Contact &contact)
{
    const QString name = ContactStore::fullName(contact);
    const QString title = name.isEmpty() ? contact.organizationName : name;
    if (title.isEmpty())
        return std::nullopt;
    QStringList handles;
    for (const ContactStore::Labeled &phone : contact.phoneNumbers) {
        if (const std::optional<QString> handle = Handles::phone(phone.value))
            handles.append(*handle);
    }
    for (const ContactStore::Labeled &email : contact.emailAddresses) {
        const QString address = email.value.trimmed().toLower();
        // Drops scraps such as "@" or "a@"; "a@b" is the shortest kind that passes.
        if (address.contains(QLatin1Char('@')) && address.size() > 2)
            handles.append(address);
    }
    // The organisation is the snippet only when a name is the title, so it never shows twice.
    return Item{
        .id = QStringLiteral("contacts:") + contact.identifier,
        .source = Source::contacts,
        .title = title,
        .snippet = name.isEmpty() ? QString() : contact.organizationName,
        .handles = handles,
    };
}
