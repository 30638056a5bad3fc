/*
 * Checks which date Item::when picks and that equality and qHash take account of the fields. The
 * full() sample gives the fields definite values; the tests then change one field at a time and
 * expect both the comparison and the hash to notice.
 */
#include "Model/Item.h"

#include <gtest/gtest.h>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

// Designated initialisers must follow the order in which Item declares its fields, so a new field
// has to go in at its own place. Each call builds a new item, which lets a test compare two made
// separately.
Item full()
{
    return Item{
        .id = "calendar:E1",
        .source = Source::calendar,
        .title = "Dentist",
        .snippet = "Check-up",
        .container = "Home",
        .colorHex = "#FF0000",
        .start = Date{1000},
        .end = Date{2000},
        .allDay = false,
        .due = Date{3000},
        .dueIsDateOnly = false,
        .done = false,
        .handles = {"a@example.com"},
        .url = "https://example.com",
        .modified = Date{500},
        .body = "Bring the card",
        .kind = "event",
        .unread = false,
        .files = {Attached("a.pdf", std::nullopt, "com.adobe.pdf")},
    };
}

} // namespace

TEST(ItemTest, WhenPrefersModifiedThenStartThenDue)
{
    // With all three dates set, modified wins; with none set, the result is empty, not some
    // default date.
    const struct {
        std::optional<Date> modified, start, due, when;
    } cases[] = {
        {std::nullopt, std::nullopt, Date{3}, Date{3}},
        {std::nullopt, Date{2}, Date{3}, Date{2}},
        {Date{1}, Date{2}, Date{3}, Date{1}},
        {Date{1}, std::nullopt, std::nullopt, Date{1}},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        Item item{.id = "notes:1", .source = Source::notes};
        item.modified = c.modified;
        item.start = c.start;
        item.due = c.due;
        EXPECT_EQ(item.when(), c.when);
    }
}

TEST(ItemTest, EveryFieldTakesPartInEqualityAndHash)
{
    const Item base = full();
    // Each change must give a value other than the one in full(), or the inequality checks below
    // fail for a field that is handled correctly. For instance, due goes from 3000 to 0 and unread
    // from false to true.
    const std::function<void(Item &)> changes[] = {
        [](Item &i) { i.id = "calendar:E2"; },
        [](Item &i) { i.source = Source::reminders; },
        [](Item &i) { i.title = "Doctor"; },
        [](Item &i) { i.snippet.clear(); },
        [](Item &i) { i.container = "Work"; },
        [](Item &i) { i.colorHex.reset(); },
        [](Item &i) { i.start = Date{1001}; },
        [](Item &i) { i.end.reset(); },
        [](Item &i) { i.allDay = true; },
        [](Item &i) { i.due = Date{0}; },
        [](Item &i) { i.dueIsDateOnly = true; },
        [](Item &i) { i.done = true; },
        [](Item &i) { i.handles.append("b@example.com"); },
        [](Item &i) { i.url = "https://example.org"; },
        [](Item &i) { i.modified.reset(); },
        [](Item &i) { i.body = "x"; },
        [](Item &i) { i.kind = "task"; },
        [](Item &i) { i.unread = true; },
        [](Item &i) { i.files.clear(); },
    };
    // Nothing here notices a new field of Item by itself: it needs a value in full(), a change in
    // the table and a higher count.
    ASSERT_EQ(std::size(changes), 19u);
    for (std::size_t n = 0; n < std::size(changes); ++n) {
        // A new copy each round keeps the changes from adding up, so a failure points to the one
        // field with that number.
        Item other = base;
        changes[n](other);
        EXPECT_NE(other, base) << "field " << n;
        EXPECT_NE(qHash(other, 3), qHash(base, 3)) << "field " << n;
    }
    EXPECT_EQ(full(), base);
    EXPECT_EQ(qHash(full(), 3), qHash(base, 3));
}

TEST(ItemTest, HashSeparatesAbsentFromEmptyAndOrderOfFields)
{
    // A present but empty colour differs from none; moving text between neighbouring fields
    // changes the hash, because fields are fed in order.
    Item a{.id = "notes:1", .source = Source::notes};
    Item b = a;
    b.colorHex = QString();
    EXPECT_NE(qHash(a, 0), qHash(b, 0));

    Item c = a, d = a;
    c.title = "x";
    d.snippet = "x";
    EXPECT_NE(qHash(c, 0), qHash(d, 0));

    Item e = a, f = a;
    // Both lists join to "abc", so the hash must also reflect where one handle ends and the next
    // begins.
    e.handles = {"ab", "c"};
    f.handles = {"a", "bc"};
    EXPECT_NE(e, f);
    EXPECT_NE(qHash(e, 0), qHash(f, 0));
}
} // namespace QUILLORY_UNITY_ID
