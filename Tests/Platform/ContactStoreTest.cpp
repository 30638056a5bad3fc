/*
 * Checks how contacts are named, stored and read back. fullName is tried on contacts built in
 * place, while the other tests each open a LinuxContactStore on its own scratch database. Reading
 * depends on the store's access status, so a test has to request access or set the status before
 * it enumerates, and reading without access throws StoreError.
 */
#include "ContactStore.h"
#include "StoreFile.h"

#include "TestMain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using Status = ContactStore::AuthorizationStatus;

// The usual order is prefix, given, middle, family, suffix, joined by single spaces. A name in
// Chinese characters puts the family name first, spaces around a part are dropped, and an
// organisation alone gives an empty name.
TEST(ContactStore, FullNameJoinsThePartsInTheOrderOfTheScript)
{
    const struct {
        ContactStore::Contact contact;
        const char *expected;
    } cases[] = {
        {{.givenName = QStringLiteral("Ann"), .familyName = QStringLiteral("Lee")}, "Ann Lee"},
        {{.namePrefix = QStringLiteral("Dr."), .givenName = QStringLiteral("Ann"), .middleName = QStringLiteral("B."),
          .familyName = QStringLiteral("Lee"), .nameSuffix = QStringLiteral("Jr.")},
         "Dr. Ann B. Lee Jr."},
        {{.familyName = QStringLiteral(" Lee ")}, "Lee"},
        {{.givenName = QStringLiteral("太郎"), .familyName = QStringLiteral("山田")}, "山田 太郎"},
        {{.organizationName = QStringLiteral("Acme")}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ContactStore::fullName(c.contact), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(ContactStore, ContactsComeBackInOrderOnlyWithAccess)
{
    LinuxContactStore store(TestMain::scratch() + QStringLiteral("/contacts-order.sqlite"));
    EXPECT_EQ(store.authorizationStatus(), Status::notDetermined);
    // Asking to read does not ask for access: while the status is undetermined it throws.
    EXPECT_THROW(store.enumerateContacts([](const ContactStore::Contact &) {}), StoreError);
    ASSERT_TRUE(store.requestAccess());
    // Not const, because saveContact writes to the contact it is given: the check on ann.container
    // below relies on that.
    ContactStore::Contact ann{.givenName = QStringLiteral("Ann"),
                              .phoneNumbers = {{QStringLiteral("mobile"), QStringLiteral("+1 555 0100")}},
                              .emailAddresses = {{QStringLiteral("work"), QStringLiteral("ann@example.com")}}};
    ContactStore::Contact acme{.organizationName = QStringLiteral("Acme")};
    store.saveContact(ann);
    store.saveContact(acme);
    QList<ContactStore::Contact> seen;
    store.enumerateContacts([&seen](const ContactStore::Contact &contact) { seen.append(contact); });
    EXPECT_EQ(seen, (QList<ContactStore::Contact>{ann, acme}));
    ASSERT_EQ(store.containers().size(), 1);
    EXPECT_EQ(ann.container, store.containers().first().identifier);

    store.setAuthorizationStatus(Status::denied);
    // Once denied, a new request does not bring access back.
    EXPECT_FALSE(store.requestAccess());
    EXPECT_THROW(store.enumerateContacts([](const ContactStore::Contact &) {}), StoreError);
    store.setAuthorizationStatus(Status::limited);
    // From here the store fails by itself, and that reaches the caller as the same exception type
    // as missing access.
    store.setFailure(QStringLiteral("The address book is damaged."));
    EXPECT_THROW(store.enumerateContacts([](const ContactStore::Contact &) {}), StoreError);
}

// The book is read a part at a time; every card comes back once, in order, however the count
// falls against the parts.
TEST(ContactStore, EveryContactComesBackOnceInOrderAcrossTheReadsParts)
{
    LinuxContactStore store(TestMain::scratch() + QStringLiteral("/contacts-parts.sqlite"));
    store.setAuthorizationStatus(Status::authorized);
    QList<ContactStore::Contact> saved;
    // The counts sit just around 500 and just past 1000, where a read in parts of 500 could drop
    // or repeat a card. The store keeps growing between rounds, so the second round adds a single
    // card.
    for (const int count : {499, 500, 501, 1001}) {
        while (saved.size() < count) {
            ContactStore::Contact card{.givenName = QStringLiteral("Card %1").arg(saved.size())};
            store.saveContact(card);
            // Copied after saving, so that the copy includes what saveContact filled in and can
            // equal the card read back.
            saved.append(card);
        }
        QList<ContactStore::Contact> seen;
        store.enumerateContacts([&seen](const ContactStore::Contact &contact) { seen.append(contact); });
        EXPECT_EQ(seen, saved) << count << " cards";
    }
}
} // namespace QUILLORY_UNITY_ID
