/*
 * Checks how items of one source and one day fold into a stack. Stacks::key() gives an item its
 * stack key, or none if it may not stack; Stacks::group() gathers items with equal keys and turns
 * three or more into one entry, standing where the first of them stood. The time zone passed in
 * decides where a day ends, and the set of open keys decides whether the members are listed after
 * their stack. Most tests compare the resulting entries through ids().
 */
#include "Model/Stacks.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const QTimeZone utc = QTimeZone::utc();

// Noon by default, so small shifts such as adding(-120) stay on the same day.
Date at(int year, int month, int day, int hour = 12, const QTimeZone &zone = utc)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), zone));
}

Item doc(const QString &id, Source source, Date modified, const QString &container = {})
{
    return Item{.id = id, .source = source, .container = container, .modified = modified};
}

QStringList ids(const QList<StreamEntry> &entries)
{
    QStringList out;
    // Marks a stack as "open " or "stack " before its id, so one text comparison covers kind,
    // state and order; plain items show their bare id.
    for (const StreamEntry &entry : entries)
        out.append((entry.isStack() ? (entry.asStack().open ? "open " : "stack ") : "") + entry.id());
    return out;
}

} // namespace

TEST(StacksTest, Key)
{
    const Date day = at(2025, 3, 1);
    // The key is made of source, place and day. Pages has no place, which leaves the two colons
    // side by side.
    EXPECT_EQ(Stacks::key(doc("pages:1", Source::pages, day), utc), "stack:pages::2025-03-01");
    EXPECT_EQ(Stacks::key(doc("notes:1", Source::notes, day, "Recipes"), utc), "stack:notes:Recipes:2025-03-01");
    // A container set on a Word item does not reach the key, whereas for notes it separates one
    // folder from another.
    EXPECT_EQ(Stacks::key(doc("word:1", Source::word, day, "ignored"), utc), "stack:word::2025-03-01");
    // No key means the item never stacks, either because of its source or, as in the next case,
    // because it has no date.
    EXPECT_EQ(Stacks::key(doc("messages:1", Source::messages, day), utc), std::nullopt);
    EXPECT_EQ(Stacks::key(Item{.id = "pages:2", .source = Source::pages}, utc), std::nullopt);
    // With no modified date, the due date supplies the day.
    const Item byDue{.id = "pages:3", .source = Source::pages, .due = at(2025, 12, 31)};
    EXPECT_EQ(Stacks::key(byDue, utc), "stack:pages::2025-12-31");
}

TEST(StacksTest, ThreeOfOneDayFoldIntoOneStackWhereTheFirstStood)
{
    const Date day = at(2025, 3, 1);
    // Stands between the pages items, to show that folding gathers members that are not
    // neighbours.
    const Item other = doc("notes:9", Source::notes, at(2025, 3, 2), "A");
    const QList<Item> items{
        doc("pages:1", Source::pages, day), other, doc("pages:2", Source::pages, day.adding(-60)),
        doc("pages:3", Source::pages, day.adding(-120)),
    };
    const QList<StreamEntry> closed = Stacks::group(items, utc, {});
    EXPECT_EQ(ids(closed), (QStringList{"stack stack:pages::2025-03-01", "notes:9"}));
    const ItemStack &stack = closed[0].asStack().stack;
    EXPECT_EQ(stack.label(), "3 Pages documents");
    EXPECT_EQ(stack.count(), 3);
    // The first member counts as newest here; the items were given newest first and keep that
    // order in the stack.
    EXPECT_EQ(stack.newest().id, "pages:1");
    EXPECT_EQ(stack.place, "");
    EXPECT_EQ(stack.items, (QList<Item>{items[0], items[2], items[3]}));

    // The caller names open stacks by key. The stack entry stays and its members follow it, so
    // pages:2 and pages:3 move ahead of notes:9.
    const QList<StreamEntry> open = Stacks::group(items, utc, {"stack:pages::2025-03-01"});
    EXPECT_EQ(ids(open),
              (QStringList{"open stack:pages::2025-03-01", "pages:1", "pages:2", "pages:3", "notes:9"}));

    // Two are no stack.
    EXPECT_EQ(ids(Stacks::group(items.mid(0, 3), utc, {})), (QStringList{"pages:1", "notes:9", "pages:2"}));
}

