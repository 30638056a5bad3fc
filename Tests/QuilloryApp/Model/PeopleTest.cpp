#include "Index/ItemReads.h"
#include "Model/ItemQueries.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "QuilloryApp/Support/ModelSeam.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;
using ItemFactory::ids;

namespace {

Item with(Source source, const QString &key, const QString &title, Date when, const QStringList &handles = {})
{
    Item item = ItemFactory::item(source, key, title);
    item.modified = when;
    item.handles = handles;
    return item;
}

class PeopleTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        clock.set(now);
    }
    ScopedMachineZone machine{"Europe/Berlin"};
    const Date now = at("Europe/Berlin", 2025, 3, 12, 10);
};

} // namespace

TEST_F(PeopleTest, StreamsUnreadAndTodayListTheNewestOfConnectedSources)
{
    QList<Item> items{with(Source::notes, QStringLiteral("today"), QStringLiteral("Today"), now.adding(-3600)),
                      with(Source::notes, QStringLiteral("yesterday"), QStringLiteral("Yesterday"), now.adding(-86400)),
                      reminder(QStringLiteral("r"), now.adding(-60))};
    items.last().modified = now.adding(-60);
    // 401 mails, the oldest of them unread.
    for (int i = 0; i < 401; ++i) {
        Item mail = with(Source::mail, QStringLiteral("m%1").arg(i), QStringLiteral("Mail"), now.adding(-60.0 * (i + 2)));
        mail.unread = i == 400 || i == 0;
        items.append(mail);
    }
    // Reminders due ahead sort before everything else, yet take no place of the newest items.
    for (int i = 0; i < 400; ++i)
        items.append(reminder(QStringLiteral("ahead%1").arg(i), now.adding(86400.0 * (i + 1))));
    seed(items, {Source::safari});
    const auto model = make();
    const QStringList stream = ids(model->items().stream(std::nullopt));
    EXPECT_FALSE(stream.contains(QStringLiteral("reminders:r")));
    EXPECT_TRUE(stream.contains(QStringLiteral("notes:today")));
    EXPECT_TRUE(model->items().stream(Source::reminders).isEmpty());
    EXPECT_TRUE(model->items().recent({Source::books, Source::podcasts}, std::nullopt, 10).isEmpty());
    EXPECT_EQ(model->items().unreadCount(Source::mail), 1) << "only among the 400 newest";
    const QStringList today = ids(model->items().touchedToday());
    EXPECT_TRUE(today.contains(QStringLiteral("notes:today")));
    EXPECT_FALSE(today.contains(QStringLiteral("notes:yesterday")));
    EXPECT_FALSE(today.contains(QStringLiteral("reminders:r")));
}

TEST_F(PeopleTest, UnreadCountsLeaveOutWhatIsPrivateAndWhatIsNotConnected)
{
    const auto unread = [&](Source source, const QString &key, const QStringList &handles = {}) {
        Item item = with(source, key, key, now.adding(-3600), handles);
        item.unread = true;
        return item;
    };
    Item undated = unread(Source::messages, QStringLiteral("undated"));
    undated.modified = std::nullopt;
    Item read = unread(Source::messages, QStringLiteral("read"));
    read.unread = false;
    seed({with(Source::contacts, QStringLiteral("alex"), QStringLiteral("Alex Park"), now, {QStringLiteral("+1-555-000-1111")}),
          unread(Source::messages, QStringLiteral("alex"), {QStringLiteral("555-000-1111")}),
          unread(Source::messages, QStringLiteral("marked")), unread(Source::messages, QStringLiteral("open"), {QStringLiteral("jo@example.com")}),
          undated, read, unread(Source::calls, QStringLiteral("missed")), unread(Source::mail, QStringLiteral("new"))});
    const auto model = make();
    model->index().setPrivate(QStringLiteral("contacts:alex"), true);
    model->index().setPrivate(QStringLiteral("messages:marked"), true);
    model->privacy().reloadPrivate();
    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::calls});

    // What the newest items themselves say, private ones left out.
    const auto counted = [&](Source source) {
        const QList<Item> items = model->items().recent({source}, std::nullopt, 400);
        return int(std::count_if(items.cbegin(), items.cend(), [](const Item &item) { return item.unread; }));
    };
    const struct {
        Source source;
        int unread;
    } cases[] = {{Source::messages, 1}, {Source::calls, 0}, {Source::mail, 1}, {Source::notes, 0}};
    for (const auto &[source, expected] : cases) {
        EXPECT_EQ(model->items().unreadCount(source), expected) << rawValue(source).toStdString();
        EXPECT_EQ(model->items().unreadCount(source), counted(source)) << rawValue(source).toStdString();
    }
    EXPECT_EQ(model->items().unreadCount(SourceInfo::inbox()), 2) << "the private and the disconnected left out of the sum too";
}

