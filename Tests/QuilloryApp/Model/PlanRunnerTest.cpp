// The plan runner in a demo run, where steps change the index alone: when the plan is kept,
// stopping between steps, running again, undoing, plans left running by a run that died, and the
// calls that must change nothing.
#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/DemoData.h"
#include "Model/SourceStatus.h"
#include "Plans/Plans.h"
#include "QuilloryApp/Support/ModelSeam.h"

namespace QUILLORY_UNITY_ID {

namespace {

// Sixty notes in the folder "Notes", sixty open reminders in "Errands" and two done ones, one
// sticky and one text file.
class PlanDemo final : public DemoData {
public:
    // Called with one source at a time. The loop's sixty turns add something for notes and
    // reminders alone, so stickies and textedit get their single item after it, and a source
    // outside these four gets an empty list.
    QList<Item> items(Source source) const override
    {
        QList<Item> items;
        for (int i = 0; i < 60; ++i) {
            if (source == Source::notes) {
                Item note = ItemFactory::item(Source::notes, QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i),
                                              QStringLiteral("Body %1").arg(i));
                note.container = QStringLiteral("Notes");
                // Modified dates rise with i (1000, 1001, 1002 and so on), which gives notes() a
                // fixed order to sort by: notes(3) is Note 0, Note 1 and Note 2.
                note.modified = Date{1000.0 + i};
                items.append(note);
            }
            if (source == Source::reminders) {
                Item reminder = ItemFactory::item(Source::reminders, QStringLiteral("r%1").arg(i), QStringLiteral("Task %1").arg(i));
                reminder.container = QStringLiteral("Errands");
                // r0 and r1 are the finished ones, so archiving what is finished gives two steps
                // out of sixty reminders.
                reminder.done = i < 2;
                items.append(reminder);
            }
        }
        if (source == Source::stickies) {
            Item sticky = ItemFactory::item(Source::stickies, QStringLiteral("s"), QStringLiteral("Shelf"));
            sticky.container = QStringLiteral("Stickies");
            items.append(sticky);
        }
        if (source == Source::textedit) {
            Item file = ItemFactory::item(Source::textedit, QStringLiteral("t"), QStringLiteral("a.txt"));
            file.container = QStringLiteral("Documents");
            items.append(file);
        }
        return items;
    }
};

// Each test gets a demo model of its own with the project already saved. Plans are drafted and run
// through the model's plan runner, then checked in the index, which is where both the plan's
// record and the demo steps' effects end up.
class PlanRunnerTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        model = makeDemo();
        model->index().saveProject(project);
    }

    // Builds a model on the fixture's environment with PlanDemo as its data. Called a second time
    // within one test, it finds the plans the first model saved, which is how a restart after a
    // dead run is played.
    std::unique_ptr<AppModel> makeDemo()
    {
        AppModel::Environment setting = environment();
        setting.demoData = std::make_shared<PlanDemo>();
        return std::make_unique<AppModel>(LaunchOptions::parse({QStringLiteral("quillory"), QStringLiteral("--demo")}),
                                          std::move(setting));
    }

    // Reads the index anew on each call, so a call after a run shows where the notes are now,
    // while a list taken before the run keeps the old values. A count above the number of notes
    // gives them all.
    QList<Item> notes(int count) const
    {
        QList<Item> notes = model->index().all(Source::notes);
        std::sort(notes.begin(), notes.end(), [](const Item &a, const Item &b) { return a.modified < b.modified; });
        return notes.mid(0, count);
    }

    // Stores the plan without showing it and hands back the plan it was given, not the stored
    // copy. Callers use it for its id and its steps as drafted; what a run did to it has to be
    // read with stored().
    Plan drafted(const Plan &plan)
    {
        const std::optional<Plan> stored = model->planRunner().draftPlan(plan, false);
        EXPECT_TRUE(stored);
        return plan;
    }

    // Runs (or undoes) to the end, the virtual clock moving the demo pauses on.
    void finish(QCoro::Task<> task) { TestLoop::awaitTask(clock, std::move(task)); }

    // Throws if the index has no such plan, so a plan that was lost fails the test instead of
    // passing as an empty one.
    Plan stored(const QString &id) const { return model->index().plan(id).value(); }

    // The number of done steps the index held each time the listed plans changed, repeats dropped.
    QList<qsizetype> watchSaves(const QString &id)
    {
        QList<qsizetype> saved;
        const QMetaObject::Connection watching =
            QObject::connect(&model->planRunner(), &PlanRunner::plansChanged, model.get(), [this, id, &saved] {
                // A second index opened on the same file sees what has been written to it.
                // Counting in the runner's own list would also show steps that are finished but
                // not yet kept.
                const Index reader(indexPath(), std::nullopt);
                const std::optional<Plan> plan = reader.plan(id);
                // A plan missing from the file counts as -1, which no expected list holds, so a
                // signal sent before the plan is stored would show up as a failure.
                const qsizetype done = plan ? plan->done() : -1;
                if (saved.isEmpty() || saved.last() != done)
                    saved.append(done);
            });
        finish(model->planRunner().runPlan(id));
        // The lambda holds saved by reference, so the connection must end before this function
        // returns.
        QObject::disconnect(watching);
        return saved;
    }

    // Asks the running plan to stop once the listed plan shows that many steps done, as the
    // Plans page does while a step runs.
    void stopAfter(qsizetype done)
    {
        // Looks at the first listed plan, so it suits tests with a single plan. The connection
        // outlives the run and the caller has to cut it through the stopping member.
        stopping = QObject::connect(&model->planRunner(), &PlanRunner::plansChanged, model.get(), [this, done] {
            if (model->planRunner().plans().first().done() == done)
                model->planRunner().stop();
        });
    }

    // Gives the counts from 0 to last with both ends included: upTo(3) is 0, 1, 2, 3, and upTo(60)
    // has 61 entries.
    static QList<qsizetype> upTo(qsizetype last)
    {
        QList<qsizetype> counts;
        for (qsizetype n = 0; n <= last; ++n)
            counts.append(n);
        return counts;
    }

    Project project{QStringLiteral("project:P"), QStringLiteral("Kitchen"), Date{}, 0};
    std::unique_ptr<AppModel> model;
    QMetaObject::Connection stopping;
};

