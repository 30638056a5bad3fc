/*
 * Works out the texts and controls for one plan and passes its commands to the runner. The plan is
 * a copy taken at construction: its state picks the controls, while the runner is asked live which
 * plan is running and so which buttons are enabled. run() and undo() start coroutines on the task
 * queue, whereas cancelPlan() and stop() call the runner directly.
 */
#include "Views/Plans/PlanDetail.h"

#include "MainTask.h"
#include "Model/DisplayTime.h"
#include "Model/PlanRunner.h"
#include "Model/PlanWords.h"
#include "Plans/Plans.h"
#include "TaskQueue.h"

#include <QSet>

#include <algorithm>

namespace {

const QString dot = QStringLiteral(" \u00b7 ");

using Control = PlanDetail::Control;

Control button(const QString &title, Control::Does does, bool enabled, bool prominent = false)
{
    return Control{.title = title, .enabled = enabled, .prominent = prominent, .does = does};
}

Control text(Control::Kind kind, const QString &title, std::optional<QString> symbol = std::nullopt)
{
    return Control{.kind = kind, .title = title, .symbol = std::move(symbol)};
}

} // namespace

PlanDetail::PlanDetail(const Parts &parts, Plan plan) : runner(&parts.runner), time(&parts.time), tasks(&parts.tasks), shown(std::move(plan)) {}

QString PlanDetail::byline() const
{
    const qsizetype size = shown.size();
    QStringList parts{QStringLiteral("By ") + shown.by, QStringLiteral("drafted ") + PlanWords::ago(shown.created, time->now()),
                      QString::number(size) + (size == 1 ? QStringLiteral(" item") : QStringLiteral(" items"))};
    if (!shown.steps.isEmpty()) {
        // Repeats are dropped by app name and not by source, so two sources with the same name
        // appear once. Three apps read "A and B and C".
        QSet<QString> seen;
        QStringList apps;
        for (const PlanStep &step : shown.steps) {
            const QString app = appName(step.source);
            if (!seen.contains(app)) {
                seen.insert(app);
                apps.append(app);
            }
        }
        // By character codes, as the names are compared elsewhere in the plan texts.
        std::sort(apps.begin(), apps.end());
        parts.append(QStringLiteral("in ") + apps.join(QStringLiteral(" and ")));
    }
    return parts.join(dot);
}

QString PlanDetail::how() const
{
    return PlanWords::how(shown);
}

bool PlanDetail::running() const
{
    // With no plan running the optional is empty and equals no id, so this is false.
    return runner->runningPlan() == shown.id;
}

std::optional<QString> PlanDetail::big() const
{
    return runner->runaway(shown);
}

std::optional<QString> PlanDetail::warning() const
{
    // Only a draft or a stopped plan offers a run button, so only there does the warning apply.
    if (shown.state != PlanState::draft && shown.state != PlanState::stopped)
        return std::nullopt;
    const std::optional<QString> reason = big();
    if (!reason)
        return std::nullopt;
    return *reason + QStringLiteral(" It asks once more before it starts, runs ") + QString::number(Plans::chunk) +
           QStringLiteral(" at a time, and you can stop it.");
}

QList<Control> PlanDetail::actions() const
{
    return actions(running());
}

QList<Control> PlanDetail::actions(bool running) const
{
    // Idle means that no plan at all is running, so this plan's run, cancel and undo buttons are
    // disabled while another one runs.
    const bool idle = !runner->runningPlan().has_value();
    const QString steps = QString::number(shown.steps.size());
    switch (shown.state) {
    case PlanState::draft: {
        Control run = button(QStringLiteral("Run"), Control::Does::run, idle, true);
        run.isDefault = true;
        return {run, button(QStringLiteral("Cancel Plan"), Control::Does::cancelPlan, idle)};
    }
    case PlanState::running: {
        // The bar counts every step that has ended, however it ended: 6 done, 1 failed and 1
        // skipped out of 10 put it at 8.
        const qsizetype ended = std::count_if(shown.steps.cbegin(), shown.steps.cend(), [](const PlanStep &step) {
            return step.state == StepState::done || step.state == StepState::failed || step.state == StepState::skipped;
        });
        // A plan without steps gives 0 of 1 and not 0 of 0, so the bar has a range.
        Control progress{.kind = Control::Kind::progress, .value = ended, .total = std::max<qsizetype>(1, shown.steps.size())};
        // Stop follows the runner and not the plan's stored state: a plan marked as running that
        // the runner is not working on shows it disabled.
        return {progress, text(Control::Kind::count, QString::number(shown.done()) + QStringLiteral(" of ") + steps),
                button(QStringLiteral("Stop"), Control::Does::stop, running)};
    }
    case PlanState::stopped: {
        QList<Control> controls{button(QStringLiteral("Run the Rest"), Control::Does::run, idle, true)};
        if (shown.canUndo())
            controls.append(button(QStringLiteral("Undo Batch"), Control::Does::undo, idle));
        return controls;
    }
    case PlanState::done:
        // A finished plan that cannot be undone has no controls at all.
        if (!shown.canUndo())
            return {};
        return {button(QStringLiteral("Undo Batch"), Control::Does::undo, idle),
                text(Control::Kind::note, QStringLiteral("Puts back all ") + QString::number(shown.done()) + QStringLiteral(" that ran."))};
    case PlanState::undone:
        return {text(Control::Kind::label, QStringLiteral("Undone. Everything is back where it was."),
                     QStringLiteral("arrow.uturn.backward.circle"))};
    case PlanState::cancelled:
        return {text(Control::Kind::label, QStringLiteral("Cancelled. Nothing ran."))};
    }
    // Each named state returns above, so only a value outside them gets here.
    return {};
}

QString PlanDetail::confirmTitle()
{
    return QStringLiteral("This plan is a big one");
}

QString PlanDetail::confirmMessage(const QString &big)
{
    // `big` is the reason that big() gives, a full sentence that the rest follows on from.
    return big + QStringLiteral(" It runs ") + QString::number(Plans::chunk) +
           QStringLiteral(" at a time and you can stop it. Undo puts back everything that ran.");
}

void PlanDetail::run() const
{
    if (!runner)
        return;
    // The task takes the id by value and does not capture this object, so it does not depend on
    // the PlanDetail that started it.
    tasks->start([runner = runner.data(), id = shown.id]() -> MainTask {
        QCoro::Task<> running = runner->runPlan(id);
        co_await std::move(running);
    });
}

void PlanDetail::cancelPlan() const
{
    if (runner)
        runner->cancelPlan(shown.id);
}

void PlanDetail::stop() const
{
    // The runner's stop() takes no plan and so applies to whatever is running; the Stop button is
    // enabled only when that is this plan.
    if (runner)
        runner->stop();
}

void PlanDetail::undo() const
{
    if (!runner)
        return;
    // Built like run(): the coroutine awaits the runner's task, so it lasts until the undo has
    // finished.
    tasks->start([runner = runner.data(), id = shown.id]() -> MainTask {
        QCoro::Task<> undoing = runner->undoPlan(id);
        co_await std::move(undoing);
    });
}
