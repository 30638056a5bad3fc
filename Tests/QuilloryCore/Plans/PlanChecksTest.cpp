/*
 * Checks the functions that judge a plan and those that prepare or compare note text.
 * Plans::runaway answers a reason when a plan changes too much, by total or by share of an app's
 * items; runsOnItsOwn also refuses a runaway share and adds a stricter size limit. The plans are
 * made from uniform steps, as the cases vary only in operation, source and number. The remaining
 * tests cover finding copied text, building HTML blocks and spotting rich notes.
 */
#include "Plans/Plans.h"

#include "Fixtures/ItemFactory.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

PlanStep step(PlanOp op, Source source, qsizetype others = 0)
{
    QStringList ids;
    for (qsizetype i = 0; i < others; ++i)
        ids.append(QStringLiteral("other:%1").arg(i));
    return PlanStep::make(op, "item", ids, source, "Title", "Before", "After", "Target");
}

Plan planOf(const QList<PlanStep> &steps)
{
    return Plan::make("plan:test", "Test", "You", Date{0}, steps);
}

Plan repeated(PlanOp op, Source source, int times)
{
    return planOf(QList<PlanStep>(times, step(op, source)));
}

TEST(PlanChecks, RunawayTotalRule)
{
    EXPECT_EQ(Plans::runaway(repeated(PlanOp::copyToNotes, Source::stickies, 201), {}),
              std::optional<QString>("It changes 201 items, more than 200."));
    EXPECT_EQ(Plans::runaway(repeated(PlanOp::copyToNotes, Source::stickies, 200), {}), std::nullopt);
    // Counts play no part once the total is over.
    EXPECT_EQ(Plans::runaway(repeated(PlanOp::moveToFolder, Source::notes, 201), {{Source::notes, 10}}),
              std::optional<QString>("It changes 201 items, more than 200."));

    // Adding to a project does not count as a change here: 300 steps pass both the limit of 200
    // and a count of 1 note. They still may not run unasked, since that has its own limit of 20
    // steps.
    const Plan projects = repeated(PlanOp::addToProject, Source::notes, 300);
    EXPECT_EQ(Plans::runaway(projects, {{Source::notes, 1}}), std::nullopt);
    EXPECT_FALSE(Plans::runsOnItsOwn(projects, true, {}));
}

