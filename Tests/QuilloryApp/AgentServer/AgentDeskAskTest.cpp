// The Ask assistant's entries: a guard of its own that reads every connected app whatever
// agents may, and keeps out what is private, locked or hidden. Berlin, Friday 1 May 2026.
#include "DeskFixture.h"

#include "Fixtures/ItemFactory.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

using ItemFactory::ids;
using ItemFactory::item;

// Item builders are static and only return values, so a test decides what to pass to seed.
// markPrivate and disconnect change the live model instead, which lets a test ask, change
// something, then ask the same desk again.
class AgentDeskAskTest : public DeskFixture::Test {
protected:
    // The handles tie a card to other items: a mail that carries the same address counts as shared
    // with that person.
    static Item contact(const QString &key, const QString &name, const QStringList &handles = {})
    {
        Item card = item(Source::contacts, key, name);
        card.handles = handles;
        return card;
    }

    // The modified date is what askLatest and a person's shared items are ordered by, newest
    // first.
    static Item dated(Source source, const QString &key, const QString &title, Date modified)
    {
        Item each = item(source, key, title);
        each.modified = modified;
        return each;
    }

    // Takes the full id, such as "notes:secret", not the bare key given to item. The mark goes
    // into the index first, then the privacy gate reloads so the next ask sees it.
    void markPrivate(const QString &id)
    {
        model->index().setPrivate(id, true);
        model->privacy().reloadPrivate();
    }

    // Subtracts one source from the enabled set and leaves the other connections as they were.
    void disconnect(Source source) { ModelSeam::setEnabled(*model, model->sources().enabled() - QSet<Source>{source}); }
};

TEST_F(AgentDeskAskTest, TheGuardReadsEveryAppAndAddsWhereAgentsMay)
{
    seed({item(Source::notes, QStringLiteral("n"), QStringLiteral("Tulips"))});
    AgentDesk &agents = open();
    // Agents get the tightest settings, no reach in each app and the main switch off, so whatever
    // the guard still allows can't come from them.
    for (Source app : SourceInfo::allCases())
        agents.setReach(Reach::off, app);
    agents.setOn(false);
    const AgentGuard guard = agents.askGate();
    for (Source app : SourceInfo::allCases())
        EXPECT_EQ(guard.reach.value(app), Agent::writable().contains(app) ? Reach::write : Reach::read) << rawValue(app).toStdString();
    EXPECT_EQ(guard.enabled, model->sources().enabled());
    EXPECT_TRUE(guard.canRead(Source::notes));
    // The loop above gives mail at least read, so reach alone isn't enough: the app must also be
    // in the guard's enabled set, and only a note was seeded.
    EXPECT_FALSE(guard.canRead(Source::mail));
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentDeskAskTest, QuickHideRefusesEveryEntry)
{
    seed({item(Source::notes, QStringLiteral("n"), QStringLiteral("Tulips"))});
    AgentDesk &agents = open();
    // Hiding comes after the desk is open, so the refusal has to follow the state at the time of
    // each call.
    model->setHidden(true);
    // The entries return different types. Wrapping each call in a lambda that drops its result
    // lets one loop run them all.
    const QList<std::pair<const char *, std::function<void()>>> entries{
        {"askGate", [&] { agents.askGate(); }},
        {"askFind", [&] { agents.askFind(QStringLiteral("tulips"), std::nullopt); }},
        {"askDays", [&] { agents.askDays(clock.now(), 1); }},
        {"askPerson", [&] { agents.askPerson(QStringLiteral("Ann")); }},
        {"askLatest", [&] { agents.askLatest(Source::notes); }},
        {"askItem", [&] { agents.askItem(QStringLiteral("notes:n")); }},
    };
    for (const auto &[name, entry] : entries) {
        try {
            entry();
            // Reached only when an entry returns without throwing. The failure isn't fatal, so the
            // remaining entries are still tried.
            ADD_FAILURE() << name;
        } catch (const Refusal &refusal) {
            EXPECT_EQ(refusal.text(), QStringLiteral("Quillory is hidden right now.")) << name;
        }
    }
}

