/*
 * Checks how phone numbers and mail addresses are replaced with names from contact cards. A book
 * built from the cards maps each handle to a full name; titles, transcript speakers and whole
 * items are then looked up in it. Handles without a card fall back to a readable phone form or
 * stay as they are. The tests share one book, built afresh by book() for each of them.
 */
#include "Model/Naming.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

Item card(const QString &id, const QString &name, const QStringList &handles)
{
    return Item{.id = "contacts:" + id, .source = Source::contacts, .title = name, .handles = handles};
}

// Ana and Ben have cards; Ben shares a number with a later card that must not win.
Naming::Book book()
{
    // Numbers are written in several styles on purpose: "+1 (555) 111-2222" must be found later as
    // "+15551112222", so the lookup cannot compare raw text.
    return Naming::book({
        card("1", "Ana Ruiz", {"+1 (555) 111-2222", "ana@example.com"}),
        card("2", "Ben Okafor", {"5553334444"}),
        card("3", "Someone Else", {"+1 555 333 4444"}),
        card("4", "", {"5559990000"}),
        card("5", "Cleo Park", {"+15556667777"}),
        card("6", "   ", {"+15558889999"}),
    });
}

} // namespace

TEST(NamingTest, BookKeepsTheFirstCardPerKey)
{
    const Naming::Book b = book();
    EXPECT_EQ(b.value("5553334444"), "Ben Okafor");
    EXPECT_EQ(b.value("ana@example.com"), "Ana Ruiz");
    // Card 4 has an empty title and so adds no key, unlike card 6, whose three spaces count as a
    // name.
    EXPECT_FALSE(b.contains("5559990000"));
}

TEST(NamingTest, Pretty)
{
    // Ten bare digits, or +1 and ten digits, get the bracketed form. "+4420794609" also has ten
    // digits, but its plus sign marks another country code, so it must stay unchanged; so must
    // eleven digits without a plus.
    const struct {
        QString handle, pretty;
    } cases[] = {
        {"+15551234567", "(555) 123-4567"},
        {"5551234567", "(555) 123-4567"},
        {"+442079460958", "+442079460958"},
        {"+4420794609", "+4420794609"},
        {"5551234", "5551234"},
        {"15551234567", "15551234567"},
        {"sam@example.com", "sam@example.com"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Naming::pretty(c.handle), c.pretty) << c.handle.toStdString();
}

TEST(NamingTest, Titles)
{
    const Naming::Book b = book();
    // Without the group flag the first handle alone gives the title, as a full name. A group of
    // one also gets the full name, while larger groups use first names. At most three are named
    // and the rest counted: five handles give three names "and 2 more".
    const struct {
        QStringList handles;
        bool group;
        QString title;
    } cases[] = {
        {{}, true, ""},
        {{"+15551112222"}, false, "Ana Ruiz"},
        {{"+15551112222", "5553334444"}, false, "Ana Ruiz"},
        {{"+15551112222"}, true, "Ana Ruiz"},
        {{"+15551112222", "+15550001111"}, true, "Ana and (555) 000-1111"},
        {{"ana@example.com", "5553334444", "+15556667777"}, true, "Ana, Ben and Cleo"},
        {{"ana@example.com", "5553334444", "+15556667777", "+449999999999"}, true, "Ana, Ben, Cleo and 1 more"},
        {{"a@x.com", "b@x.com", "c@x.com", "d@x.com", "e@x.com"}, true, "a@x.com, b@x.com, c@x.com and 2 more"},
        // A card whose name is only spaces keeps its stored name.
        {{"+15558889999", "+15551112222"}, true, "    and Ana"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Naming::title(c.handles, c.group, b), c.title) << c.handles.join(",").toStdString();
}

TEST(NamingTest, Speakers)
{
    const Naming::Book b = book();
    // Each line is split at its first colon, so "hello: again" survives whole. A prefix that is no
    // known handle, such as "Standup", stays, and mail addresses match by exact case, which leaves
    // the capitalised one alone.
    const QString transcript = "You: see you at 6\n"
                               "+15551112222: on my way\n"
                               "\n"
                               "5550001111: who is this?\n"
                               "Standup: 10:00\n"
                               "ANA@EXAMPLE.COM: hi\n"
                               "ana@example.com: hello: again\n"
                               "no colon here";
    const QString expected = "You: see you at 6\n"
                             "Ana: on my way\n"
                             "\n"
                             "(555) 000-1111: who is this?\n"
                             "Standup: 10:00\n"
                             "ANA@EXAMPLE.COM: hi\n"
                             "Ana: hello: again\n"
                             "no colon here";
    EXPECT_EQ(Naming::speakers(transcript, b), expected);
}

TEST(NamingTest, ApplyNamesOnlyMessagesAndCalls)
{
    const Naming::Book b = book();
    const Item group{.id = "messages:1", .source = Source::messages, .title = "", .snippet = "+15551112222: hi",
                     .handles = {"+15551112222", "5553334444"}, .body = "+15551112222: hi\n5553334444: yo",
                     .kind = "group"};
    Item titledGroup = group;
    titledGroup.title = "Book club";
    // A call gets a title from its handle, but its body keeps the raw number.
    const Item single{.id = "calls:1", .source = Source::calls, .snippet = "+15551112222: x",
                      .handles = {"+15551112222"}, .body = "+15551112222: x", .kind = "call"};
    // Given the kind "group" so that the source alone must keep it from being renamed.
    const Item mail{.id = "mail:1", .source = Source::mail, .snippet = "+15551112222: x",
                    .handles = {"+15551112222"}, .body = "+15551112222: x", .kind = "group"};

    const QList<Item> out = Naming::apply({group, titledGroup, single, mail}, b);
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].title, "Ana and Ben");
    EXPECT_EQ(out[0].body, "Ana: hi\nBen: yo");
    EXPECT_EQ(out[0].snippet, "Ana: hi");
    EXPECT_EQ(out[1].title, "Book club");
    EXPECT_EQ(out[1].body, "Ana: hi\nBen: yo");
    EXPECT_EQ(out[2].title, "Ana Ruiz");
    EXPECT_EQ(out[2].body, single.body);
    // Compares the whole item, so a change to any compared field would show.
    EXPECT_EQ(out[3], mail);
}
} // namespace QUILLORY_UNITY_ID