TEST(StacksTest, WhatNeverStacks)
{
    const Date day = at(2025, 3, 1);
    QList<Item> messages;
    // Ten of one day are far above the threshold of three, so the source alone must be what stops
    // them.
    for (int i = 0; i < 10; ++i)
        messages.append(doc(QString("messages:%1").arg(i), Source::messages, day));
    EXPECT_EQ(Stacks::group(messages, utc, {}).size(), 10);

    // Two folders of one day: no stack; three in one folder: a stack named after it.
    const QList<Item> split{doc("notes:1", Source::notes, day, "A"), doc("notes:2", Source::notes, day, "A"),
                            doc("notes:3", Source::notes, day, "B")};
    EXPECT_EQ(ids(Stacks::group(split, utc, {})), (QStringList{"notes:1", "notes:2", "notes:3"}));
    QList<Item> oneFolder = split;
    // Moving the third note to folder A gives all three the same key, and the folder name then
    // appears in the label.
    oneFolder[2].container = "A";
    const QList<StreamEntry> folded = Stacks::group(oneFolder, utc, {});
    ASSERT_EQ(folded.size(), 1);
    EXPECT_EQ(folded[0].asStack().stack.label(), "3 notes in A");
    EXPECT_EQ(folded[0].asStack().stack.place, "A");

    // Without a date there is no key, and items lacking a key must not be lumped together as if
    // they shared one.
    const QList<Item> undated{Item{.id = "pages:1", .source = Source::pages},
                              Item{.id = "pages:2", .source = Source::pages},
                              Item{.id = "pages:3", .source = Source::pages}};
    EXPECT_EQ(Stacks::group(undated, utc, {}).size(), 3);
}

TEST(StacksTest, TheCalendarDecidesTheDay)
{
    // 20:00, 21:00 and 23:30 in New York on 1 March are 1 and 2 March in UTC.
    const QTimeZone newYork("America/New_York");
    // Needs time zone data on the machine; an invalid zone would make the results below
    // meaningless.
    ASSERT_TRUE(newYork.isValid());
    const QList<Item> items{
        doc("dropbox:1", Source::dropbox, Date::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(23, 30), newYork))),
        doc("dropbox:2", Source::dropbox, Date::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(21, 0), newYork))),
        doc("dropbox:3", Source::dropbox, Date::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(18, 0), newYork))),
    };
    const QList<StreamEntry> local = Stacks::group(items, newYork, {});
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(local[0].id(), "stack:dropbox::2025-03-01");
    EXPECT_EQ(local[0].asStack().stack.label(), "3 files in Dropbox");
    // New York is five hours behind UTC on this date: 23:30 and 21:00 fall on 2 March in UTC,
    // while 18:00 is 23:00 on 1 March. That makes two and one, so neither day reaches three.
    EXPECT_EQ(Stacks::group(items, utc, {}).size(), 3);
}

TEST(StacksTest, DaysStackApartAndLabelsFollowTheSource)
{
    QList<Item> items;
    // The list size at the time of adding serves as the id, giving icloud:0 to icloud:6. The last
    // one is alone on 3 March and stays a plain item.
    for (int day : {1, 1, 1, 2, 2, 2, 3})
        items.append(doc(QString("icloud:%1").arg(items.size()), Source::icloud, at(2025, 3, day)));
    EXPECT_EQ(ids(Stacks::group(items, utc, {})),
              (QStringList{"stack stack:icloud::2025-03-01", "stack stack:icloud::2025-03-02", "icloud:6"}));

    const struct {
        Source source;
        QString place;
        QString label;
    } labels[] = {
        {Source::finder, "", "4 files in Finder"},
        {Source::googledrive, "", "4 files in Google Drive"},
        {Source::notes, "", "4 notes"},
        {Source::word, "", "4 Word documents"},
        {Source::preview, "", "4 Preview documents"},
    };
    for (const auto &c : labels) {
        const Item one = doc("x", c.source, at(2025, 3, 1));
        // Built directly, without group(), because the label depends on just the source, the place
        // and the number of items. The same item four times is enough.
        EXPECT_EQ((ItemStack{"k", c.source, c.place, {one, one, one, one}}.label()), c.label);
    }
}

TEST(StacksTest, EntriesCompareByCaseAndPayload)
{
    const Item item = doc("pages:1", Source::pages, at(2025, 3, 1));
    // A stack of one is fine here, as the minimum of three is applied by group() and not by the
    // type.
    const ItemStack stack{"stack:pages::2025-03-01", Source::pages, "", {item}};
    EXPECT_EQ(StreamEntry::item(item).id(), "pages:1");
    EXPECT_EQ(StreamEntry::stack(stack, false).id(), "stack:pages::2025-03-01");
    // Opening a stack keeps its id but must make the entry unequal, so that comparing two lists
    // reveals the change.
    EXPECT_NE(StreamEntry::stack(stack, false), StreamEntry::stack(stack, true));
    // Different values may share a hash in principle. The fixed seed 0 keeps the outcome the same
    // from run to run.
    EXPECT_NE(qHash(StreamEntry::stack(stack, false), 0), qHash(StreamEntry::stack(stack, true), 0));
    EXPECT_EQ(qHash(StreamEntry::item(item), 0), qHash(StreamEntry::item(item), 0));
    EXPECT_NE(qHash(StreamEntry::item(item), 0), qHash(StreamEntry::stack(stack, false), 0));
}
} // namespace QUILLORY_UNITY_ID
