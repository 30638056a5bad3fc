#pragma once

#include "ContactStore.h"
#include "Connector.h"

#include <optional>

// Contacts: one item per card that has a name or an organisation, carrying its phone numbers
// and mail addresses as handles. Reads the process's address book off the calling thread.
class ContactsConnector final : public Connector {
public:
    ContactsConnector() : Connector(Source::contacts) {}

    Access access() const override;
    QCoro::Task<bool> requestAccess() const override;
    QCoro::Task<QList<Item>> fetch() const override;
    QCoro::Task<> fetchChunks(Take take) const override;
    std::optional<QString> stamp() const override;

    // The whole book, blocking the calling thread; throws the store's error.
    static QList<Item> read();
    static void read(const Take &take);
    // None for a card without a name and an organisation.
    static std::optional<Item> item(const ContactStore::Contact &contact);
    static Access accessOf(ContactStore::AuthorizationStatus status);
};
