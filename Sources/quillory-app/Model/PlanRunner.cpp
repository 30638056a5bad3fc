// The plan runner: drafting, running, stopping and cancelling plans, one step at a time on the
// main thread, each step's outcome kept in the step itself.
#include "Model/PlanRunner.h"

#include "Connectors/ClockSleep.h"
#include "Connectors/NextTurn.h"
#include "Defaults.h"
#include "Index/Index.h"
#include "Model/ConnectedApps.h"
#include "Model/DemoState.h"
#include "Model/IndexUpkeep.h"
#include "Model/Navigation.h"
#include "Model/Notices.h"
#include "Model/ProjectBook.h"
#include "Model/Skip.h"
#include "Model/UserText.h"
#include "Plans/Plans.h"

#include <QSet>

namespace {

// The pause between two steps of a demo run, so a scenario can watch the plan move.
constexpr double demoPause = 0.04;

} // namespace

PlanRunner::PlanRunner(const Services &services, QObject *parent)
    : QObject(parent), index(services.index), navigation(services.navigation), defaults(services.defaults),
      demoState(services.demoState), demo(services.demo), notices(services.notices), apps(services.apps),
      upkeep(services.upkeep), reloadProjects(services.reloadProjects)
{
}

// An empty plan is refused with a notice and nothing is stored. Otherwise the plan is saved,
// together with whatever alongside writes, before the Plans page opens on it with the search
// cleared.
std::optional<Plan> PlanRunner::draftPlan(const Plan &plan, bool show, const std::function<void()> &alongside)
{
    if (plan.steps.isEmpty()) {
        notices.tell(QStringLiteral("There's nothing for that to change."));
        return std::nullopt;
    }
    save(plan, alongside);
    if (show) {
        setOpenPlan(plan.id);
        navigation.setSelection(Pane{Pane::Kind::plans});
        navigation.setSearch(QString());
    }
    return plan;
}

// Runs the waiting steps of a draft or stopped plan in order. Steps already done, skipped or
// failed are passed over, so running a stopped plan again carries on where it left off. The id is
// taken by value because the coroutine outlives the call that started it.
QCoro::Task<> PlanRunner::runPlan(QString id)
{
    if (runningPlan())
        co_return;
    std::optional<Plan> stored = index.plan(id);
    if (!stored || (stored->state != PlanState::draft && stored->state != PlanState::stopped))
        co_return;
    Plan plan = std::move(*stored);

    // Set before the first co_await, so a second call made while a step is suspended finds a plan
    // running and returns.
    setRunningPlan(id);
    stopPlan = false;
    plan.state = PlanState::running;
    // A resumed plan keeps the time of its first run.
    if (!plan.ran)
        plan.ran = Date::now();
    save(plan);

    int unsaved = 0;
    for (qsizetype at = 0; at < plan.steps.size(); ++at) {
        if (plan.steps[at].state != StepState::waiting)
            continue;
        // Read only here: a step that has started always finishes.
        if (stopPlan)
            break;
        QCoro::Task<PlanStep> running = run(plan.steps[at], plan.by);
        plan.steps[at] = co_await std::move(running);
        // A step that may have changed an app is kept at once, so a run that dies later still
        // leaves what undo needs; project steps, which change only the index, every chunk.
        ++unsaved;
        // Project steps saved in memory only are at most one short of a chunk, and the save after
        // the loop stores the rest.
        if (plan.steps[at].op != PlanOp::addToProject || unsaved >= ::Plans::chunk) {
            index.savePlan(plan);
            unsaved = 0;
        }
        show(plan);
        if (demo)
            co_await ClockSleep(demoPause);
        else
            co_await NextTurn();
    }

    // A stop asked for during step 3 of 5 lets step 3 finish and leaves two waiting, so the plan
    // ends as stopped; asked for during the last step, it leaves none and the plan is done.
    plan.state = plan.waiting() == 0 ? PlanState::done : PlanState::stopped;
    save(plan);
    if (runningPlan())
        setRunningPlan(std::nullopt);
    stopPlan = false;
    settle(plan);
}