TEST_F(AgentDeskAskTest, FindAndLatestIgnoreAgentReachButNotConnections)
{
    // The older note is seeded first, so "new" before "old" in the result must come from the dates
    // and not from seeding order.
    seed({dated(Source::notes, QStringLiteral("old"), QStringLiteral("Tulip bulbs"), berlin(2026, 3, 1)),
          dated(Source::notes, QStringLiteral("new"), QStringLiteral("Tulip colours"), berlin(2026, 4, 1)),
          dated(Source::mail, QStringLiteral("m"), QStringLiteral("Tulip order"), berlin(2026, 4, 2))});
    AgentDesk &agents = open();
    agents.setReach(Reach::off, Source::notes);

    EXPECT_EQ(ids(agents.askLatest(Source::notes)), (QStringList{QStringLiteral("notes:new"), QStringLiteral("notes:old")}));
    // Without a source the search spans the connected apps: two notes and one mail make three,
    // though agents have no reach into notes.
    EXPECT_EQ(agents.askFind(QStringLiteral("tulip"), std::nullopt).size(), 3);
    EXPECT_EQ(ids(agents.askFind(QStringLiteral("tulip"), Source::mail)), QStringList{QStringLiteral("mail:m")});

    disconnect(Source::mail);
    // A disconnected app gives an empty list, not a Refusal as hiding does.
    EXPECT_TRUE(agents.askLatest(Source::mail).isEmpty());
    const QList<Item> found = agents.askFind(QStringLiteral("tulip"), std::nullopt);
    EXPECT_EQ(found.size(), 2);
    for (const Item &each : found)
        EXPECT_EQ(each.source, Source::notes);

    // A private mark counts from the next call on.
    markPrivate(QStringLiteral("notes:new"));
    EXPECT_EQ(ids(agents.askLatest(Source::notes)), QStringList{QStringLiteral("notes:old")});
    EXPECT_EQ(ids(agents.askFind(QStringLiteral("tulip"), Source::notes)), QStringList{QStringLiteral("notes:old")});
    EXPECT_TRUE(agents.log().isEmpty());
}

TEST_F(AgentDeskAskTest, LatestOfUndatedItemsGivesThemAllByTitle)
{
    // Seeded as Cherry, Apple, Banana with no dates to sort on, so the expected order shows the
    // fallback to title.
    seed({item(Source::stickies, QStringLiteral("c"), QStringLiteral("Cherry")), item(Source::stickies, QStringLiteral("a"), QStringLiteral("Apple")),
          item(Source::stickies, QStringLiteral("b"), QStringLiteral("Banana"))});
    AgentDesk &agents = open();
    EXPECT_EQ(ids(agents.askLatest(Source::stickies)),
              (QStringList{QStringLiteral("stickies:a"), QStringLiteral("stickies:b"), QStringLiteral("stickies:c")}));
}

TEST_F(AgentDeskAskTest, ItemGivesNoneForWhatIsPrivateLockedOrMissing)
{
    Item locked = item(Source::notes, QStringLiteral("locked"), QStringLiteral("Diary"));
    locked.kind = QStringLiteral("locked");
    // This mail is never marked private itself. It shares Eve's address, and the private mark on
    // her card below is what keeps it out.
    Item shared = item(Source::mail, QStringLiteral("m"), QStringLiteral("From Eve"));
    shared.handles = {QStringLiteral("eve@example.com")};
    seed({item(Source::notes, QStringLiteral("n"), QStringLiteral("Tulips")), item(Source::notes, QStringLiteral("secret"), QStringLiteral("Secret")),
          locked, shared, contact(QStringLiteral("eve"), QStringLiteral("Eve"), {QStringLiteral("eve@example.com")})});
    AgentDesk &agents = open();
    agents.setReach(Reach::off, Source::notes);
    markPrivate(QStringLiteral("notes:secret"));
    model->index().setPrivate(QStringLiteral("contacts:eve"), true);
    model->privacy().reloadPrivate();

    EXPECT_EQ(agents.askItem(QStringLiteral("notes:n"))->title, QStringLiteral("Tulips"));
    // Four separate reasons give the same empty answer: a private mark, a locked kind, an unknown
    // id and a private contact's handle.
    for (const QString &id : {QStringLiteral("notes:secret"), QStringLiteral("notes:locked"), QStringLiteral("notes:none"), QStringLiteral("mail:m")})
        EXPECT_FALSE(agents.askItem(id)) << id.toStdString();
    disconnect(Source::notes);
    EXPECT_FALSE(agents.askItem(QStringLiteral("notes:n")));
}

