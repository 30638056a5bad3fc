// The Plans page as data: its sections, which plan it shows, the detail's byline, warning and
// action row in every state, and the demo run's page against its reference.
#include "Views/Plans/PlansPage.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/Author.h"
#include "Model/PlanRunner.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Main/ModelParts.h"
#include "Views/Plans/PlansPageDump.h"

namespace QUILLORY_UNITY_ID {

namespace {

using Control = PlanDetail::Control;

// Puts made-up plans into the model's plan runner and reads the page and its detail back as plain
// values, without building a widget.
class PlansPageTest : public PageFixture::Test {
protected:
    // The defaults give a waiting move of a single note, which stays far below the size that
    // brings a warning.
    static PlanStep step(StepState state, Source source = Source::notes, PlanOp op = PlanOp::moveToFolder, QStringList others = {})
    {
        PlanStep made = PlanStep::make(op, QStringLiteral("item"), others, source, QStringLiteral("Step"), QStringLiteral("Here"),
                                       QStringLiteral("There"), QStringLiteral("Target"));
        made.state = state;
        return made;
    }

    // The id gets the prefix "plan:", so "draft" is looked up as "plan:draft". Plans are created
    // at the fixture's instant, which makes the byline read "just now" unless a test moves
    // `created`.
    Plan plan(const QString &id, PlanState state, QList<PlanStep> steps = {step(StepState::waiting)}) const
    {
        Plan made = Plan::make(QStringLiteral("plan:") + id, QStringLiteral("Plan ") + id, Author::you, instant, steps);
        made.state = state;
        return made;
    }

    // Replaces the runner's plans and its open plan together. Calling it without `open` clears an
    // earlier choice, so one case cannot carry its selection into the next.
    void show(const QList<Plan> &plans, std::optional<QString> open = std::nullopt)
    {
        ModelSeam::setPlans(model->planRunner(), plans);
        model->planRunner().setOpenPlan(std::move(open));
    }

    static QStringList ids(const QList<Plan> &plans)
    {
        QStringList ids;
        for (const Plan &plan : plans)
            ids.append(plan.id);
        return ids;
    }

