/*
 * Checks what an AgentGuard lets an agent see and add to. The guard is built from four things: the
 * reach per app, the connected apps, the ids of private items and the handles of private people.
 * Access to an app needs the first two together; an item must also pass the other two and not be
 * locked. Tables of cases run against one guard, and filter() is held to the same answers as
 * shows().
 */
#include "Agent/AgentGuard.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

Item item(QString id, Source source, QStringList handles = {}, QString kind = QString())
{
    Item made;
    made.id = std::move(id);
    made.source = source;
    made.handles = std::move(handles);
    made.kind = std::move(kind);
    return made;
}

} // namespace

TEST(AgentGuard, ReadAndWriteNeedAConnectedAppWithEnoughReach)
{
    // Mail is connected with reach off, messages is connected with no reach given, and calendar
    // has reach without a connection: three ways to end with no access.
    const AgentGuard guard({{Source::reminders, Reach::write},
                            {Source::contacts, Reach::write},
                            {Source::notes, Reach::read},
                            {Source::mail, Reach::off},
                            {Source::calendar, Reach::write}},
                           {Source::reminders, Source::contacts, Source::notes, Source::mail, Source::messages},
                           {}, {});
    struct Case {
        Source app;
        bool read;
        bool write;
    };
    const QList<Case> cases{
        {Source::reminders, true, true},
        {Source::contacts, true, false}, // agents never add to Contacts
        {Source::notes, true, false},
        {Source::mail, false, false},
        {Source::messages, false, false}, // connected but absent from reach
        {Source::calendar, false, false}, // write reach but not connected
    };
    for (const Case &c : cases) {
        EXPECT_EQ(guard.canRead(c.app), c.read) << qPrintable(rawValue(c.app));
        EXPECT_EQ(guard.canWrite(c.app), c.write) << qPrintable(rawValue(c.app));
    }
}

TEST(AgentGuard, HidesLockedPrivateAndPrivatePeoplesItems)
{
    // Handles match by key, not by text: an address ignores case, a number counts by its last ten
    // digits. So "+1 (555) 123-4567" gives 5551234567 and is hidden, while "555-1234" gives
    // 5551234 and is shown.
    const AgentGuard guard({{Source::messages, Reach::read}, {Source::notes, Reach::write}, {Source::mail, Reach::read}},
                           {Source::messages, Source::notes, Source::mail}, {"notes:secret"},
                           {"Ann@Example.com", "5551234567", "no digits here"});
    struct Case {
        Item item;
        bool shown;
    };
    const QList<Case> cases{
        {item("notes:plain", Source::notes), true},
        {item("notes:locked", Source::notes, {}, "locked"), false},
        {item("notes:secret", Source::notes), false},
        {item("mail:1", Source::mail, {"ann@example.com"}), false},
        {item("mail:2", Source::mail, {"ANN@EXAMPLE.COM"}), false},
        {item("mail:3", Source::mail, {" ann@example.com"}), true}, // an address is not trimmed
        {item("messages:1", Source::messages, {"+1 (555) 123-4567"}), false},
        {item("messages:2", Source::messages, {"Bob", "555-1234"}), true},
        {item("messages:3", Source::messages, {"Just a name"}), true},
        {item("calendar:1", Source::calendar), false}, // not readable
    };
    for (const Case &c : cases)
        EXPECT_EQ(guard.shows(c.item), c.shown) << qPrintable(c.item.id);

    QList<Item> all;
    QList<Item> kept;
    for (const Case &c : cases) {
        all.append(c.item);
        if (c.shown)
            kept.append(c.item);
    }
    // Order matters in this comparison: filter must keep the items in the order they came.
    EXPECT_EQ(guard.filter(all), kept);
    EXPECT_TRUE(guard.filter({}).isEmpty());
}

TEST(AgentGuard, PrivateKeysFollowThePrivateHandles)
{
    // +44 20 7946 0958 has twelve digits and keeps the last ten, 2079460958; a handle with neither
    // an address nor digits yields no key.
    AgentGuard guard({}, {}, {}, {"Ann@Example.com", "+44 20 7946 0958", "name only"});
    EXPECT_EQ(guard.privateKeys(), (QSet<QString>{"ann@example.com", "2079460958"}));
    // Setting handles replaces the earlier ones. A short number keeps its digits whole, leading
    // zero included.
    guard.setPrivateHandles({"0171"});
    EXPECT_EQ(guard.privateKeys(), QSet<QString>{"0171"});
    guard.setPrivateHandles({});
    EXPECT_TRUE(guard.privateKeys().isEmpty());

    // Items with handles that have no key stay visible when nobody is private.
    AgentGuard open({{Source::calls, Reach::read}}, {Source::calls}, {}, {});
    EXPECT_TRUE(open.shows(item("calls:1", Source::calls, {"", "unknown"})));
}
} // namespace QUILLORY_UNITY_ID
