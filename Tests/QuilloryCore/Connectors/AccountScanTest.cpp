#include "Connectors/AccountScan.h"
#include "Fixtures/AccountsDatabase.h"
#include "Fixtures/HomeTree.h"

#include "Support/TestMain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A home without an accounts database, a calendar store and an address book, all fresh.
struct Apps {
    Fixtures::HomeTree tree;
    LinuxEventStore events;
    LinuxContactStore contacts;
    ScopedContactStore scoped{contacts};
    Apps()
        : events(TestMain::scratch() + QStringLiteral("/scan-events-%1.sqlite").arg(next())),
          contacts(TestMain::scratch() + QStringLiteral("/scan-contacts-%1.sqlite").arg(next()))
    {
    }
    static int next()
    {
        static int count = 0;
        return ++count;
    }
};

QString missOf(const QStringList &statements)
{
    Fixtures::HomeTree tree;
    Fixtures::accountsDatabase(tree.home(), statements);
    QString miss;
    EXPECT_FALSE(AccountScan::fromSystem(miss));
    return miss;
}

} // namespace

TEST(AccountScan, ChildAccountsCountForTheirTopLevelAccount)
{
    Apps apps;
    Fixtures::accountsDatabase(apps.tree.home(), Fixtures::googleAccounts());
    const LinkedAccounts accounts = AccountScan::read(&apps.events);
    EXPECT_EQ(accounts.read, LinkedAccounts::Read::system);
    EXPECT_EQ(accounts.feeds, (QHash<Provider, QSet<Source>>{{Provider::google, {Source::calendar, Source::contacts}}}));
    EXPECT_EQ(accounts.count, (QHash<Provider, int>{{Provider::google, 1}}));
    EXPECT_TRUE(accounts.has(Provider::google));
    EXPECT_FALSE(accounts.has(Provider::icloud));
    EXPECT_EQ(accounts.summary(), QStringLiteral("system \u00B7 google 1 calendar,contacts"));
}

TEST(AccountScan, WithoutTheDatabaseTheAppsAnswer)
{
    Apps apps;
    apps.events.setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::fullAccess);
    apps.events.setAuthorizationStatus(EventStore::EntityType::reminder, EventStore::AuthorizationStatus::fullAccess);
    EventStore::Source gmail{.title = QStringLiteral("me@Gmail.com"), .type = EventStore::SourceType::calDAV};
    EventStore::Source cloud{.title = QStringLiteral("iCloud"), .type = EventStore::SourceType::calDAV};
    apps.events.addSource(gmail);
    apps.events.addSource(cloud);
    EventStore::Calendar work{.title = QStringLiteral("Work"), .source = gmail.identifier};
    EventStore::Calendar home{.title = QStringLiteral("Home"), .source = cloud.identifier};
    EventStore::Calendar list{.title = QStringLiteral("Groceries"), .type = EventStore::EntityType::reminder, .source = cloud.identifier};
    for (EventStore::Calendar *calendar : {&work, &home, &list})
        apps.events.saveCalendar(*calendar);
    apps.contacts.setAuthorizationStatus(ContactStore::AuthorizationStatus::authorized);
    ContactStore::Container card{.name = QStringLiteral("Card"), .type = ContactStore::ContainerType::cardDAV};
    apps.contacts.saveContainer(card);

    const LinkedAccounts accounts = AccountScan::read(&apps.events);
    EXPECT_EQ(accounts.read, LinkedAccounts::Read::apps);
    EXPECT_TRUE(accounts.count.isEmpty());
    EXPECT_EQ(accounts.summary(), QString::fromUtf8("apps · icloud ? calendar,contacts,reminders · google ? calendar · "
                                                    "system list: no access"));

    // Limited contacts access does not reach the containers; without events only reminders count.
    apps.contacts.setAuthorizationStatus(ContactStore::AuthorizationStatus::limited);
    apps.events.setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::denied);
    EXPECT_EQ(AccountScan::fromApps(&apps.events).feeds, (QHash<Provider, QSet<Source>>{{Provider::icloud, {Source::reminders}}}));
    apps.events.setAuthorizationStatus(EventStore::EntityType::reminder, EventStore::AuthorizationStatus::writeOnly);
    const LinkedAccounts nothing = AccountScan::fromApps(&apps.events);
    EXPECT_EQ(nothing.read, LinkedAccounts::Read::none);
    EXPECT_TRUE(nothing.feeds.isEmpty());
}

