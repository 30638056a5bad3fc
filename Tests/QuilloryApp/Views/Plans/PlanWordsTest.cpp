// The plain-language texts about plans: a row's summary by state, how long ago, and what a plan
// does by its first step, at the page fixture's fixed instant, zone and locale.
#include "Model/PlanWords.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Author.h"

namespace QUILLORY_UNITY_ID {

namespace {

using PlanWordsTest = PageFixture::Test;

// Makes one step whose texts are fixed, so a test varies just the operation, source, state and
// further items. A step's own item counts along with `others`: a merge of "item" with "a" and "b"
// reads as 3 items.
PlanStep step(PlanOp op, Source source, StepState state, QStringList others = {})
{
    PlanStep made = PlanStep::make(op, QStringLiteral("item"), others, source, QStringLiteral("Step"), QStringLiteral("Here"),
                                   QStringLiteral("There"), QStringLiteral("Target"));
    // The state is set after `make`, which takes no state argument.
    made.state = state;
    return made;
}

// The creation date is a default `Date{}`, so a test whose wording depends on a date must set
// `created` or `ran` itself. Leaving `by` at `Author::you` keeps the author out of the summary
// line.
Plan plan(PlanState state, QList<PlanStep> steps, const QString &by = Author::you)
{
    Plan made = Plan::make(QStringLiteral("plan:1"), QStringLiteral("A plan"), by, Date{}, steps);
    made.state = state;
    return made;
}

// Builds `count` steps that share the item id "item". Twelve of them are still expected to read as
// "12 items", so the summary adds up steps without merging equal ids.
QList<PlanStep> steps(int count, StepState state, PlanOp op = PlanOp::moveToFolder)
{
    QList<PlanStep> made;
    for (int i = 0; i < count; ++i)
        made.append(step(op, Source::notes, state));
    return made;
}

// The cases sit on both sides of each change of wording: 59 s is still "just now", 60 s is a
// minute, 3599 s is 59 minutes and 3600 s turns to a clock time. Minutes round down, so 119.9 s is
// 1 min.
TEST_F(PlanWordsTest, AgoCountsMinutesWithinTheHourThenNamesTheDayAndTime)
{
    const struct {
        // Seconds before the fixture's instant. A negative value lies in the future, and -30 must
        // read as "just now", not as a negative count.
        double before;
        const char *words;
    } cases[] = {
        {-30, "just now"}, {0, "just now"}, {59, "just now"}, {60, "1 min ago"}, {119.9, "1 min ago"},
        {3599, "59 min ago"}, {3600, "today at 8:30\u202fAM"}, {86400, "yesterday at 9:30\u202fAM"},
        {3 * 86400, "Mar 9 at 9:30\u202fAM"},
    };
    for (const auto &each : cases) {
        // Subtracting 3600 s from the instant gives 8:30 AM today, and whole days keep 9:30 AM, so
        // the expected texts hold just for the fixture's fixed instant and zone.
        const QString words = PlanWords::ago(instant.adding(-each.before), instant);
        // The locale's short time may or may not use a narrow no-break space before the day half.
        EXPECT_EQ(QString(words).replace(QChar(0x202f), QLatin1Char(' ')),
                  QString::fromUtf8(each.words).replace(QChar(0x202f), QLatin1Char(' ')))
            << each.before << " s before";
    }
}

// Summaries for the plan states, with the counts, author and age that go into them. The items are
// counted over the steps, singular for one and plural for none.
TEST_F(PlanWordsTest, LineSummarisesEachState)
{
    Plan twelve = plan(PlanState::draft, steps(12, StepState::waiting));
    // This author is the lower-case text "you", which is not taken for `Author::you`: the line
    // gains "by you", while the same plan by `Author::you` names nobody.
    Plan fromAgent = plan(PlanState::draft, steps(12, StepState::waiting), QStringLiteral("you"));
    // Three steps done and nine waiting make the "3 of 12" of both the stopped line and the
    // running one.
    Plan stopped = plan(PlanState::stopped, steps(3, StepState::done) + steps(9, StepState::waiting));
    // A copy that differs in state alone, so the different wording of the two lines can come from
    // nothing but the state.
    Plan running = stopped;
    running.state = PlanState::running;
    // Ten done, one failed and one skipped: failed and skipped steps are counted together as the
    // "2 left alone".
    Plan ranNow = plan(PlanState::done, steps(10, StepState::done) + QList<PlanStep>{step(PlanOp::moveToFolder, Source::notes, StepState::failed),
                                                                                    step(PlanOp::moveToFolder, Source::notes, StepState::skipped)});
    ranNow.ran = instant.adding(-5);
    // With no failed or skipped step the "left alone" part is dropped, and 120 s gives "Ran 2 min
    // ago".
    Plan ranCleanly = plan(PlanState::done, steps(2, StepState::done));
    ranCleanly.ran = instant.adding(-120);
    // Worded from when it was drafted when it carries no date of running.
    Plan neverDated = plan(PlanState::done, steps(1, StepState::done));
    // `ran` stays unset here, so 600 s since `created` gives the "10 min ago".
    neverDated.created = instant.adding(-600);
    const struct {
        Plan plan;
        const char *line;
    } cases[] = {
        {plan(PlanState::draft, {}), "Draft · 0 items"},
        {plan(PlanState::draft, steps(1, StepState::waiting)), "Draft · 1 item"},
        {plan(PlanState::draft, {step(PlanOp::merge, Source::notes, StepState::waiting, {QStringLiteral("a"), QStringLiteral("b")})}),
         "Draft · 3 items"},
        {twelve, "Draft · 12 items"},
        {fromAgent, "Draft · 12 items · by you"},
        {running, "Running · 3 of 12"},
        {stopped, "Stopped · 3 of 12 done"},
        {ranNow, "Ran just now · 2 left alone"},
        {ranCleanly, "Ran 2 min ago"},
        {neverDated, "Ran 10 min ago"},
        {plan(PlanState::undone, steps(2, StepState::undone)), "Undone · nothing kept"},
        {plan(PlanState::cancelled, steps(2, StepState::waiting)), "Cancelled"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(PlanWords::line(each.plan, instant), QString::fromUtf8(each.line));
}

// The explanation is chosen by the first step's operation, even when later steps do something
// else.
TEST_F(PlanWordsTest, HowFollowsTheFirstStepAlone)
{
    // A plan without steps has no first step to read, and must give an empty text.
    EXPECT_EQ(PlanWords::how(plan(PlanState::draft, {})), QString());
    // The merge in second place must not change the wording, which stays that of adding to a
    // project.
    const Plan mixed = plan(PlanState::draft, {step(PlanOp::addToProject, Source::notes, StepState::waiting),
                                               step(PlanOp::merge, Source::notes, StepState::waiting)});
    EXPECT_EQ(PlanWords::how(mixed), QStringLiteral("Only Quillory's own grouping changes. No app is touched."));
    // The step's source is still notes, yet the text speaks of reminders: the operation picks the
    // wording, not the source.
    EXPECT_EQ(PlanWords::how(plan(PlanState::draft, steps(1, StepState::waiting, PlanOp::archive))),
              QStringLiteral("Each finished reminder moves to an Archive list in its own account. Nothing is deleted."));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