TEST_F(PlanRunnerTest, ProjectStepsAreKeptEveryChunkAndStepsThatMoveThingsAfterEachStep)
{
    const Plan adding = drafted(Plans::addToProject(notes(60), project, QStringLiteral("You")));
    // Adding to a project is kept in chunks of 25: the start, then 25 and 50, and the last 10
    // steps with the end of the run at 60.
    EXPECT_EQ(watchSaves(adding.id), (QList<qsizetype>{0, 25, 50, 60}));
    EXPECT_EQ(stored(adding.id).state, PlanState::done);
    EXPECT_EQ(model->index().members(project.id).size(), 60);

    const Plan gathering = drafted(Plans::gather(notes(60), QStringLiteral("Work"), QStringLiteral("You")));
    ASSERT_EQ(gathering.steps.size(), 60);
    // Moving notes is kept step by step, giving 61 different counts. Were these steps chunked as
    // well, a run that died could leave up to 24 moved notes with no record of where they came
    // from.
    EXPECT_EQ(watchSaves(gathering.id), upTo(60));
    EXPECT_EQ(model->planRunner().runningPlan(), std::nullopt);
    for (const Item &note : notes(60))
        EXPECT_EQ(note.container, QStringLiteral("Work"));
}

TEST_F(PlanRunnerTest, AStopLetsTheStepFinishAndARunAgainKeepsTheFirstRunDate)
{
    const Plan plan = drafted(Plans::gather(notes(30), QStringLiteral("Work"), QStringLiteral("You")));
    stopAfter(10);
    // The clock is virtual and stands still until the run starts, so the plan's run date must
    // equal this value exactly, not just come close.
    const Date firstRun = clock.now();
    finish(model->planRunner().runPlan(plan.id));
    // Left connected, the watcher would stop the second run too, because that run starts with the
    // same ten steps done.
    QObject::disconnect(stopping);
    Plan now = stored(plan.id);
    EXPECT_EQ(now.state, PlanState::stopped);
    EXPECT_EQ(now.done(), 10);
    // Ten done and twenty waiting make up the thirty steps: the stop neither skips nor fails the
    // rest, which is what lets a second run take them up.
    EXPECT_EQ(now.waiting(), 20);
    EXPECT_EQ(now.ran, firstRun);
    // The request ends with the run it was meant for. If it stayed set, it could hold up the next
    // run.
    EXPECT_FALSE(model->planRunner().stopAsked());
    // The runner's own list and the index must agree on the whole plan, not only on its state.
    EXPECT_EQ(model->planRunner().plans().first(), now);

    // An hour passes so that a run date set afresh would differ from firstRun; without it the last
    // check could pass by chance.
    clock.advance(3600);
    finish(model->planRunner().runPlan(plan.id));
    now = stored(plan.id);
    EXPECT_EQ(now.state, PlanState::done);
    EXPECT_EQ(now.done(), 30);
    EXPECT_EQ(now.ran, firstRun);
}

