/*
 * Checks how StreamRun::make cuts a flat list of entries into runs. Neighbouring items and closed
 * stacks share a card run, while an open stack becomes an opened run that absorbs its listed
 * members. The helpers build entries, shape() flattens the resulting runs into strings, and a
 * table compares those strings with the lead flag on and off.
 */
#include "Model/StreamRun.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

StreamEntry single(const QString &id)
{
    return StreamEntry::item(Item{.id = id, .source = Source::pages});
}

// A stack of `count` members; an open one is followed by its members as the grouping lists them.
QList<StreamEntry> stack(const QString &id, int count, bool open)
{
    ItemStack stack{.id = id, .source = Source::pages};
    for (int at = 0; at < count; ++at)
        stack.items.append(Item{.id = id + QStringLiteral("/") + QString::number(at), .source = Source::pages});
    QList<StreamEntry> entries{StreamEntry::stack(stack, open)};
    if (open) {
        for (const Item &item : stack.items)
            entries.append(StreamEntry::item(item));
    }
    return entries;
}

// Each run as its id, with a card run's cells in brackets.
QStringList shape(const QList<StreamRun> &runs)
{
    QStringList out;
    for (const StreamRun &run : runs) {
        // asCards() is read only once the opened case has been left, so each run is asked for the
        // form it holds.
        if (run.isOpened()) {
            out.append(run.id());
            continue;
        }
        QStringList cells;
        for (const StreamEntry &entry : run.asCards().entries)
            cells.append(entry.id());
        out.append(run.id() + QStringLiteral("[") + cells.join(QLatin1Char(',')) + QStringLiteral("]"));
    }
    return out;
}

struct Case {
    const char *name;
    QList<StreamEntry> entries;
    QStringList withLead;
    QStringList withoutLead;
};

} // namespace

TEST(StreamRunTest, Make)
{
    const QList<StreamEntry> a{single("a")}, b{single("b")};
    // The number in a card run's id equals the count of open stacks before it. Two adjacent open
    // stacks put b in run:2, and no empty run:1 stands between them. With lead, an empty run:0 is
    // still made when nothing precedes the first open stack.
    const QList<Case> cases{
        {"no entries", {}, {"run:0[]"}, {}},
        {"two items", a + b, {"run:0[a,b]"}, {"run:0[a,b]"}},
        {"an open stack first", stack("s", 3, true) + a, {"run:0[]", "s", "run:1[a]"}, {"s", "run:1[a]"}},
        {"a closed stack is one cell, its items not listed", a + stack("s", 3, false) + b, {"run:0[a,s,b]"}, {"run:0[a,s,b]"}},
        {"an open stack in the middle splits the runs", a + stack("s", 4, true) + b, {"run:0[a]", "s", "run:1[b]"},
         {"run:0[a]", "s", "run:1[b]"}},
        {"no run between adjacent open stacks", a + stack("s", 3, true) + stack("t", 5, true) + b,
         {"run:0[a]", "s", "t", "run:2[b]"}, {"run:0[a]", "s", "t", "run:2[b]"}},
        {"none after a last open stack", a + stack("s", 3, true), {"run:0[a]", "s"}, {"run:0[a]", "s"}},
        {"only open stacks", stack("s", 3, true) + stack("t", 3, true), {"run:0[]", "s", "t"}, {"s", "t"}},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(shape(StreamRun::make(test.entries, true)), test.withLead) << test.name << ", with lead";
        EXPECT_EQ(shape(StreamRun::make(test.entries, false)), test.withoutLead) << test.name << ", without lead";
    }
}

TEST(StreamRunTest, AnOpenedRunCarriesTheWholeStack)
{
    // The list holds four entries, the stack and its three members, yet one run comes out because
    // the members belong to it.
    const QList<StreamRun> runs = StreamRun::make(stack("s", 3, true), false);
    ASSERT_EQ(runs.size(), 1);
    ASSERT_TRUE(runs[0].isOpened());
    EXPECT_EQ(runs[0].asOpened().count(), 3);
    EXPECT_EQ(runs[0].asOpened().newest().id, QStringLiteral("s/0"));
}

} // namespace QUILLORY_UNITY_ID