TEST(AccountScan, ADatabaseThatFeedsNothingSaysEmpty)
{
    Apps apps;
    Fixtures::accountsDatabase(apps.tree.home(), Fixtures::accountsTables() + QStringList{
        QStringLiteral("INSERT INTO ZACCOUNTTYPE VALUES (1, 'com.example.Mystery', NULL)"),
        QStringLiteral("INSERT INTO ZACCOUNT VALUES (1, 1, NULL, NULL)"),
        QStringLiteral("INSERT INTO ZDATACLASS VALUES (1, 'com.apple.Dataclass.Mail'), (2, 'com.apple.Dataclass.Notes')"),
        QStringLiteral("INSERT INTO Z_2ENABLEDDATACLASSES VALUES (1, 1), (1, 2), (9, 1)"),
    });
    QString miss;
    EXPECT_FALSE(AccountScan::fromSystem(miss));
    EXPECT_EQ(miss, QStringLiteral("empty: 3 links, 1 accounts, classes com.apple.Dataclass.Mail,com.apple.Dataclass.Notes, "
                                   "types com.example.Mystery"));
    EXPECT_EQ(AccountScan::read(&apps.events).miss, miss);
}

TEST(AccountScan, WhyTheDatabaseWasPassedOver)
{
    const QString account = QStringLiteral("CREATE TABLE ZACCOUNT (Z_PK INTEGER, ZACCOUNTTYPE INTEGER, ZPARENTACCOUNT INTEGER)");
    const QString type = QStringLiteral("CREATE TABLE ZACCOUNTTYPE (Z_PK INTEGER, ZIDENTIFIER VARCHAR)");
    const QString dataclass = QStringLiteral("CREATE TABLE ZDATACLASS (Z_PK INTEGER, ZNAME BLOB)");
    EXPECT_EQ(missOf({type, dataclass}), QStringLiteral("no ZACCOUNT"));
    EXPECT_EQ(missOf({account, dataclass}), QStringLiteral("no ZACCOUNTTYPE"));
    EXPECT_EQ(missOf({QStringLiteral("CREATE TABLE ZACCOUNT (Z_PK INTEGER, ZOWNER INTEGER)"), type, dataclass}),
              QStringLiteral("ZACCOUNT lacks ZACCOUNTTYPE,ZPARENTACCOUNT (has ZOWNER,Z_PK)"));
    EXPECT_EQ(missOf({account, type, QStringLiteral("CREATE TABLE ZDATACLASS (Z_PK INTEGER, ZOTHER TEXT)")}),
              QStringLiteral("ZDATACLASS has no name column (has ZOTHER,Z_PK)"));
    EXPECT_EQ(missOf({account, type, dataclass, QStringLiteral("CREATE TABLE Z_METADATA (Z_VERSION INTEGER)"),
                      QStringLiteral("CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER)")}),
              QStringLiteral("no join table (Z_METADATA,Z_PRIMARYKEY)"));
    EXPECT_EQ(missOf({account, type, dataclass, QStringLiteral("CREATE TABLE Z_2ENABLEDDATACLASSES (Z_2ACCOUNTS INTEGER, Z_5ENABLEDDATACLASSES INTEGER)")}),
              QStringLiteral("join columns (Z_2ACCOUNTS,Z_5ENABLEDDATACLASSES)"));

    Fixtures::HomeTree tree;
    QString miss;
    EXPECT_FALSE(AccountScan::fromSystem(miss));
    EXPECT_EQ(miss, QStringLiteral("no access"));
}