TEST_F(PlanRunnerTest, UndoAfterAStopUndoesTheDoneStepsAndLeavesTheWaitingOnes)
{
    const Plan plan = drafted(Plans::gather(notes(30), QStringLiteral("Work"), QStringLiteral("You")));
    stopAfter(10);
    finish(model->planRunner().runPlan(plan.id));
    QObject::disconnect(stopping);

    finish(model->planRunner().undoPlan(plan.id));
    const Plan undone = stored(plan.id);
    EXPECT_EQ(undone.state, PlanState::undone);
    // The same ten steps that were done are now undone; together with the twenty still waiting
    // they account for all thirty.
    EXPECT_EQ(std::count_if(undone.steps.cbegin(), undone.steps.cend(), [](const PlanStep &step) { return step.state == StepState::undone; }), 10);
    EXPECT_EQ(undone.waiting(), 20);
    EXPECT_EQ(model->planRunner().runningPlan(), std::nullopt);
    for (const Item &note : notes(30))
        EXPECT_EQ(note.container, QStringLiteral("Notes"));

    // An undone plan neither runs nor undoes again.
    finish(model->planRunner().runPlan(plan.id));
    finish(model->planRunner().undoPlan(plan.id));
    // Compares the whole plan, so a changed date, reason or step state would fail here even if the
    // plan's state stayed the same.
    EXPECT_EQ(stored(plan.id), undone);
}

TEST_F(PlanRunnerTest, APlanLeftRunningIsStoppedOrDoneWhenTheModelIsMadeAgain)
{
    // Three steps in three states: the first done, the second failed, the third still waiting. The
    // waiting one is what makes this plan come back as stopped.
    Plan interrupted = Plans::gather(notes(3), QStringLiteral("Work"), QStringLiteral("You"));
    interrupted.state = PlanState::running;
    interrupted.steps[0].state = StepState::done;
    interrupted.steps[0].from = {QStringLiteral("Notes")};
    interrupted.steps[1].state = StepState::failed;
    interrupted.steps[1].why = QStringLiteral("Notes is busy.");
    // Leaves Note 2 alone in the list, so this plan has one step, and that step is done. With
    // nothing waiting, it comes back as done.
    Plan finished = Plans::gather(notes(3).mid(2), QStringLiteral("Work"), QStringLiteral("You"));
    finished.state = PlanState::running;
    finished.steps[0].state = StepState::done;
    model->index().savePlan(interrupted);
    model->index().savePlan(finished);

    // The old model goes before the new one is made, so that one model at a time has the index, as
    // after a real restart. No run is called in between: making the model is enough to settle both
    // plans.
    model.reset();
    model = makeDemo();
    EXPECT_EQ(stored(interrupted.id).state, PlanState::stopped);
    EXPECT_EQ(stored(finished.id).state, PlanState::done);
    for (const Plan &listed : model->planRunner().plans())
        EXPECT_NE(listed.state, PlanState::running);

    // Only the step still waiting runs: the failed one keeps its reason.
    finish(model->planRunner().runPlan(interrupted.id));
    const Plan ran = stored(interrupted.id);
    // A failed step does not keep a plan from ending as done; done means that no step is waiting.
    EXPECT_EQ(ran.state, PlanState::done);
    EXPECT_EQ(ran.steps[0].from, QStringList{QStringLiteral("Notes")});
    EXPECT_EQ(ran.steps[1].state, StepState::failed);
    EXPECT_EQ(ran.steps[1].why, QStringLiteral("Notes is busy."));
    EXPECT_EQ(ran.steps[2].state, StepState::done);
    // Note 1 belongs to the failed step and stays where it was, which shows that the step was not
    // tried again. Note 2 belongs to the waiting step and has moved.
    EXPECT_EQ(notes(3)[1].container, QStringLiteral("Notes"));
    EXPECT_EQ(notes(3)[2].container, QStringLiteral("Work"));
}

