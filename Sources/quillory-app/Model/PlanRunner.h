#pragma once

#include "Model/Observed.h"
#include "Plans/Plan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ConnectedApps;
class Defaults;
class DemoState;
class Index;
class IndexUpkeep;
class Navigation;
class Notices;

// The plans and the one runner of them: drafting, running, stopping, cancelling and undoing,
// one step at a time on the main thread, each step's outcome kept in the step itself.
//
// One plan at a time runs or is undone, the one runningPlan names; calls made meanwhile, and
// calls for a plan the index does not hold or in the wrong state, do nothing.
class PlanRunner : public QObject {
    Q_OBJECT
public:
    using Plans = QList<Plan>;

    // What the runner reads and writes through; the model hands it over.
    struct Services {
        Index &index;
        Navigation &navigation;
        Defaults &defaults;
        DemoState &demoState;
        bool demo = false;
        Notices &notices;
        ConnectedApps &apps;
        IndexUpkeep &upkeep;
        // Reads the projects and their counts again after a run or an undo.
        std::function<void()> reloadProjects;
    };

    explicit PlanRunner(const Services &services, QObject *parent = nullptr);

    // Stores a new plan and lists it; with show, opens it on the Plans page. None, with the
    // problem set, for a plan without steps. With `alongside`, what it writes to the index
    // commits with the plan, or neither does: the index's error is thrown and nothing is listed.
    std::optional<Plan> draftPlan(const Plan &plan, bool show, const std::function<void()> &alongside = {});
    // Runs the waiting steps of a draft or stopped plan in order, until none is left or
    // stopPlan is set between two steps, keeping the plan in the index after every step that
    // changed an app and every Plans::chunk project steps.
    QCoro::Task<> runPlan(QString id);
    // A draft becomes cancelled.
    void cancelPlan(const QString &id);
    // Undoes the done steps of a stopped or done plan, the last first.
    QCoro::Task<> undoPlan(QString id);
    // Whether small agent plans may run without review.
    bool smallJobs() const;
    // Why the plan changes too much at once, by the current counts; none when it does not.
    std::optional<QString> runaway(const Plan &plan) const;
    // Asks the running plan to stop before its next step; a step that has started finishes.
    void stop() { stopPlan = true; }
    // Whether a stop was asked that no run has reached yet.
    bool stopAsked() const { return stopPlan; }

    // `plans` from the index.
    void reload();
    // Plans left running by a run that never ended (a crash, a quit) become stopped, or done
    // when no step waits.
    void recoverPlans();

    QUILLORY_OBSERVED_PRIVATE(Plans, plans, setPlans);
    QUILLORY_OBSERVED_PRIVATE(std::optional<QString>, runningPlan, setRunningPlan);
    QUILLORY_OBSERVED(std::optional<QString>, openPlan, setOpenPlan);

private:
    friend struct ModelSeam;

    // Performs one step and gives it back done, skipped or failed.
    QCoro::Task<PlanStep> run(PlanStep step, QString by);
    // Stores the plan (in one commit with `alongside`'s writes when given), lists the stored
    // plans and counts a revision.
    void save(const Plan &plan, const std::function<void()> &alongside = {});
    // Puts the plan in place of its listed copy, storing nothing.
    void show(const Plan &plan);
    // Reloads what a finished run or undo changed and reads its apps again.
    void settle(const Plan &plan);
    // The step actions: each records in the step what its undo needs and throws Skip when the
    // step cannot be done.
    void addToProjectStep(PlanStep &step, const QString &by);
    QCoro::Task<> copyToNotes(PlanStep &step);
    QCoro::Task<> moveToFolder(PlanStep &step);
    void archiveReminder(PlanStep &step);
    void moveToList(PlanStep &step);
    QCoro::Task<> merge(PlanStep &step);
    // A demo run's move of the step's item into another container, recording the old one.
    void moveInIndex(PlanStep &step, const QString &container);
    // Reverses one done step: it comes back undone, or done with why when that failed.
    QCoro::Task<PlanStep> reverse(PlanStep step);
    // Puts a set-aside text file back (in a demo run, the item's container).
    void moveBack(const PlanStep &step);
    // Puts a moved note back into the folder it came from.
    QCoro::Task<> putBack(QString item, std::optional<QString> folder);

    Index &index;
    Navigation &navigation;
    Defaults &defaults;
    DemoState &demoState;
    const bool demo;
    Notices &notices;
    ConnectedApps &apps;
    IndexUpkeep &upkeep;
    const std::function<void()> reloadProjects;
    // Set to stop the running plan before its next step; the runner clears it when a run
    // starts and when it ends.
    bool stopPlan = false;
};