TEST_F(PeopleTest, UnreadCountOfSeveralSourcesSumsEachSourcesOwnNewest)
{
    // 401 mails, the newest and the oldest unread; 400 messages, all newer than any mail, 3 of
    // them unread. Counted over the newest 400 of both together, no mail would count.
    QList<Item> items;
    for (int i = 0; i < 401; ++i) {
        Item mail = with(Source::mail, QStringLiteral("m%1").arg(i), QStringLiteral("Mail"), now.adding(-86400 - 60.0 * i));
        mail.unread = i == 0 || i == 400;
        items.append(mail);
    }
    for (int i = 0; i < 400; ++i) {
        Item chat = with(Source::messages, QStringLiteral("c%1").arg(i), QStringLiteral("Chat"), now.adding(-60.0 * i));
        chat.unread = i % 150 == 0;
        items.append(chat);
    }
    seed(items);
    const auto model = make();
    EXPECT_EQ(model->items().unreadCount(Source::mail), 1);
    EXPECT_EQ(model->items().unreadCount(Source::messages), 3);
    EXPECT_EQ(model->items().unreadCount(QList<Source>{Source::messages, Source::mail, Source::calls}), 4);
    EXPECT_EQ(model->items().unreadCount(QList<Source>{}), 0);
}

TEST_F(PeopleTest, ActivePeopleCountWhatCarriesTheirHandlesAsWritten)
{
    const QString sam = QStringLiteral("+15551234567");
    seed({with(Source::contacts, QStringLiteral("sam"), QStringLiteral("Sam Lee"), now, {sam}),
          with(Source::contacts, QStringLiteral("al"), QStringLiteral("Al Bo"), now, {QStringLiteral("al@example.com")}),
          with(Source::contacts, QStringLiteral("zed"), QStringLiteral("Zed Ray"), now, {QStringLiteral("zed@example.com")}),
          with(Source::contacts, QStringLiteral("other"), QStringLiteral("Other Way"), now, {QStringLiteral("5551234567")}),
          with(Source::messages, QStringLiteral("t1"), QStringLiteral("Thread"), now.adding(-3 * 86400), {sam}),
          with(Source::calls, QStringLiteral("c1"), QStringLiteral("Call"), now.adding(-86400), {sam}),
          with(Source::mail, QStringLiteral("m1"), QStringLiteral("Mail"), now.adding(-2 * 86400), {QStringLiteral("zed@example.com")}),
          with(Source::mail, QStringLiteral("m2"), QStringLiteral("Mail"), now.adding(-2 * 86400), {QStringLiteral("al@example.com")})});
    const auto model = make();
    const QList<ItemQueries::Person> people = model->items().activePeople();
    QStringList order;
    for (const ItemQueries::Person &person : people)
        order.append(person.contact.title);
    // Al and Zed share their last date and keep their title order; the card writing Sam's
    // number another way comes last, without a date.
    EXPECT_EQ(order, (QStringList{"Sam Lee", "Al Bo", "Zed Ray", "Other Way"}));
    EXPECT_EQ(people[0].count, 2);
    EXPECT_EQ(people[0].last, now.adding(-86400));
    EXPECT_EQ(people[3].count, 0);
    EXPECT_EQ(people[3].last, std::nullopt);

    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::contacts});
    EXPECT_TRUE(model->items().activePeople().isEmpty());
}