TEST_F(AgentDeskAskTest, DaysStartAtMidnightWithEventsBeforeReminders)
{
    // Milk at 8 is due before lunch at 12 yet is expected after it, so kind outranks time within a
    // day. "later" on 4 May falls just outside the three days asked for.
    seed({ModelFixture::reminder(QStringLiteral("milk"), berlin(2026, 5, 1, 8)), ModelFixture::event(QStringLiteral("lunch"), berlin(2026, 5, 1, 12)),
          ModelFixture::event(QStringLiteral("dinner"), berlin(2026, 5, 3, 19)), ModelFixture::reminder(QStringLiteral("bread"), berlin(2026, 5, 3, 9)),
          ModelFixture::event(QStringLiteral("later"), berlin(2026, 5, 4, 9))});
    AgentDesk &agents = open();
    agents.setReach(Reach::off, Source::calendar);

    // The start is 15:30, but lunch and milk from earlier that day still count because the range
    // begins at that day's midnight.
    const QList<AgentDesk::AskDay> days = agents.askDays(berlin(2026, 5, 1, 15, 30), 3);
    ASSERT_EQ(days.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(days.at(i).day, berlin(2026, 5, 1 + i));
    EXPECT_EQ(ids(days.at(0).items), (QStringList{QStringLiteral("calendar:lunch"), QStringLiteral("reminders:milk")}));
    // A day with nothing on it keeps its place in the list, so positions match dates.
    EXPECT_TRUE(days.at(1).items.isEmpty());
    EXPECT_EQ(ids(days.at(2).items), (QStringList{QStringLiteral("calendar:dinner"), QStringLiteral("reminders:bread")}));
    EXPECT_TRUE(agents.askDays(berlin(2026, 5, 1, 15, 30), 0).isEmpty());

    disconnect(Source::calendar);
    EXPECT_EQ(ids(agents.askDays(berlin(2026, 5, 3, 1), 1).first().items), QStringList{QStringLiteral("reminders:bread")});
}

TEST_F(AgentDeskAskTest, PersonPutsTheExactNameFirstWithFiveOthersAndEveryTiedItem)
{
    QList<Item> items;
    // All nine names contain "ann". With Ann as the exact match eight remain, and the limit of
    // five leaves out Hanna, Joanna and Leanne.
    for (const char *name : {"Anna Berg", "Hanna", "Joanna", "Ann", "Annabel", "Dianne", "Anne", "Leanne", "Ann-Marie"})
        items.append(contact(QString::fromLatin1(name).toLower(), QString::fromLatin1(name), {QString::fromLatin1(name).toLower() + QStringLiteral("@example.com")}));
    // Bob shares Ann's address but is a contact, so he must not add to the 40 items counted below.
    items.append(contact(QStringLiteral("bob"), QStringLiteral("Bob")));
    items.last().handles = {QStringLiteral("ann@example.com")};
    // Each mail is dated later than the one before, which makes m39 the newest and m0 the oldest.
    for (int i = 0; i < 40; ++i) {
        items.append(dated(Source::mail, QStringLiteral("m%1").arg(i), QStringLiteral("Mail %1").arg(i), berlin(2026, 4, 1).adding(i * 60)));
        items.last().handles = {QStringLiteral("ann@example.com")};
    }
    seed(items);
    AgentDesk &agents = open();
    agents.setReach(Reach::off, Source::contacts);

    const std::optional<AgentDesk::AskPerson> person = agents.askPerson(QStringLiteral("ANN"));
    ASSERT_TRUE(person);
    EXPECT_EQ(person->who.title, QStringLiteral("Ann"));
    EXPECT_EQ(ids(person->others), (QStringList{QStringLiteral("contacts:ann-marie"), QStringLiteral("contacts:anna berg"), QStringLiteral("contacts:annabel"),
                                               QStringLiteral("contacts:anne"), QStringLiteral("contacts:dianne")}));
    // The limit of five applies to other names only; shared items come back in full. Stopping here
    // on a wrong size also protects the first and last calls below.
    ASSERT_EQ(person->together.size(), 40);
    EXPECT_EQ(person->together.first().id, QStringLiteral("mail:m39"));
    EXPECT_EQ(person->together.last().id, QStringLiteral("mail:m0"));

    EXPECT_FALSE(agents.askPerson(QStringLiteral("Zed")));
    // The name goes as given, untrimmed.
    EXPECT_FALSE(agents.askPerson(QStringLiteral(" Ann ")));
    // The mails are still connected, but without contacts there is no card to match the name
    // against.
    disconnect(Source::contacts);
    EXPECT_FALSE(agents.askPerson(QStringLiteral("Ann")));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
