/*
 * Checks the functions that turn a list of items into a Plan: copying to Notes, adding to a
 * project, gathering, archiving and merging duplicates. Each of these tests makes items with small
 * helpers, calls a builder and reads back the plan's title, its steps and their texts. The plans
 * are built and inspected here, not carried out. The later tests cover the grouping and ordering
 * of duplicate notes, the normalising of text and the wording of counts.
 */
#include "Plans/Plans.h"

#include "Clock.h"
#include "Fixtures/ItemFactory.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace QUILLORY_UNITY_ID {

using ItemFactory::ids;

namespace {

// Takes the item by value, so the caller's item stays as it was. Leaving out the container clears
// it rather than keeping the factory's.
Item withKind(Item item, const QString &kind, const QString &container = QString())
{
    item.kind = kind;
    item.container = container;
    return item;
}

TEST(PlanBuilders, CopyToNotesTakesUnlockedStickiesAndTextFilesInTheirOrder)
{
    VirtualClock clock{Date{812345678.25}};
    ScopedClock scoped{clock};
    const QList<Item> items{
        withKind(ItemFactory::item(Source::stickies, "a", "Call back"), "sticky", "Stickies"),
        withKind(ItemFactory::item(Source::stickies, "b", "Secret"), "locked", "Stickies"),
        withKind(ItemFactory::item(Source::textedit, "c", "Packing list.txt"), "doc", "TextEdit in iCloud"),
        withKind(ItemFactory::item(Source::notes, "d", "A note"), "note", "Home"),
        withKind(ItemFactory::item(Source::textedit, "e", "offer.txt"), "doc"),
    };
    // Three of the five qualify: the locked sticky and the item that is already a note drop out,
    // and a, c and e keep their order.
    const Plan plan = Plans::copyToNotes(items, "From Stickies", "You");

    EXPECT_EQ(plan.title, QStringLiteral("Copy 3 into Notes \u25B8 From Stickies"));
    EXPECT_EQ(plan.by, QStringLiteral("You"));
    EXPECT_EQ(plan.created, clock.now());
    EXPECT_EQ(plan.state, PlanState::draft);
    EXPECT_FALSE(plan.ran);
    EXPECT_TRUE(QRegularExpression("^plan:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(plan.id).hasMatch())
        << plan.id.toStdString();
    // The same arguments give a new id on a second call, so an id identifies one built plan and
    // not its contents.
    EXPECT_NE(Plans::copyToNotes(items, "From Stickies", "You").id, plan.id);

    struct Expected {
        QString item;
        Source source;
        QString title;
        QString before;
        QString after;
    };
    const QList<Expected> expected{
        // A sticky's container is the app's own name: the app alone stands for where it is.
        {"stickies:a", Source::stickies, "Call back", "Stickies", "Notes \u25B8 From Stickies; the sticky stays"},
        {"textedit:c", Source::textedit, "Packing list.txt", "TextEdit \u25B8 TextEdit in iCloud",
         "Notes \u25B8 From Stickies; the file to Archive"},
        {"textedit:e", Source::textedit, "offer.txt", "TextEdit", "Notes \u25B8 From Stickies; the file to Archive"},
    };
    ASSERT_EQ(plan.steps.size(), expected.size());
    QSet<QString> stepIDs;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PlanStep &step = plan.steps[i];
        SCOPED_TRACE(step.item.toStdString());
        EXPECT_EQ(step.op, PlanOp::copyToNotes);
        EXPECT_EQ(step.item, expected[i].item);
        EXPECT_TRUE(step.others.isEmpty());
        EXPECT_EQ(step.source, expected[i].source);
        EXPECT_EQ(step.title, expected[i].title);
        EXPECT_EQ(step.before, expected[i].before);
        EXPECT_EQ(step.after, expected[i].after);
        EXPECT_EQ(step.target, QStringLiteral("From Stickies"));
        EXPECT_EQ(step.state, StepState::waiting);
        EXPECT_TRUE(step.why.isEmpty() && step.made.isEmpty() && step.from.isEmpty() && step.prior.isEmpty());
        stepIDs.insert(step.id);
    }
    // A set drops repeats, so its size matches the number of steps only if no two steps share an
    // id.
    EXPECT_EQ(stepIDs.size(), expected.size());
}

TEST(PlanBuilders, CopyToNotesWithNothingToCopyIsAPlanWithoutSteps)
{
    // Two inputs lead to the same result: no items, and items that are all refused, one for being
    // locked and one for being a note already. Both still give a plan with a title that counts 0.
    for (const QList<Item> &items : {QList<Item>{}, QList<Item>{withKind(ItemFactory::item(Source::stickies, "x", "Locked"), "locked"),
                                                               ItemFactory::item(Source::notes, "y", "Note")}}) {
        const Plan plan = Plans::copyToNotes(items, "Inbox", "Agent");
        EXPECT_EQ(plan.title, QStringLiteral("Copy 0 into Notes \u25B8 Inbox"));
        EXPECT_EQ(plan.by, QStringLiteral("Agent"));
        EXPECT_TRUE(plan.steps.isEmpty());
    }
}

Item placed(Source source, const QString &key, const QString &title, const QString &container, bool done = false)
{
    Item item = ItemFactory::item(source, key, title);
    item.container = container;
    item.done = done;
    return item;
}

// Without a date the item's modified field is left untouched, which the ordering test for undated
// notes relies on.
Item note(const QString &key, const QString &title, std::optional<double> modified, const QString &folder = "Home")
{
    Item item = withKind(ItemFactory::item(Source::notes, key, title), "note", folder);
    if (modified)
        item.modified = Date{*modified};
    return item;
}

QStringList stepItems(const Plan &plan)
{
    QStringList out;
    for (const PlanStep &step : plan.steps)
        out.append(step.item);
    return out;
}

TEST(PlanBuilders, AddToProjectTakesEveryItemAndNamesTheProject)
{
    VirtualClock clock{Date{800000000}};
    ScopedClock scoped{clock};
    const Project project{"project:P1", "Trip", Date{1}, 0};
    const QList<Item> items{
        placed(Source::notes, "a", "Passport", "Travel"),
        placed(Source::safari, "b", "Hotel", ""),
        // Already a member: the builder does not look, the caller filters.
        placed(Source::reminders, "c", "Book train", "Errands"),
    };
    const Plan plan = Plans::addToProject(items, project, "Helper");
    EXPECT_EQ(plan.title, QStringLiteral("Add 3 to Trip"));
    EXPECT_EQ(plan.by, QStringLiteral("Helper"));
    EXPECT_EQ(plan.created, clock.now());
    ASSERT_EQ(plan.steps.size(), 3);
    // The empty container of the Safari item makes the app's name stand in; the other two show
    // their container alone, without the app in front.
    const QStringList befores{"Travel", "Safari", "Errands"};
    for (qsizetype i = 0; i < 3; ++i) {
        const PlanStep &step = plan.steps[i];
        EXPECT_EQ(step.op, PlanOp::addToProject);
        EXPECT_EQ(step.item, items[i].id);
        EXPECT_EQ(step.source, items[i].source);
        EXPECT_EQ(step.title, items[i].title);
        EXPECT_EQ(step.before, befores[i]);
        EXPECT_EQ(step.after, QStringLiteral("Trip"));
        EXPECT_EQ(step.target, QStringLiteral("project:P1"));
    }
}

TEST(PlanBuilders, GatherBuildersLeaveOutWhatIsAlreadyThereOrLocked)
{
    const QList<Item> notes{
        note("a", "Ideas", 1, "Inbox"),
        note("b", "In place", 2, "Work"),
        withKind(ItemFactory::item(Source::notes, "c", "Diary"), "locked", "Inbox"),
        placed(Source::reminders, "d", "Not a note", "Inbox"),
    };
    // Only a is left: b is in Work already, c is locked and d is a reminder, even though it too
    // sits in Inbox.
    const Plan one = Plans::gather(notes, "Work", "You");
    EXPECT_EQ(one.title, QStringLiteral("Gather 1 note into Work"));
    ASSERT_EQ(stepItems(one), QStringList{"notes:a"});
    EXPECT_EQ(one.steps[0].op, PlanOp::moveToFolder);
    EXPECT_EQ(one.steps[0].source, Source::notes);
    EXPECT_EQ(one.steps[0].before, QStringLiteral("Notes \u25B8 Inbox"));
    EXPECT_EQ(one.steps[0].after, QStringLiteral("Notes \u25B8 Work"));
    EXPECT_EQ(one.steps[0].target, QStringLiteral("Work"));
    // With another target b is no longer in place, so a and b both count and the noun turns
    // plural.
    EXPECT_EQ(Plans::gather(notes, "Elsewhere", "You").title, QStringLiteral("Gather 2 notes into Elsewhere"));

    const QList<Item> reminders{
        placed(Source::reminders, "a", "Milk", "Shopping"),
        placed(Source::reminders, "b", "Old", "Archive"),
        placed(Source::reminders, "c", "Bread", "Groceries"),
        withKind(placed(Source::reminders, "d", "Hidden", "Shopping"), "locked"),
        placed(Source::reminders, "e", "Eggs", "Work"),
        note("f", "Not a reminder", 1, "Shopping"),
    };
    // Here a and e move. Besides c, which is in Groceries already, the locked d and the note f,
    // the archived b is left out as well.
    const Plan gathered = Plans::gatherReminders(reminders, "Groceries", "You");
    EXPECT_EQ(gathered.title, QStringLiteral("Gather 2 reminders into Groceries"));
    ASSERT_EQ(stepItems(gathered), (QStringList{"reminders:a", "reminders:e"}));
    EXPECT_EQ(gathered.steps[1].op, PlanOp::moveToList);
    EXPECT_EQ(gathered.steps[1].source, Source::reminders);
    EXPECT_EQ(gathered.steps[1].before, QStringLiteral("Reminders \u25B8 Work"));
    EXPECT_EQ(gathered.steps[1].after, QStringLiteral("Reminders \u25B8 Groceries"));
    EXPECT_EQ(gathered.steps[1].target, QStringLiteral("Groceries"));
    // For Shopping the choice shifts: a is there already and c now qualifies, so c and e make the
    // 2.
    EXPECT_EQ(Plans::gatherReminders(reminders, "Shopping", "You").title, QStringLiteral("Gather 2 reminders into Shopping"));
}

TEST(PlanBuilders, ArchiveFinishedTakesDoneRemindersOutsideTheArchive)
{
    const QList<Item> items{
        placed(Source::reminders, "a", "Open", "Home"),
        placed(Source::reminders, "b", "Paid rent", "Home", true),
        placed(Source::reminders, "c", "Archived", "Archive", true),
        // Locking is not looked at here.
        withKind(placed(Source::reminders, "d", "Private", "Work", true), "locked"),
    };
    // Taken are b and d, both done and outside Archive; a is still open and c is archived already.
    const Plan plan = Plans::archiveFinished(items, "You");
    EXPECT_EQ(plan.title, QStringLiteral("Archive 2 finished reminders"));
    ASSERT_EQ(stepItems(plan), (QStringList{"reminders:b", "reminders:d"}));
    const PlanStep &step = plan.steps[0];
    EXPECT_EQ(step.op, PlanOp::archive);
    EXPECT_EQ(step.before, QStringLiteral("Reminders \u25B8 Home"));
    EXPECT_EQ(step.after, QStringLiteral("Reminders \u25B8 Archive"));
    EXPECT_EQ(step.target, QStringLiteral("Archive"));
    EXPECT_EQ(Plans::archiveFinished(items.mid(0, 2), "You").title, QStringLiteral("Archive 1 finished reminder"));
}

TEST(PlanBuilders, MergeDuplicatesKeepsTheNewestNoteOfEachGroup)
{
    const QList<Item> items{
        note("one", "Groceries", 1, "Home"),
        note("three", "  groceries ", 3, "Kitchen"),
        note("two", "GROCERIES", 2, "Home"),
        note("single", "Alone", 5),
    };
    // The titles differ only in case and outer spaces, so one, two and three form a group, while
    // Alone has no partner. Dates 3, 2 and 1 make three the kept note, and the others follow from
    // newer to older.
    const Plan plan = Plans::mergeDuplicates(items, "You");
    EXPECT_EQ(plan.title, QStringLiteral("Merge 1 set of duplicate notes"));
    ASSERT_EQ(plan.steps.size(), 1);
    const PlanStep &step = plan.steps[0];
    EXPECT_EQ(step.op, PlanOp::merge);
    EXPECT_EQ(step.item, QStringLiteral("notes:three"));
    EXPECT_EQ(step.others, (QStringList{"notes:two", "notes:one"}));
    EXPECT_EQ(step.source, Source::notes);
    // The title is taken from the kept note as it was written, spaces included, not in the form
    // used for comparing.
    EXPECT_EQ(step.title, QStringLiteral("  groceries "));
    EXPECT_EQ(step.before, QStringLiteral("3 notes called \u201C  groceries \u201D"));
    EXPECT_EQ(step.after, QStringLiteral("One note in Kitchen; 2 to Archive"));
    EXPECT_EQ(step.target, QStringLiteral("Archive"));

    const Plan two = Plans::mergeDuplicates(items + QList<Item>{note("x", "Alone", 1)}, "You");
    EXPECT_EQ(two.title, QStringLiteral("Merge 2 sets of duplicate notes"));
    EXPECT_EQ(Plans::mergeDuplicates({}, "You").title, QStringLiteral("Merge 0 sets of duplicate notes"));
}

TEST(PlanBuilders, DuplicatesGroupOnlyTitledUnlockedNotes)
{
    const QList<Item> items{
        note("e1", "", 1),
        note("e2", "", 2),
        withKind(note("l", "Plans", 9), "locked"),
        note("p", "Plans", 1),
        note("s1", " ", 1),
        note("s2", "\u00A0", 2),
    };
    // A plain space and a no-break space count as the same title, so s1 and s2 pair up, newer
    // first. The empty titles of e1 and e2 form no group.
    const QList<QList<Item>> groups = Plans::duplicates(items);
    // A title of spaces is not empty; the locked note's "Plans" leaves "Plans" a group of one.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(ids(groups[0]), (QStringList{"notes:s2", "notes:s1"}));
}

TEST(PlanBuilders, DuplicatesPutUndatedNotesLastInInputOrder)
{
    // Within a group newer notes come first and undated ones last. Notes that tie, by equal dates
    // or by having none, keep their input order, so the sort has to be stable: in the last case c
    // with date 5 leads, then b and a as given.
    const struct {
        const char *name;
        QList<Item> items;
        QStringList order;
    } cases[] = {
        {"one undated", {note("u", "T", std::nullopt), note("old", "T", 1), note("new", "T", 2)}, {"notes:new", "notes:old", "notes:u"}},
        {"all undated", {note("b", "T", std::nullopt), note("a", "T", std::nullopt), note("c", "T", std::nullopt)},
         {"notes:b", "notes:a", "notes:c"}},
        {"equal dates", {note("b", "T", 4), note("a", "T", 4), note("c", "T", 5)}, {"notes:c", "notes:b", "notes:a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QList<Item>> groups = Plans::duplicates(c.items);
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(ids(groups[0]), c.order);
    }
}

TEST(PlanBuilders, DuplicateGroupsOrderAsTheFileManagerOrdersNames)
{
    const QList<Item> items{
        note("n10a", "Note 10", 1), note("n10b", "note 10", 2),
        note("zb", "zebra", 1),     note("za", "Zebra", 2),
        note("n2a", "Note 2", 1),   note("n2b", "Note 2", 2),
        note("ab", "apple", 1),     note("aa", "Apple", 2),
    };
    // Each group is represented by its first note, the one dated 2, so the spellings come from aa,
    // n2b, n10b and za.
    QStringList firsts;
    for (const QList<Item> &group : Plans::duplicates(items))
        firsts.append(group.first().title);
    // Case is ignored and digits compare as numbers. By character codes Note 10 would come before
    // Note 2, and Zebra before note 10.
    EXPECT_EQ(firsts, (QStringList{"Apple", "Note 2", "note 10", "Zebra"}));
}

TEST(PlanBuilders, NormalizedKeepsWordsCaseAndPunctuation)
{
    // A run of white space or line breaks becomes one space, and the ends are trimmed. In the
    // second row CR LF yields a single space, as do the Unicode separators. Case, repeated words
    // and markup stay.
    const struct {
        QString text;
        QString normal;
    } cases[] = {
        {"  Dear\u00A0friend,\n\nsee you\tsoon.  ", "Dear friend, see you soon."},
        {"a\r\nb\u2028c\u2029d\u0085e\u3000f", "a b c d e f"},
        // Composed and decomposed forms of "é" normalise alike.
        {"Cafe\u0301", "Caf\u00E9"},
        {"Word word WORD", "Word word WORD"},
        {"<b>x</b>", "<b>x</b>"},
        {" \n\u00A0 ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plans::normalized(c.text), c.normal) << c.text.toStdString();
}

TEST(PlanBuilders, CountWritesTheNounForTheNumber)
{
    // Only 1 takes the singular, so 0 is plural, and 1234 is written without a thousands
    // separator.
    EXPECT_EQ(Plans::count(0, "note", "notes"), QStringLiteral("0 notes"));
    EXPECT_EQ(Plans::count(1, "note", "notes"), QStringLiteral("1 note"));
    EXPECT_EQ(Plans::count(1234, "set", "sets"), QStringLiteral("1234 sets"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