// Events count as of their last change when they have one, else their start; a private event
// counts for nobody, and a private card is nobody's. The first few are the whole list's first.
TEST_F(PeopleTest, ActivePeopleTakeEventsAsTheyAreSeenAndTheFirstFewAreTheListsFirst)
{
    const auto event = [&](const QString &key, Date start, std::optional<Date> modified, const QString &handle) {
        Item item = with(Source::calendar, key, key, now, {handle});
        item.start = start;
        item.end = start.adding(3600);
        item.modified = modified;
        return item;
    };
    seed({with(Source::contacts, QStringLiteral("ann"), QStringLiteral("Ann Hu"), now, {QStringLiteral("ann@example.com")}),
          with(Source::contacts, QStringLiteral("bo"), QStringLiteral("Bo Ek"), now, {QStringLiteral("bo@example.com")}),
          with(Source::contacts, QStringLiteral("cy"), QStringLiteral("Cy Oh"), now, {QStringLiteral("cy@example.com")}),
          with(Source::contacts, QStringLiteral("dee"), QStringLiteral("Dee Ma"), now, {QStringLiteral("dee@example.com")}),
          event(QStringLiteral("changed"), now.adding(-2 * 86400), now.adding(-3600), QStringLiteral("ann@example.com")),
          event(QStringLiteral("unchanged"), now.adding(-86400), std::nullopt, QStringLiteral("bo@example.com")),
          event(QStringLiteral("hidden"), now.adding(-600), std::nullopt, QStringLiteral("cy@example.com")),
          with(Source::mail, QStringLiteral("m1"), QStringLiteral("Mail"), now.adding(-7200), {QStringLiteral("dee@example.com")})});
    const auto model = make();
    model->privacy().setPrivateIDs({QStringLiteral("calendar:hidden"), QStringLiteral("contacts:dee")});
    const auto listed = [&](qsizetype most) {
        QStringList shown;
        for (const ItemQueries::Person &person : model->items().activePeople(most))
            shown.append(person.contact.title + QLatin1Char(' ') + QString::number(person.count) + QLatin1Char(' ') +
                         (person.last ? QString::number(person.last->seconds - now.seconds) : QStringLiteral("none")));
        return shown;
    };
    // Cy was in touch only in the private event.
    const QStringList all{"Ann Hu 1 -3600", "Bo Ek 1 -86400"};
    EXPECT_EQ(listed(-1), all);
    const struct {
        qsizetype most;
        qsizetype shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {9, 2}};
    for (const auto &each : cases)
        EXPECT_EQ(listed(each.most), all.first(each.shown)) << each.most;
}

TEST_F(PeopleTest, ActivePeopleAreFoundAmongThousandsOfHandles)
{
    QList<Item> items{with(Source::contacts, QStringLiteral("sam"), QStringLiteral("Sam Lee"), now, {QStringLiteral("sam@example.com")})};
    for (int i = 0; i < 500; ++i) {
        QStringList handles;
        for (int j = 0; j < 3; ++j)
            handles.append(QStringLiteral("guest%1-%2@example.com").arg(i).arg(j));
        if (i == 250)
            handles.append(QStringLiteral("sam@example.com"));
        items.append(with(Source::mail, QStringLiteral("m%1").arg(i), QStringLiteral("Mail"), now.adding(-60.0 * i), handles));
    }
    seed(items);
    const auto model = make();
    const QList<ItemQueries::Person> people = model->items().activePeople();
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people[0].contact.id, QStringLiteral("contacts:sam"));
    EXPECT_EQ(people[0].count, 1);
}

TEST_F(PeopleTest, ThePeopleOfManyItemsAreEachItemsOwnWithoutPrivatePeople)
{
    const auto event = [&](const QString &key, const QStringList &handles) {
        Item item = with(Source::calendar, key, key, now, handles);
        item.start = now;
        return item;
    };
    const QList<Item> events{event(QStringLiteral("both"), {QStringLiteral("(555) 123-4567"), QStringLiteral("AL@example.com")}),
                             event(QStringLiteral("private"), {QStringLiteral("pat@example.com")}),
                             event(QStringLiteral("alone"), {}), event(QStringLiteral("stranger"), {QStringLiteral("nobody@example.com")}),
                             event(QStringLiteral("al"), {QStringLiteral("al@example.com")})};
    QList<Item> items{with(Source::contacts, QStringLiteral("sam"), QStringLiteral("Sam Lee"), now, {QStringLiteral("+15551234567")}),
                      with(Source::contacts, QStringLiteral("al"), QStringLiteral("Al Bo"), now, {QStringLiteral("al@example.com")}),
                      with(Source::contacts, QStringLiteral("pat"), QStringLiteral("Pat Moss"), now, {QStringLiteral("pat@example.com")}),
                      // Another card of the private person: hidden for carrying the handle.
                      with(Source::contacts, QStringLiteral("pat2"), QStringLiteral("Pat at work"), now,
                           {QStringLiteral("pat@example.com"), QStringLiteral("al@example.com")})};
    items += events;
    seed(items);
    const auto model = make();
    model->index().setPrivate(QStringLiteral("contacts:pat"), true);
    model->privacy().reloadPrivate();

    const QHash<QString, QList<Item>> people = model->items().peopleOf(events);
    EXPECT_EQ(QSet<QString>(people.keyBegin(), people.keyEnd()), (QSet<QString>{"calendar:both", "calendar:al"}));
    EXPECT_EQ(ids(people.value(QStringLiteral("calendar:both"))), (QStringList{"contacts:al", "contacts:sam"}));
    EXPECT_EQ(ids(people.value(QStringLiteral("calendar:al"))), QStringList{"contacts:al"});
    for (const Item &item : events)
        EXPECT_EQ(model->items().people(item), people.value(item.id)) << item.id.toStdString();

    ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{Source::contacts});
    EXPECT_TRUE(model->items().peopleOf(events).isEmpty());
    EXPECT_TRUE(model->items().people(events.first()).isEmpty());
}