TEST(PlanChecks, RunawayShareRule)
{
    // One merge step with 2 others is 3 changes. The plan is over when four times the changes
    // exceed the count: 12 is more than 11, but not more than 12. A missing count or a count of 0
    // switches the share rule off for that app.
    const Plan merge = planOf({step(PlanOp::merge, Source::notes, 2)});
    const struct {
        const char *name;
        Plans::Counts counts;
        std::optional<QString> answer;
    } cases[] = {
        {"3 of 11", {{Source::notes, 11}}, QStringLiteral("It changes 3 of your 11 notes, more than a quarter of Notes.")},
        {"3 of 12 is exactly a quarter", {{Source::notes, 12}}, std::nullopt},
        {"no count for the app", {{Source::reminders, 1}}, std::nullopt},
        {"counted 0", {{Source::notes, 0}}, std::nullopt},
        {"1 of 1", {{Source::notes, 1}}, QStringLiteral("It changes 3 of your 1 note, more than a quarter of Notes.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plans::runaway(merge, c.counts), c.answer) << c.name;

    // 25 of 100 pass, 26 do not.
    EXPECT_EQ(Plans::runaway(repeated(PlanOp::moveToFolder, Source::notes, 25), {{Source::notes, 100}}), std::nullopt);
    EXPECT_EQ(Plans::runaway(repeated(PlanOp::moveToFolder, Source::notes, 26), {{Source::notes, 100}}),
              std::optional<QString>("It changes 26 of your 100 notes, more than a quarter of Notes."));
}

TEST(PlanChecks, RunawayNamesTheAppWithMostChanges)
{
    // Others count under the step's own app.
    QList<PlanStep> steps{step(PlanOp::archive, Source::reminders), step(PlanOp::merge, Source::notes, 2)};
    // Both reminders, 1 of 1, and notes, 3 of 4, are over a quarter; the answer names notes
    // because 3 changes are more than 1.
    const Plans::Counts counts{{Source::reminders, 1}, {Source::notes, 4}, {Source::stickies, 4}};
    EXPECT_EQ(Plans::runaway(planOf(steps), counts), std::optional<QString>("It changes 3 of your 4 notes, more than a quarter of Notes."));

    // Equal sums: the app that comes first among the sources is named.
    steps = {step(PlanOp::copyToNotes, Source::stickies), step(PlanOp::copyToNotes, Source::stickies),
             step(PlanOp::moveToFolder, Source::notes), step(PlanOp::moveToFolder, Source::notes)};
    EXPECT_EQ(Plans::runaway(planOf(steps), counts), std::optional<QString>("It changes 2 of your 4 notes, more than a quarter of Notes."));
    std::reverse(steps.begin(), steps.end());
    EXPECT_EQ(Plans::runaway(planOf(steps), counts), std::optional<QString>("It changes 2 of your 4 notes, more than a quarter of Notes."));
}

TEST(PlanChecks, RunsOnItsOwnOnlySmallPlainPlansWhenAllowed)
{
    // A count of 1000 keeps the share rule out of the way: 21 of 1000 is far below a quarter, so
    // that row is refused for its size alone. The merge changes just 2 items and is refused for
    // its operation.
    const Plans::Counts counts{{Source::notes, 1000}};
    const struct {
        const char *name;
        Plan plan;
        bool smallJobs;
        Plans::Counts counts;
        bool alone;
    } cases[] = {
        {"empty plan", planOf({}), true, {}, true},
        {"small jobs off", planOf({}), false, {}, false},
        {"20 items", repeated(PlanOp::moveToFolder, Source::notes, 20), true, counts, true},
        {"21 items", repeated(PlanOp::moveToFolder, Source::notes, 21), true, counts, false},
        {"21 project additions", repeated(PlanOp::addToProject, Source::notes, 21), true, counts, false},
        {"a merge", planOf({step(PlanOp::merge, Source::notes, 1)}), true, counts, false},
        {"runaway share", repeated(PlanOp::moveToFolder, Source::notes, 2), true, {{Source::notes, 4}}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plans::runsOnItsOwn(c.plan, c.smallJobs, c.counts), c.alone) << c.name;
}

TEST(PlanChecks, CopiedComparesWordsNotSpacing)
{
    // Both texts are normalised, then the source is looked for inside the other. The third row
    // becomes "Buy milk and bread" within "Buy milk and bread today", so text around it does no
    // harm. An empty source counts as copied, and case has to match.
    const struct {
        QString source;
        QString into;
        bool copied;
    } cases[] = {
        {"", "anything", true},
        {" \n\u00A0\t", "", true},
        {"Buy milk\nand bread", "<Title> Buy  milk and\r\n\r\nbread\u00A0today", true},
        {"Buy milk", "buy milk", false},
        {"Buy milk", "Buy mil", false},
        {"Caf\u00E9", "Cafe\u0301 au lait", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plans::copied(c.source, c.into), c.copied) << c.source.toStdString() << " in " << c.into.toStdString();
}

TEST(PlanChecks, MergeTextNamesTheNoteAndItsBody)
{
    Item item = ItemFactory::item(Source::notes, "a", "Ideas", "First\nSecond");
    item.container = "Work";
    EXPECT_EQ(Plans::mergeText(item, "Dec 16, 2026"),
              QStringLiteral("Merged from \u201CIdeas\u201D (Work), Dec 16, 2026:\nFirst\nSecond"));
    item.body.clear();
    EXPECT_EQ(Plans::mergeText(item, "Dec 16, 2026"), QStringLiteral("Merged from \u201CIdeas\u201D (Work), Dec 16, 2026:\nIdeas"));
}

TEST(PlanChecks, NoteHTMLMakesOneBlockPerLine)
{
    // The title becomes a bold block and each line of the text a block of its own. The first line
    // is dropped if it equals the title once trimmed. CR and LF each end a line, so the pair
    // leaves an empty one, and a blank line becomes a br block.
    const struct {
        const char *name;
        QString title;
        QString text;
        QString html;
    } cases[] = {
        {"first line repeats the title", "Shopping", "  Shopping\t\nmilk",
         "<div><b>Shopping</b></div><div>milk</div>"},
        {"escapes, leading spaces kept", "A & B", "x\n  1 < 2 & 3 > 0",
         "<div><b>A &amp; B</b></div><div>x</div><div>  1 &lt; 2 &amp; 3 &gt; 0</div>"},
        {"blank lines", "T", "a\n   \n\u3000\nb", "<div><b>T</b></div><div>a</div><div><br></div><div><br></div><div>b</div>"},
        {"CR LF leaves an empty line", "T", "a\r\nb", "<div><b>T</b></div><div>a</div><div><br></div><div>b</div>"},
        {"every line break", "T", "a\u000Bb\u000Cc\u0085d\u2028e\u2029f",
         "<div><b>T</b></div><div>a</div><div>b</div><div>c</div><div>d</div><div>e</div><div>f</div>"},
        {"only the first line is compared", "T", "x\nT", "<div><b>T</b></div><div>x</div><div>T</div>"},
        {"quotes untouched", "\"Q\"", "it's", "<div><b>\"Q\"</b></div><div>it's</div>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plans::noteHTML(c.title, c.text), c.html) << c.name;
}

TEST(PlanChecks, AppendHTMLStartsWithAnEmptyLine)
{
    // The title is empty here, so its block is the blank line that parts the addition from what is
    // above.
    EXPECT_EQ(Plans::appendHTML(""), QStringLiteral("<div><br></div>"));
    EXPECT_EQ(Plans::appendHTML("one\ntwo"), QStringLiteral("<div><br></div><div>one</div><div>two</div>"));
    // A blank first line equals the empty title and is dropped.
    EXPECT_EQ(Plans::appendHTML("  \nnext"), QStringLiteral("<div><br></div><div>next</div>"));
    EXPECT_EQ(Plans::appendHTML("a<b>"), QStringLiteral("<div><br></div><div>a&lt;b&gt;</div>"));
}

TEST(PlanChecks, RichNotesAreLeftAlone)
{
    // One attachment is enough, whatever the HTML. Otherwise tags for lists, tables, images and
    // objects decide, as does a checklist class, and their case does not matter. Plain blocks and
    // line breaks are not rich.
    const struct {
        QString html;
        int attachments;
        bool rich;
    } cases[] = {
        {"<div>plain</div><div><br></div>", 0, false},
        {"<div>plain</div>", 1, true},
        {"<UL><li>x</li></UL>", 0, true},
        {"<ol>", 0, true},
        {"<Table>", 0, true},
        {"<img src=x>", 0, true},
        {"<object>", 0, true},
        {"<div class=\"CheckList\">", 0, true},
        {"<div>underline</div>", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plans::rich(c.html, c.attachments), c.rich) << c.html.toStdString();
}

} // namespace
} // namespace QUILLORY_UNITY_ID