    // The action row as "title" or "title (off)", a progress bar as "value/total".
    static QStringList row(const QList<Control> &controls)
    {
        // Flattens the controls to texts, so that a whole row, its order included, is compared at
        // once and a failure prints readably.
        QStringList texts;
        for (const Control &control : controls) {
            // A progress bar is told by its numbers. Of the other kinds just a button can be
            // marked "(off)", so plain text in the row never gets the mark.
            if (control.kind == Control::Kind::progress)
                texts.append(QString::number(control.value) + QLatin1Char('/') + QString::number(control.total));
            else
                texts.append(control.title + (control.kind == Control::Kind::button && !control.enabled ? QStringLiteral(" (off)") : QString()));
        }
        return texts;
    }
};

// Uses the plans the fixture starts with, not `show`, so a change to the demo's seed also changes
// what the reference file must hold.
TEST_F(PlansPageTest, TheDemoRunShowsItsSeededDraft)
{
    expectMatchesReference(dump(PlansPage(ModelParts::planDetail(*model))), QStringLiteral("plans-page.json"));
}

TEST_F(PlansPageTest, ListsWaitingPlansAboveTheHistoryAndLeavesCancelledOnesOut)
{
    // One page object serves the whole test. It is built before the plans are replaced, so its
    // answers must come from the model at each call and not from a copy taken here.
    const PlansPage page(ModelParts::planDetail(*model));
    show({});
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(page.shown(), std::nullopt);
    // A cancelled plan by itself still leaves the page empty, since it belongs to neither section.
    show({plan(QStringLiteral("c"), PlanState::cancelled)});
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(page.title(), QStringLiteral("Plans"));
    EXPECT_EQ(page.subtitle(), QStringLiteral("Nothing changes until you tap Run"));

    // States are mixed on purpose: the two sections must pick out their own plans and keep them in
    // the order given here.
    const QList<Plan> plans{plan(QStringLiteral("done"), PlanState::done), plan(QStringLiteral("draft"), PlanState::draft),
                            plan(QStringLiteral("gone"), PlanState::cancelled), plan(QStringLiteral("run"), PlanState::running),
                            plan(QStringLiteral("stop"), PlanState::stopped), plan(QStringLiteral("back"), PlanState::undone)};
    show(plans);
    EXPECT_FALSE(page.empty());
    // Draft, running and stopped plans all count as waiting; done and undone ones make up the
    // history.
    EXPECT_EQ(ids(page.waiting()), (QStringList{QStringLiteral("plan:draft"), QStringLiteral("plan:run"), QStringLiteral("plan:stop")}));
    EXPECT_EQ(ids(page.history()), (QStringList{QStringLiteral("plan:done"), QStringLiteral("plan:back")}));

    // How the shown plan is picked: a chosen id that the model knows wins, then the first waiting
    // plan, then the first of the history.
    const struct {
        QList<Plan> plans;
        std::optional<QString> open;
        const char *shown;
    } cases[] = {
        // Nothing chosen: the first waiting plan, though a newer one is done.
        {plans, std::nullopt, "plan:draft"},
        // Only history: the newest of it.
        {{plan(QStringLiteral("back"), PlanState::undone), plan(QStringLiteral("done"), PlanState::done)}, std::nullopt, "plan:back"},
        // A cancelled plan stays shown once chosen, though no row stands for it.
        {plans, QStringLiteral("plan:gone"), "plan:gone"},
        {plans, QStringLiteral("plan:stop"), "plan:stop"},
        // A plan the index no longer keeps is ignored.
        {plans, QStringLiteral("plan:pruned"), "plan:draft"},
    };
    for (const auto &each : cases) {
        show(each.plans, each.open);
        // An assertion, not an expectation, because the next line reads through the optional.
        ASSERT_TRUE(page.shown());
        EXPECT_EQ(page.shown()->id, QString::fromUtf8(each.shown));
        // The list's selection must name the plan on show, also when it was picked by default and
        // `openPlan` holds nothing.
        EXPECT_EQ(page.selection(), QString::fromUtf8(each.shown));
    }

    // Choosing writes to the runner's `openPlan`, the same value `show` sets, and choosing nothing
    // clears it again.
    page.choose(QStringLiteral("plan:back"));
    EXPECT_EQ(model->planRunner().openPlan(), QStringLiteral("plan:back"));
    page.choose(std::nullopt);
    EXPECT_EQ(model->planRunner().openPlan(), std::nullopt);
}

// Stickies come first and last here with Notes between, and the expected text is "Notes and
// Stickies". So repeats collapse, and the order is not that of the steps.
TEST_F(PlansPageTest, BylineNamesEachAppOnceInOrder)
{
    const Plan mixed = plan(QStringLiteral("m"), PlanState::draft,
                            {step(StepState::waiting, Source::stickies, PlanOp::copyToNotes), step(StepState::waiting, Source::notes),
                             step(StepState::waiting, Source::stickies, PlanOp::copyToNotes)});
    EXPECT_EQ(PlanDetail(ModelParts::planDetail(*model), mixed).byline(), QStringLiteral("By You · drafted just now · 3 items · in Notes and Stickies"));
    // With no steps there is no app to name, so the "in …" part goes, while the count stays as "0
    // items".
    Plan empty = plan(QStringLiteral("e"), PlanState::draft, {});
    empty.by = QStringLiteral("Helper");
    // 90 s rounds down to "1 min ago", the same rule as in the plan summaries.
    empty.created = instant.adding(-90);
    EXPECT_EQ(PlanDetail(ModelParts::planDetail(*model), empty).byline(), QStringLiteral("By Helper · drafted 1 min ago · 0 items"));
    EXPECT_EQ(PlanDetail(ModelParts::planDetail(*model), empty).how(), QString());
}

// Which controls a plan offers depends on its state, on whether a step is done, and on the id of
// the plan being run. A run of another plan turns the buttons off but leaves them in the row.
TEST_F(PlansPageTest, TheActionRowFollowsTheStateAndAnyRun)
{
    const QList<PlanStep> threeDone{step(StepState::done), step(StepState::done), step(StepState::done)};
    const struct {
        Plan plan;
        // The id runningPlan holds.
        std::optional<QString> runner;
        // Two rows need care. With one step done, one failed and one waiting, the bar stands at
        // 2/3 because it counts the failed step, while the text says "1 of 3" done. With no steps
        // the bar's total is 1, not 0, though the text says "0 of 0".
        QStringList row;
    } cases[] = {
        {plan(QStringLiteral("d"), PlanState::draft), std::nullopt, {QStringLiteral("Run"), QStringLiteral("Cancel Plan")}},
        {plan(QStringLiteral("d"), PlanState::draft), QStringLiteral("plan:other"),
         {QStringLiteral("Run (off)"), QStringLiteral("Cancel Plan (off)")}},
        {plan(QStringLiteral("r"), PlanState::running, {step(StepState::done), step(StepState::failed), step(StepState::waiting)}),
         QStringLiteral("plan:r"), {QStringLiteral("2/3"), QStringLiteral("1 of 3"), QStringLiteral("Stop")}},
        // Left running by a run that is gone: progress, and Stop off.
        {plan(QStringLiteral("r"), PlanState::running, {}), std::nullopt, {QStringLiteral("0/1"), QStringLiteral("0 of 0"), QStringLiteral("Stop (off)")}},
        {plan(QStringLiteral("s"), PlanState::stopped, {step(StepState::failed), step(StepState::waiting)}), std::nullopt,
         {QStringLiteral("Run the Rest")}},
        {plan(QStringLiteral("s"), PlanState::stopped, {step(StepState::done), step(StepState::waiting)}), std::nullopt,
         {QStringLiteral("Run the Rest"), QStringLiteral("Undo Batch")}},
        {plan(QStringLiteral("s"), PlanState::stopped, {step(StepState::done), step(StepState::waiting)}), QStringLiteral("plan:other"),
         {QStringLiteral("Run the Rest (off)"), QStringLiteral("Undo Batch (off)")}},
        {plan(QStringLiteral("f"), PlanState::done, {step(StepState::failed), step(StepState::skipped)}), std::nullopt, {}},
        {plan(QStringLiteral("f"), PlanState::done, threeDone), std::nullopt, {QStringLiteral("Undo Batch"), QStringLiteral("Puts back all 3 that ran.")}},
        {plan(QStringLiteral("u"), PlanState::undone), std::nullopt, {QStringLiteral("Undone. Everything is back where it was.")}},
        {plan(QStringLiteral("c"), PlanState::cancelled), std::nullopt, {QStringLiteral("Cancelled. Nothing ran.")}},
    };
    for (const auto &each : cases) {
        // Set for every case, also when it is empty, so that the id from the case before does not
        // stay and turn buttons off.
        ModelSeam::setRunningPlan(model->planRunner(), each.runner);
        EXPECT_EQ(row(PlanDetail(ModelParts::planDetail(*model), each.plan).actions()), each.row) << rawValue(each.plan.state).toStdString();
    }
    // With no run going, both buttons of the draft are on, and what is left to check is their
    // emphasis.
    ModelSeam::setRunningPlan(model->planRunner(), std::nullopt);
    const QList<Control> draft = PlanDetail(ModelParts::planDetail(*model), plan(QStringLiteral("d"), PlanState::draft)).actions();
    // Return should trigger Run and not Cancel Plan, so just the first of the two is the default
    // button.
    EXPECT_TRUE(draft.first().isDefault && draft.first().prominent);
    EXPECT_FALSE(draft.last().isDefault || draft.last().prominent);
}

// Being big and warning about it are separate: `big` gives its reason in any state, while
// `warning` speaks up just where a run can still be started.
TEST_F(PlansPageTest, OnlyABigDraftOrStoppedPlanWarns)
{
    // One move of 201 notes passes the limit of 200 items.
    QStringList others;
    // These 200 further notes and the step's own "item" make 201, the smallest number that is
    // "more than 200".
    for (int i = 0; i < 200; ++i)
        others.append(QStringLiteral("n%1").arg(i));
    // A single step is enough, because the limit is on items and not on steps.
    const QList<PlanStep> big{step(StepState::waiting, Source::notes, PlanOp::moveToFolder, others)};
    const QString reason = QStringLiteral("It changes 201 items, more than 200.");
    // Goes through the full list of states, so a newly added state is tested too and is expected
    // to give no warning.
    for (PlanState state : PlanStateInfo::allCases()) {
        const PlanDetail detail(ModelParts::planDetail(*model), plan(QStringLiteral("b"), state, big));
        EXPECT_EQ(detail.big(), reason);
        if (state == PlanState::draft || state == PlanState::stopped)
            EXPECT_EQ(detail.warning(), reason + QStringLiteral(" It asks once more before it starts, runs 25 at a time, and you can stop it."));
        else
            EXPECT_EQ(detail.warning(), std::nullopt) << rawValue(state).toStdString();
    }
    // The confirmation starts from the same reason as the warning but ends differently, so the two
    // texts have to be kept in step by hand.
    EXPECT_EQ(PlanDetail::confirmMessage(reason),
              reason + QStringLiteral(" It runs 25 at a time and you can stop it. Undo puts back everything that ran."));
    // A draft is not enough by itself: with one item there is nothing to warn about.
    EXPECT_EQ(PlanDetail(ModelParts::planDetail(*model), plan(QStringLiteral("s"), PlanState::draft)).warning(), std::nullopt);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