TEST_F(PeopleTest, LinkedAndRelatedItemsFollowTheirMatchingRules)
{
    const Item ann = with(Source::contacts, QStringLiteral("ann"), QStringLiteral("Ann Lee"), now, {QStringLiteral("ann@example.com")});
    const Item cher = with(Source::contacts, QStringLiteral("cher"), QStringLiteral("Cher"), now, {QStringLiteral("cher@example.com")});
    Item full = with(Source::notes, QStringLiteral("full"), QStringLiteral("Plans"), now.adding(-60));
    full.body = QStringLiteral("dinner with ann lee on friday");
    Item first = with(Source::notes, QStringLiteral("first"), QStringLiteral("Ann only"), now.adding(-60));
    first.body = QStringLiteral("ann said hi");
    Item named = with(Source::notes, QStringLiteral("cher"), QStringLiteral("Cher notes"), now.adding(-60));
    Item offsite = with(Source::notes, QStringLiteral("offsite"), QStringLiteral("call back about the 2024 offsite, then lunch"), now);
    Item annual = with(Source::notes, QStringLiteral("annual"), QStringLiteral("annual plan"), now);
    Item lunch = with(Source::notes, QStringLiteral("lunch"), QStringLiteral("lunch with ann."), now);
    seed({ann, cher, full, first, named, offsite, annual, lunch,
          with(Source::mail, QStringLiteral("m1"), QStringLiteral("Hi"), now.adding(-600), {QStringLiteral("ann@example.com")}),
          event(QStringLiteral("Offsite lunch"), now.adding(86400)), event(QStringLiteral("Call back about"), now.adding(86400)),
          event(QStringLiteral("Budget meeting Tuesday"), now.adding(2 * 86400)), event(QStringLiteral("Budget"), now.adding(2 * 86400)),
          event(QStringLiteral("Budget meeting far"), now.adding(40 * 86400)), event(QStringLiteral("Budget meeting hidden"), now.adding(86400))});
    const auto model = make();
    model->index().setPrivate(QStringLiteral("calendar:Budget meeting hidden"), true);
    model->privacy().reloadPrivate();

    EXPECT_EQ(ids(model->items().linked(ann)), (QStringList{"mail:m1", "notes:full"}));
    EXPECT_TRUE(model->items().linked(cher).isEmpty()) << "a one-word name links by handles only";

    Item budget = ItemFactory::item(Source::notes, QStringLiteral("b"), QStringLiteral("Notes"));
    budget.body = QStringLiteral("agenda for the budget meeting");
    const struct {
        Item item;
        QStringList links;
    } cases[] = {
        {budget, {"calendar:Budget meeting Tuesday"}},
        // Stop words and digits say nothing: only offsite and lunch are shared.
        {offsite, {"calendar:Offsite lunch"}},
        {lunch, {"contacts:ann"}},
        {annual, {}},
    };
    for (const auto &c : cases) {
        const qint64 before = ItemReads::count();
        EXPECT_EQ(ids(model->items().links(c.item)), c.links) << c.item.id.toStdString();
        EXPECT_LE(ItemReads::count() - before, c.links.size()) << "only the links are read whole: " << c.item.id.toStdString();
    }
}

TEST_F(PeopleTest, RelatedItemsNeverHoldTheItemItselfNorMoreThanSix)
{
    QList<Item> items;
    for (int i = 0; i < 9; ++i)
        items.append(event(QStringLiteral("Garden party %1").arg(i), now.adding(3600.0 * (i + 1))));
    seed(items);
    const auto model = make();
    const Item self = *model->index().item(QStringLiteral("calendar:Garden party 0"));
    const QList<Item> links = model->items().links(self);
    EXPECT_EQ(links.size(), 6);
    EXPECT_FALSE(ids(links).contains(self.id));
}
} // namespace QUILLORY_UNITY_ID
