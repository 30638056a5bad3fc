/*
 * Checks how contacts and photos become items, first through the static item() functions with
 * hand-made records, then through connectors from makeConnector over real stores in scratch files.
 * A Scoped object puts the test's store in place of the usual one, so the store is created first,
 * then the scope, then the connector. Authorization is moved through its states on the store, and
 * the connector has to follow. The two differ without access: a denied contacts fetch throws,
 * while a photos fetch that was never allowed gives an empty list.
 */
#include "Connectors/ContactsConnector.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/PhotosConnector.h"
#include "TestLoop.h"

#include "StoreFile.h"
#include "Support/TestMain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The counter gives every call a new name, such as contacts-1.sqlite and then photos-2.sqlite, so
// no store opens a database filled by another test in this run. The name must hold no %1-style
// marker, as the second arg() would replace it.
QString scratchFile(const QString &name)
{
    static int count = 0;
    return TestMain::scratch() + QStringLiteral("/%1-%2.sqlite").arg(name).arg(++count);
}

} // namespace

TEST(ContactsConnector, TheContactRule)
{
    using Labeled = ContactStore::Labeled;
    // One row per contact. No title means that item() must give nothing, as for the contact with
    // only an identifier. The company is the title when there is no personal name, otherwise the
    // snippet. In the last row phone numbers lose their spaces and signs but keep a leading plus,
    // "12" is too short to count, and the address is trimmed and put in lower case. Phones come
    // before addresses.
    const struct {
        ContactStore::Contact contact;
        std::optional<QString> title;
        QString snippet;
        QStringList handles;
    } cases[] = {
        {{.identifier = QStringLiteral("1"), .givenName = QStringLiteral("Ann"), .familyName = QStringLiteral("Lee")},
         QStringLiteral("Ann Lee"), QString(), {}},
        {{.identifier = QStringLiteral("2"), .givenName = QStringLiteral("Ann"), .organizationName = QStringLiteral("Acme")},
         QStringLiteral("Ann"), QStringLiteral("Acme"), {}},
        {{.identifier = QStringLiteral("3"), .organizationName = QStringLiteral("Acme")}, QStringLiteral("Acme"), QString(), {}},
        {{.identifier = QStringLiteral("4")}, std::nullopt, QString(), {}},
        {{.identifier = QStringLiteral("5"), .givenName = QStringLiteral("Bo"),
          .phoneNumbers = {Labeled{QStringLiteral("home"), QStringLiteral("+1 (555) 010-0000")},
                           Labeled{QStringLiteral("work"), QStringLiteral("12")},
                           Labeled{QStringLiteral("mobile"), QStringLiteral("0170 123456")}},
          .emailAddresses = {Labeled{QStringLiteral("home"), QStringLiteral("  Bo@Example.COM \n")},
                             Labeled{QStringLiteral("other"), QStringLiteral("a@")},
                             Labeled{QStringLiteral("other"), QStringLiteral("no-at-sign")}}},
         QStringLiteral("Bo"), QString(),
         {QStringLiteral("+15550100000"), QStringLiteral("0170123456"), QStringLiteral("bo@example.com")}},
    };
    for (const auto &c : cases) {
        const std::optional<Item> item = ContactsConnector::item(c.contact);
        // Both must be present or both absent. That also makes it sound to read *c.title below
        // once an item is there.
        ASSERT_EQ(item.has_value(), c.title.has_value()) << c.contact.identifier.toStdString();
        if (!item)
            continue;
        EXPECT_EQ(item->id, QStringLiteral("contacts:") + c.contact.identifier);
        EXPECT_EQ(item->source, Source::contacts);
        EXPECT_EQ(item->title, *c.title);
        EXPECT_EQ(item->snippet, c.snippet);
        EXPECT_EQ(item->handles, c.handles);
        EXPECT_TRUE(item->container.isEmpty());
    }
}

TEST(ContactsConnector, ReadsTheBookOrFailsWithTheStoresError)
{
    // Declared before the scope that refers to it, so it is destroyed after it.
    LinuxContactStore store(scratchFile(QStringLiteral("contacts")));
    ScopedContactStore scoped(store);
    const std::unique_ptr<Connector> connector = makeConnector(Source::contacts);
    // Making the connector must not ask for access; only requestAccess() moves the state on.
    EXPECT_EQ(connector->access(), Access::notAsked);
    EXPECT_TRUE(TestLoop::awaitTask(connector->requestAccess()));
    EXPECT_EQ(connector->access(), Access::granted);
    // An allowed but empty book is an empty list and no error.
    EXPECT_TRUE(TestLoop::awaitTask(connector->fetch()).isEmpty());

    ContactStore::Contact ann{.givenName = QStringLiteral("Ann")};
    ContactStore::Contact blank;
    ContactStore::Contact acme{.organizationName = QStringLiteral("Acme")};
    // Goes over pointers so that the named contacts themselves are saved, not copies:
    // ann.identifier is empty until the save and is read below.
    for (ContactStore::Contact *contact : {&ann, &blank, &acme})
        store.saveContact(*contact);
    const QList<Item> items = TestLoop::awaitTask(connector->fetch());
    // Three were saved and two are listed: the blank one has nothing to serve as a title.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, QStringLiteral("contacts:") + ann.identifier);
    EXPECT_EQ(items[1].title, QStringLiteral("Acme"));

    // Access to a part of the contacts counts as granted.
    store.setAuthorizationStatus(ContactStore::AuthorizationStatus::limited);
    EXPECT_EQ(connector->access(), Access::granted);
    store.setAuthorizationStatus(ContactStore::AuthorizationStatus::denied);
    EXPECT_EQ(connector->access(), Access::denied);
    EXPECT_THROW(TestLoop::awaitTask(connector->fetch()), StoreError);
}