void PlanRunner::cancelPlan(const QString &id)
{
    std::optional<Plan> plan = index.plan(id);
    if (!plan || plan->state != PlanState::draft)
        return;
    plan->state = PlanState::cancelled;
    save(*plan);
}

bool PlanRunner::smallJobs() const
{
    if (demo)
        return demoState.demoSmallJobs;
    return defaults.boolean(QStringLiteral("plans.smallJobs")).value_or(false);
}

// The leading :: reaches the namespace, since inside this class Plans names the list of plans.
std::optional<QString> PlanRunner::runaway(const Plan &plan) const
{
    return ::Plans::runaway(plan, apps.itemCounts());
}

void PlanRunner::reload()
{
    setPlans(index.plans());
}

// Settles plans still stored as running when no run is under way. It goes through the list in
// memory, so the plans have to be loaded first, and calling it during a run would mark the live
// plan as ended.
void PlanRunner::recoverPlans()
{
    bool changed = false;
    for (Plan plan : plans()) {
        if (plan.state != PlanState::running)
            continue;
        plan.state = plan.waiting() == 0 ? PlanState::done : PlanState::stopped;
        index.savePlan(plan);
        changed = true;
    }
    if (changed)
        setPlans(index.plans());
}

// Works on its own copy of the step and hands it back with its outcome. Exceptions become a
// skipped or failed state with the reason in why, so one bad step doesn't end the plan.
QCoro::Task<PlanStep> PlanRunner::run(PlanStep step, QString by)
{
    try {
        switch (step.op) {
        case PlanOp::addToProject:
            addToProjectStep(step, by);
            break;
        case PlanOp::copyToNotes: {
            QCoro::Task<> copying = copyToNotes(step);
            co_await std::move(copying);
            break;
        }
        case PlanOp::moveToFolder: {
            QCoro::Task<> moving = moveToFolder(step);
            co_await std::move(moving);
            break;
        }
        case PlanOp::archive:
            archiveReminder(step);
            break;
        case PlanOp::moveToList:
            moveToList(step);
            break;
        case PlanOp::merge: {
            QCoro::Task<> merging = merge(step);
            co_await std::move(merging);
            break;
        }
        }
        step.state = StepState::done;
    } catch (const Skip &skip) {
        step.state = StepState::skipped;
        step.why = skip.why;
    } catch (const std::exception &error) {
        step.state = StepState::failed;
        step.why = userText(error);
    }
    co_return step;
}

// With alongside, both writes happen in one index batch, the plan first. The list is then read
// back from the index, so it shows what was stored.
void PlanRunner::save(const Plan &plan, const std::function<void()> &alongside)
{
    if (alongside) {
        index.batch([&] {
            index.savePlan(plan);
            alongside();
        });
    } else {
        index.savePlan(plan);
    }
    setPlans(index.plans());
    upkeep.bumpRevision();
}

// Updates only the list in memory, which lets progress show for steps not yet saved. A plan
// missing from the list is left out.
void PlanRunner::show(const Plan &plan)
{
    Plans listed = plans();
    for (Plan &each : listed) {
        if (each.id == plan.id) {
            each = plan;
            setPlans(listed);
            return;
        }
    }
}

// Brings the rest of the app up to date after a run. A demo run only refreshes counts and views;
// otherwise each app the plan's steps touch is scheduled to be read again, whatever the outcome of
// those steps. Copying a reminder to Notes, for example, schedules both Reminders and Notes.
void PlanRunner::settle(const Plan &plan)
{
    reloadProjects();
    reload();
    if (demo) {
        upkeep.refreshCounts();
        upkeep.bumpRevision();
        return;
    }
    QSet<Source> touched;
    bool copies = false;
    for (const PlanStep &step : plan.steps) {
        if (step.op != PlanOp::addToProject)
            touched.insert(step.source);
        copies = copies || step.op == PlanOp::copyToNotes;
    }
    // Copies land in Notes, which is not among the sources of their steps.
    if (copies)
        touched.insert(Source::notes);
    // Goes through the fixed list of sources rather than the set, whose order can vary.
    for (Source source : SourceInfo::allCases()) {
        if (touched.contains(source))
            apps.scheduleImport(source);
    }
}

#include "moc_PlanRunner.cpp"