TEST_F(PlanRunnerTest, CallsForAPlanInAnotherStateOrWhileOneRunsChangeNothing)
{
    // Each row gives the plan's stored state and whether another plan counts as running. The four
    // states that are not busy refuse all three calls, though nothing is running at the time.
    const struct {
        const char *name;
        PlanState state;
        bool busy;
    } cases[] = {
        {"done", PlanState::done, false},       {"cancelled", PlanState::cancelled, false},
        {"undone", PlanState::undone, false},   {"running", PlanState::running, false},
        {"draft while busy", PlanState::draft, true},
    };
    for (const auto &c : cases) {
        Plan plan = Plans::gather(notes(2), QStringLiteral("Work"), QStringLiteral("You"));
        plan.state = c.state;
        model->index().savePlan(plan);
        // Sets the running plan's id directly, without starting a run. No plan is saved under that
        // id; having one set is enough to turn run and undo away.
        ModelSeam::setRunningPlan(model->planRunner(), c.busy ? std::optional<QString>(QStringLiteral("plan:other")) : std::nullopt);
        finish(model->planRunner().runPlan(plan.id));
        finish(model->planRunner().undoPlan(plan.id));
        model->planRunner().cancelPlan(plan.id);
        // The busy draft is the exception: cancelling does not wait for the other plan, so it ends
        // cancelled, while its run and undo were refused.
        EXPECT_EQ(stored(plan.id).state, c.busy ? PlanState::cancelled : c.state) << c.name;
        EXPECT_EQ(stored(plan.id).done(), 0) << c.name;
        EXPECT_EQ(notes(2).first().container, QStringLiteral("Notes")) << c.name;
    }
    ModelSeam::setRunningPlan(model->planRunner(), std::nullopt);

    // A stopped plan is not cancelled; a draft is.
    Plan stopped = Plans::gather(notes(2), QStringLiteral("Work"), QStringLiteral("You"));
    stopped.state = PlanState::stopped;
    model->index().savePlan(stopped);
    model->planRunner().cancelPlan(stopped.id);
    EXPECT_EQ(stored(stopped.id).state, PlanState::stopped);
    // Cancelling an unknown id must not leave a new, empty record under that id.
    model->planRunner().cancelPlan(QStringLiteral("plan:none"));
    EXPECT_FALSE(model->index().plan(QStringLiteral("plan:none")));
}

TEST_F(PlanRunnerTest, DraftingStoresAndShowsOnlyPlansWithSteps)
{
    // Selection and search get known values first, so that the checks below can tell a quiet
    // draft, which leaves both alone, from a shown one, which changes both.
    model->navigation().setSelection(Pane{Pane::Kind::home});
    model->navigation().setSearch(QStringLiteral("kitchen"));
    const int revision = model->revision();

    // A plan without steps is refused even when it was asked to be shown: nothing is stored, and
    // the reason is given as the model's problem.
    EXPECT_EQ(model->planRunner().draftPlan(Plans::gather({}, QStringLiteral("Work"), QStringLiteral("You")), true), std::nullopt);
    EXPECT_EQ(model->problem(), QStringLiteral("There's nothing for that to change."));
    EXPECT_TRUE(model->planRunner().plans().isEmpty());

    const Plan quiet = Plans::gather(notes(1), QStringLiteral("Work"), QStringLiteral("Agent"));
    EXPECT_EQ(model->planRunner().draftPlan(quiet, false), quiet);
    EXPECT_EQ(model->planRunner().plans(), QList<Plan>{quiet});
    // The revision was read before both drafts, so the two together raise it by one.
    EXPECT_EQ(model->revision(), revision + 1);
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::home});
    EXPECT_EQ(model->navigation().search(), QStringLiteral("kitchen"));

    const Plan shown = Plans::gather(notes(2), QStringLiteral("Work"), QStringLiteral("You"));
    model->planRunner().draftPlan(shown, true);
    EXPECT_EQ(model->planRunner().openPlan(), shown.id);
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::plans});
    EXPECT_EQ(model->navigation().search(), QString());
}