TEST(PhotosConnector, AssetItems)
{
    // Shared by all calls in this test. item() enters each asset it turns into an item and gives
    // nothing for one already entered.
    QSet<QString> seen;
    // 125 seconds are 2 minutes and 5 seconds, hence the snippet "2:05".
    const PhotoLibrary::Asset video{.localIdentifier = QStringLiteral("V1"), .mediaType = PhotoLibrary::MediaType::video,
                                    .duration = 125, .favorite = true, .creationDate = Date{5000}};
    const Item expected{
        .id = QStringLiteral("photos:V1"),
        .source = Source::photos,
        .title = QStringLiteral("Video"),
        .snippet = QStringLiteral("2:05"),
        .container = QStringLiteral("Favorites"),
        .url = QStringLiteral("V1"),
        .modified = Date{5000},
        .kind = QStringLiteral("favorite"),
    };
    // The order matters: the first call takes the asset and the second, with the same set, must
    // refuse it.
    EXPECT_EQ(PhotosConnector::item(video, seen), expected);
    EXPECT_FALSE(PhotosConnector::item(video, seen));

    // Durations are cut, not rounded, so 59.9 gives "0:59". Minutes run on past an hour: 3600
    // gives "60:00". Anything but a video is a "Photo" and shows no duration, even if it has one.
    const struct {
        PhotoLibrary::MediaType type;
        double duration;
        const char *title;
        const char *snippet;
    } cases[] = {
        {PhotoLibrary::MediaType::video, 59.9, "Video", "0:59"}, {PhotoLibrary::MediaType::video, 3600, "Video", "60:00"},
        {PhotoLibrary::MediaType::image, 10, "Photo", ""},       {PhotoLibrary::MediaType::audio, 10, "Photo", ""},
    };
    for (const auto &c : cases) {
        // The identifier is put together from duration, title and type because the set is shared.
        // The last two rows differ in type alone, and without it the second would be taken for a
        // repeat.
        const std::optional<Item> item = PhotosConnector::item({.localIdentifier = QString::number(c.duration) + QLatin1String(c.title)
                                                                + QString::number(int(c.type)),
                                                                .mediaType = c.type, .duration = c.duration},
                                                               seen);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title, QLatin1String(c.title));
        EXPECT_EQ(item->snippet, QLatin1String(c.snippet));
        EXPECT_EQ(item->container, QStringLiteral("Recents"));
        EXPECT_EQ(item->kind, QStringLiteral("recent"));
        // No creation date was given, so the item must not invent one.
        EXPECT_FALSE(item->modified);
    }
}

TEST(PhotosConnector, FavouritesAmongTheNewestAreListedOnce)
{
    LinuxPhotoLibrary library(scratchFile(QStringLiteral("photos")));
    ScopedPhotoLibrary scoped(library);
    const std::unique_ptr<Connector> connector = makeConnector(Source::photos);
    EXPECT_EQ(connector->access(), Access::notAsked);
    // 130 assets, newest first by number; every sixth of the newest 120 is a favourite, and
    // one older favourite lies beyond them.
    for (int n = 0; n < 130; ++n) {
        // Favourites are A0, A6 and so on to A114, which makes 20, and A125. The date falls by one
        // second per number, so A0 is the newest.
        PhotoLibrary::Asset asset{.localIdentifier = QStringLiteral("A%1").arg(n), .favorite = (n < 120 && n % 6 == 0) || n == 125,
                                  .creationDate = Date{double(100000 - n)}};
        library.addAsset(asset);
    }
    // Before access is asked for, the fetch gives nothing although the library is full.
    EXPECT_TRUE(TestLoop::awaitTask(connector->fetch()).isEmpty());
    EXPECT_TRUE(TestLoop::awaitTask(connector->requestAccess()));
    const QList<Item> items = TestLoop::awaitTask(connector->fetch());
    // The newest 120 and the one older favourite. The 20 favourites among the newest belong to
    // both groups and must not be counted again.
    ASSERT_EQ(items.size(), 121);
    QSet<QString> ids;
    for (const Item &item : items)
        ids.insert(item.id);
    // Duplicates would shrink the set below the size of the list.
    EXPECT_EQ(ids.size(), 121);
    EXPECT_EQ(items[0].id, QStringLiteral("photos:A0"));
    EXPECT_EQ(items[0].container, QStringLiteral("Favorites"));
    // Favourites are not moved to the front: the newest keep their order by date, and the older
    // favourite follows at the end.
    EXPECT_EQ(items[119].id, QStringLiteral("photos:A119"));
    EXPECT_EQ(items[120].id, QStringLiteral("photos:A125"));

    library.setAuthorizationStatus(PhotoLibrary::AuthorizationStatus::limited);
    EXPECT_EQ(connector->access(), Access::granted);
    // Restricted shows as denied, and asking again cannot change it.
    library.setAuthorizationStatus(PhotoLibrary::AuthorizationStatus::restricted);
    EXPECT_EQ(connector->access(), Access::denied);
    EXPECT_FALSE(TestLoop::awaitTask(connector->requestAccess()));
}
} // namespace QUILLORY_UNITY_ID
