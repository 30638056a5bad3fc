// Undoing a plan: its done steps are reversed from the last to the first with what each step
// recorded when it ran. A reversal that fails leaves its step done with the reason, and the
// walk goes on.
#include "Model/PlanRunner.h"

#include "Connectors/ReadError.h"
#include "FileWrite.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/PlanActions.h"
#include "Model/Skip.h"
#include "Model/UserText.h"
#include "Plans/PlanScripts.h"
#include "TextError.h"

#include <algorithm>
#include <cerrno>

namespace {

const QString failedPrefix = QStringLiteral("Undo didn't work: ");

} // namespace

// Works on the plan as stored in the index, not on the listed copy. Steps that were skipped,
// failed or never ran are passed over, and the walk goes backwards because a later step may build
// on what an earlier one did.
QCoro::Task<> PlanRunner::undoPlan(QString id)
{
    if (runningPlan())
        co_return;
    std::optional<Plan> stored = model.index().plan(id);
    if (!stored || !stored->canUndo())
        co_return;
    Plan plan = std::move(*stored);

    // Set before the first co_await: while that is suspended another undoPlan call can come in,
    // and this value is what turns it away.
    setRunningPlan(id);
    for (qsizetype at = plan.steps.size() - 1; at >= 0; --at) {
        if (plan.steps[at].state != StepState::done)
            continue;
        QCoro::Task<PlanStep> reversing = reverse(plan.steps[at]);
        plan.steps[at] = co_await std::move(reversing);
        // Kept at once, so a reversed step is never reversed a second time.
        model.index().savePlan(plan);
        show(plan);
    }
    // With 3 done steps of which 1 couldn't be reversed, done() is 1 and the plan keeps the state
    // it had.
    if (plan.done() == 0)
        plan.state = PlanState::undone;
    save(plan);
    setRunningPlan(std::nullopt);
    settle(plan);
}

// Turns a Skip or a standard exception into the step's why instead of letting it out, so undoPlan
// can go on with the next step. A throw also jumps over the line that sets undone, which is how
// the step stays done.
QCoro::Task<PlanStep> PlanRunner::reverse(PlanStep step)
{
    try {
        switch (step.op) {
        case PlanOp::addToProject:
            // Only what the plan added goes; an item that was a member before stays.
            if (step.made == QLatin1String("added"))
                model.index().removeMembers(step.target, {step.item});
            break;
        case PlanOp::copyToNotes:
            if (model.demo()) {
                if (!step.made.isEmpty())
                    model.index().remove(step.made);
            } else if (!step.made.isEmpty()) {
                // The copy goes before the file comes back. If deleting fails for another reason
                // than a missing note, the throw skips moveBack and the file stays in Archive.
                try {
                    QCoro::Task<QString> deleting = PlanActions::perform(PlanScripts::deleteNote(step.made));
                    co_await std::move(deleting);
                } catch (const ReadError &error) {
                    // A copy the user deleted already counts as deleted: the file still goes back.
                    if (!PlanScripts::noteIsGone(error.message(), step.made))
                        throw;
                }
            }
            moveBack(step);
            break;
        case PlanOp::moveToFolder: {
            QCoro::Task<> putting = putBack(step.item, step.from.value(0));
            co_await std::move(putting);
            break;
        }
        case PlanOp::archive:
        case PlanOp::moveToList:
            if (model.demo()) {
                moveBack(step);
            } else {
                std::optional<EventStore::Reminder> reminder = model.store().reminder(PlanActions::appKey(step.item));
                // The old list must still exist, as the reminder is about to be saved with its
                // identifier; the emptiness test has to come before first().
                if (!reminder || step.from.isEmpty() || !model.store().calendar(step.from.first()))
                    throw Skip{QStringLiteral("That reminder or its list is gone.")};
                reminder->calendar = step.from.first();
                model.store().saveReminder(*reminder);
            }
            break;
        case PlanOp::merge: {
            if (model.demo()) {
                std::optional<Item> kept = model.index().item(step.item);
                if (!kept)
                    throw Skip{QStringLiteral("The kept note is gone.")};
                kept->body = step.prior;
                model.index().upsert(*kept);
            } else {
                QCoro::Task<QString> restoring =
                    PlanActions::perform(PlanScripts::setBody(PlanActions::appKey(step.item), step.prior));
                co_await std::move(restoring);
            }
            // The two lists pair up by position, so the shorter one sets the limit: 3 others with
            // 2 recorded folders put back 2 notes.
            const qsizetype pairs = std::min(step.others.size(), step.from.size());
            for (qsizetype at = 0; at < pairs; ++at) {
                QCoro::Task<> putting = putBack(step.others[at], step.from[at]);
                co_await std::move(putting);
            }
            break;
        }
        }
        step.state = StepState::undone;
    } catch (const Skip &skip) {
        step.why = failedPrefix + skip.why;
    } catch (const std::exception &error) {
        step.why = failedPrefix + userText(error);
    }
    co_return step;
}

// A copied sticky, or a text file that was already gone when copied, has an empty from, so nothing
// moves and the step still counts as undone.
void PlanRunner::moveBack(const PlanStep &step)
{
    if (model.demo()) {
        std::optional<Item> item = model.index().item(step.item);
        if (!step.from.isEmpty() && item) {
            item->container = step.from.first();
            model.index().upsert(*item);
        }
        return;
    }
    // Only a text file that was set aside has two paths: where it was and where it went.
    if (step.from.size() != 2)
        return;
    // moveNoReplace refuses a taken name, so a file made at the old path since then is not
    // overwritten; errno has to be read straight after it.
    if (FileWrite::moveNoReplace(step.from[1], step.from[0]))
        return;
    if (errno == EEXIST)
        throw Skip{QStringLiteral("A file is already where it was.")};
    throw TextError(QStringLiteral("Quillory couldn't move ") + PlanActions::quoted(step.from[1]) + QStringLiteral(" back: ") +
                    PlanActions::reason());
}

// Serves both reverse and the way back inside merge. Its arguments are taken by value, so they
// live in the coroutine's frame while Notes answers. Without a recorded folder it does nothing.
QCoro::Task<> PlanRunner::putBack(QString item, std::optional<QString> folder)
{
    if (!folder || folder->isEmpty())
        co_return;
    if (model.demo()) {
        if (std::optional<Item> moved = model.index().item(item)) {
            moved->container = *folder;
            model.index().upsert(*moved);
        }
        co_return;
    }
    QCoro::Task<QString> moving = PlanActions::perform(PlanScripts::moveBack(PlanActions::appKey(item), *folder));
    co_await std::move(moving);
}