TEST(AccountScan, ParentChainsStopAfterEightStepsAndLoopsEnd)
{
    Fixtures::HomeTree tree;
    // Account 11 hangs below 10, 10 below 9 ... 2 below 1: eight steps up from 11 reach 3.
    QStringList statements = Fixtures::accountsTables();
    statements << QStringLiteral("INSERT INTO ZACCOUNTTYPE VALUES (1, 'com.apple.account.Yahoo', NULL), "
                                 "(2, 'com.apple.account.IMAP', NULL), (3, 'x.unknown', NULL)");
    statements << QStringLiteral("INSERT INTO ZACCOUNT VALUES (1, 3, 0, NULL)");
    for (int key = 2; key <= 11; ++key)
        statements << QStringLiteral("INSERT INTO ZACCOUNT VALUES (%1, %2, %3, NULL)").arg(key).arg(key == 3 ? 1 : 3).arg(key - 1);
    // 20 and 21 point at each other.
    statements << QStringLiteral("INSERT INTO ZACCOUNT VALUES (20, 2, 21, NULL), (21, 3, 20, NULL)");
    statements << QStringLiteral("INSERT INTO ZDATACLASS VALUES (1, 'com.apple.Dataclass.Mail')");
    statements << QStringLiteral("INSERT INTO Z_2ENABLEDDATACLASSES VALUES (11, 1), (20, 1)");
    Fixtures::accountsDatabase(tree.home(), statements);
    QString miss;
    const std::optional<LinkedAccounts> accounts = AccountScan::fromSystem(miss);
    ASSERT_TRUE(accounts) << miss.toStdString();
    EXPECT_EQ(accounts->feeds, (QHash<Provider, QSet<Source>>{{Provider::yahoo, {Source::mail}}, {Provider::other, {Source::mail}}}));
    EXPECT_EQ(accounts->count, (QHash<Provider, int>{{Provider::yahoo, 1}, {Provider::other, 1}}));
}

TEST(AccountScan, ArchivedClassNamesAndQuotedJoinTables)
{
    Fixtures::HomeTree tree;
    // The join table's name holds a double quote: it reaches the statement only quoted.
    Fixtures::accountsDatabase(tree.home(), {
        QStringLiteral("CREATE TABLE ZACCOUNT (Z_PK INTEGER, ZACCOUNTTYPE INTEGER, ZPARENTACCOUNT INTEGER)"),
        QStringLiteral("CREATE TABLE ZACCOUNTTYPE (Z_PK INTEGER, ZIDENTIFIER VARCHAR)"),
        QStringLiteral("CREATE TABLE ZDATACLASS (Z_PK INTEGER, ZNAME BLOB)"),
        QStringLiteral("CREATE TABLE \"Z_2\"\" x ENABLEDDATACLASSES\" (\"Z_2 ENABLEDACCOUNTS\" INTEGER, Z_5ENABLEDDATACLASSES INTEGER)"),
        QStringLiteral("INSERT INTO ZACCOUNTTYPE VALUES (1, 'com.apple.account.AppleAccount')"),
        QStringLiteral("INSERT INTO ZACCOUNT VALUES (1, 1, NULL)"),
        QStringLiteral("INSERT INTO ZDATACLASS VALUES (1, CAST('%1' AS BLOB)), (2, 'com.apple.Dataclass.Reminders')")
            .arg(Fixtures::archivedText(QStringLiteral("com.apple.Dataclass.Notes"))),
        QStringLiteral("INSERT INTO \"Z_2\"\" x ENABLEDDATACLASSES\" VALUES (1, 1), (1, 2)"),
    });
    QString miss;
    const std::optional<LinkedAccounts> accounts = AccountScan::fromSystem(miss);
    ASSERT_TRUE(accounts) << miss.toStdString();
    EXPECT_EQ(accounts->feeds, (QHash<Provider, QSet<Source>>{{Provider::icloud, {Source::notes, Source::reminders}}}));
}