TEST_F(PlanRunnerTest, EveryStepFailingStillEndsDoneAndADemoRunRecountsWithoutImporting)
{
    // These items were never put in the index, so their steps find nothing to move. That counts as
    // skipped, not failed, and the plan still ends as done.
    QList<Item> gone;
    for (int i = 0; i < 3; ++i)
        gone.append(ItemFactory::item(Source::notes, QStringLiteral("gone%1").arg(i), QStringLiteral("Gone %1").arg(i)));
    const Plan plan = drafted(Plans::gather(gone, QStringLiteral("Work"), QStringLiteral("You")));
    // Emptied first, so that the 60 below can come only from counting the index again after the
    // run.
    ModelSeam::setCounts(*model, {});
    finish(model->planRunner().runPlan(plan.id));
    const Plan ran = stored(plan.id);
    EXPECT_EQ(ran.state, PlanState::done);
    for (const PlanStep &step : ran.steps) {
        EXPECT_EQ(step.state, StepState::skipped);
        EXPECT_EQ(step.why, QStringLiteral("It isn't in Quillory any more."));
    }
    EXPECT_EQ(model->sources().counts().value(Source::notes), 60);
    // Skipped steps changed nothing, which leaves nothing to undo.
    EXPECT_FALSE(ran.canUndo());
}

TEST_F(PlanRunnerTest, DemoStepsChangeTheIndexAndTheirUndoPutsItBack)
{
    const Item sticky = model->index().item(QStringLiteral("stickies:s")).value();
    const Item file = model->index().item(QStringLiteral("textedit:t")).value();
    const QList<Item> reminders = model->index().all(Source::reminders);
    const Item finished = model->index().item(QStringLiteral("reminders:r0")).value();
    const Item open = model->index().item(QStringLiteral("reminders:r5")).value();
    // Notes 0, 1 and 2 as they were before the run; the merge keeps the last and takes in the
    // other two. Later checks compare with these copies.
    const QList<Item> twins = notes(3);

    PlanStep merge = PlanStep::make(PlanOp::merge, twins[2].id, {twins[0].id, twins[1].id}, Source::notes, twins[2].title,
                                    QString(), QString(), QString());
    // One plan with every kind of demo step tried here: two copies (0 and 1), two archived
    // reminders (2 and 3), a move that has no effect (4) and the merge (5). The steps of the
    // second plan are added to the first, whose id stands for them all.
    Plan plan = Plans::copyToNotes({sticky, file}, QStringLiteral("From Stickies"), QStringLiteral("You"));
    plan.steps += Plans::archiveFinished(reminders, QStringLiteral("You")).steps;
    plan.steps += PlanStep::make(PlanOp::moveToList, open.id, {}, Source::reminders, open.title, QString(), QString(),
                                 QStringLiteral("Errands"));
    plan.steps.append(merge);
    drafted(plan);
    finish(model->planRunner().runPlan(plan.id));

    const Plan ran = stored(plan.id);
    ASSERT_EQ(ran.steps.size(), 6);
    // Both copies made a note; the text file went to Archive, the sticky stayed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ran.steps[i].state, StepState::done) << ran.steps[i].why.toStdString();
        EXPECT_TRUE(ran.steps[i].made.startsWith(QStringLiteral("notes:demo-copy-"))) << ran.steps[i].made.toStdString();
        const Item copy = model->index().item(ran.steps[i].made).value();
        EXPECT_EQ(copy.container, QStringLiteral("From Stickies"));
    }
    EXPECT_EQ(model->index().item(sticky.id)->container, QStringLiteral("Stickies"));
    EXPECT_EQ(model->index().item(file.id)->container, QStringLiteral("Archive"));
    // Two finished reminders archived, no completion check asked.
    EXPECT_EQ(ran.steps[2].state, StepState::done);
    EXPECT_EQ(ran.steps[3].state, StepState::done);
    EXPECT_EQ(model->index().item(finished.id)->container, QStringLiteral("Archive"));
    // The reminder in Errands already: skipped.
    EXPECT_EQ(ran.steps[4].state, StepState::skipped);
    EXPECT_EQ(ran.steps[4].why, QStringLiteral("It's already in Errands."));
    // The merge: the kept note holds the others' texts, which went to Archive.
    EXPECT_EQ(ran.steps[5].state, StepState::done) << ran.steps[5].why.toStdString();
    EXPECT_EQ(ran.steps[5].prior, twins[2].body);
    // One entry for each merged note, in the order of the step's other items. Both were in Notes,
    // hence the same name twice; undo needs these to send each one back.
    EXPECT_EQ(ran.steps[5].from, (QStringList{QStringLiteral("Notes"), QStringLiteral("Notes")}));
    const Item kept = model->index().item(twins[2].id).value();
    // The kept text comes first, then a heading for each merged note, starting with Note 0. The
    // comparison ends at the comma, leaving out what follows it in the heading.
    EXPECT_TRUE(kept.body.startsWith(twins[2].body + QStringLiteral("\n\nMerged from \u201CNote 0\u201D (Notes), ")));
    EXPECT_TRUE(kept.body.contains(twins[1].body));
    EXPECT_EQ(model->index().item(twins[0].id)->container, QStringLiteral("Archive"));

    finish(model->planRunner().undoPlan(plan.id));
    const Plan undone = stored(plan.id);
    EXPECT_EQ(undone.state, PlanState::undone);
    EXPECT_FALSE(model->index().item(ran.steps[0].made));
    EXPECT_FALSE(model->index().item(ran.steps[1].made));
    EXPECT_EQ(model->index().item(file.id)->container, QStringLiteral("Documents"));
    EXPECT_EQ(model->index().item(finished.id)->container, QStringLiteral("Errands"));
    EXPECT_EQ(model->index().item(twins[2].id)->body, twins[2].body);
    EXPECT_EQ(model->index().item(twins[0].id)->container, QStringLiteral("Notes"));
    // Undo passes over a step that was skipped and leaves its state as it was.
    EXPECT_EQ(undone.steps[4].state, StepState::skipped);
}

TEST_F(PlanRunnerTest, UndoRemovesOnlyTheMembersThePlanAdded)
{
    const QList<Item> three = notes(3);
    // Note 1 is a member before the plan runs, which makes the second step one that adds nothing.
    model->index().addMembers({Member::of(three[1], project.id, QStringLiteral("You"))});
    Plan plan = Plans::addToProject(three, project, QStringLiteral("Agent"));
    // This item has no entry in the demo index. Its step still adds a member, under the title the
    // step itself carries.
    plan.steps.append(PlanStep::make(PlanOp::addToProject, QStringLiteral("link:https://example.com/a"), {}, Source::safari,
                                     QStringLiteral("Example"), QString(), QString(), project.id));
    drafted(plan);
    finish(model->planRunner().runPlan(plan.id));
    const Plan ran = stored(plan.id);
    EXPECT_EQ(ran.steps[0].made, QStringLiteral("added"));
    // An empty mark says that this step added nobody, and undo goes by it. Without it, undo would
    // take out the member that was there before.
    EXPECT_EQ(ran.steps[1].made, QString());
    EXPECT_EQ(ran.steps[3].made, QStringLiteral("added"));
    const QList<Member> members = model->index().members(project.id);
    ASSERT_EQ(members.size(), 4);
    EXPECT_EQ(members.last().title, QStringLiteral("Example"));
    EXPECT_EQ(members.last().by, QStringLiteral("Agent"));

    finish(model->planRunner().undoPlan(plan.id));
    const Plan undone = stored(plan.id);
    // The step that added nothing becomes undone like the rest, though it removed nobody.
    for (const PlanStep &step : undone.steps)
        EXPECT_EQ(step.state, StepState::undone);
    const QList<Member> left = model->index().members(project.id);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().item, three[1].id);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