TEST(AccountScan, DataclassNamesOfEachKind)
{
    using Value = ForeignDB::Value;
    EXPECT_EQ(AccountScan::dataclassName(Value(QStringLiteral("com.apple.Dataclass.Mail"))), QStringLiteral("com.apple.Dataclass.Mail"));
    EXPECT_EQ(AccountScan::dataclassName(Value(Fixtures::archivedText(QStringLiteral("com.apple.Dataclass.Notes")).toUtf8())),
              QStringLiteral("com.apple.Dataclass.Notes"));
    EXPECT_FALSE(AccountScan::dataclassName(Value(Fixtures::archivedText(QStringLiteral("something else")).toUtf8())));
    EXPECT_FALSE(AccountScan::dataclassName(Value(QByteArray("not a plist"))));
    EXPECT_FALSE(AccountScan::dataclassName(Value(qint64(4))));
    EXPECT_FALSE(AccountScan::dataclassName(std::nullopt));
}

TEST(AccountScan, ProvidersOfTypesSourcesAndContainers)
{
    const struct {
        const char *type;
        std::optional<Provider> provider;
    } types[] = {
        {"com.apple.account.Google", Provider::google}, {"com.apple.account.Exchange", Provider::microsoft},
        {"com.apple.account.HOTMAIL", Provider::microsoft}, {"com.apple.account.Yahoo", Provider::yahoo},
        {"com.apple.account.AppleAccount", Provider::icloud}, {"com.apple.account.iCloud", Provider::icloud},
        {"com.apple.account.CalDAV", Provider::other}, {"com.apple.account.IMAP", Provider::other},
        {"com.apple.account.LDAP", Provider::other}, {"com.apple.account.Twitter", std::nullopt},
    };
    for (const auto &t : types)
        EXPECT_EQ(AccountScan::provider(QString::fromLatin1(t.type)), t.provider) << t.type;

    using ST = EventStore::SourceType;
    const struct {
        ST type;
        const char *title;
        std::optional<Provider> provider;
    } sources[] = {
        {ST::exchange, "Work", Provider::microsoft}, {ST::calDAV, "Gmail", Provider::google}, {ST::calDAV, "yahoo!", Provider::yahoo},
        {ST::calDAV, "iCloud", Provider::icloud},    {ST::calDAV, "Fastmail", Provider::other}, {ST::mobileMe, "Me", Provider::icloud},
        {ST::local, "Google", std::nullopt},          {ST::subscribed, "Holidays", std::nullopt}, {ST::birthdays, "Birthdays", std::nullopt},
    };
    for (const auto &s : sources)
        EXPECT_EQ(AccountScan::provider(EventStore::Source{.title = QLatin1String(s.title), .type = s.type}), s.provider) << s.title;

    using CT = ContactStore::ContainerType;
    const struct {
        CT type;
        const char *name;
        std::optional<Provider> provider;
    } containers[] = {
        {CT::exchange, "Office", Provider::microsoft}, {CT::cardDAV, "Card", Provider::icloud}, {CT::cardDAV, "Cards", Provider::other},
        {CT::cardDAV, "Google", Provider::google},     {CT::local, "Card", std::nullopt},        {CT::unassigned, "x", std::nullopt},
    };
    for (const auto &c : containers)
        EXPECT_EQ(AccountScan::provider(ContactStore::Container{.name = QLatin1String(c.name), .type = c.type}), c.provider) << c.name;
}

TEST(LinkedAccounts, EqualityAndSummary)
{
    LinkedAccounts a{.read = LinkedAccounts::Read::apps, .feeds = {{Provider::other, {Source::mail}}}};
    LinkedAccounts b = a;
    EXPECT_EQ(a, b);
    b.miss = QStringLiteral("empty");
    EXPECT_NE(a, b);
    EXPECT_EQ(b.summary(), QString::fromUtf8("apps · other ? mail · system list: empty"));
    EXPECT_EQ(LinkedAccounts().summary(), QStringLiteral("none"));
    EXPECT_EQ(ProviderInfo::fromRaw(QStringLiteral("yahoo")), Provider::yahoo);
    EXPECT_FALSE(ProviderInfo::fromRaw(QStringLiteral("Yahoo")));
    EXPECT_EQ(LinkedAccountsRead::fromRaw(QStringLiteral("system")), LinkedAccounts::Read::system);
}
} // namespace QUILLORY_UNITY_ID
