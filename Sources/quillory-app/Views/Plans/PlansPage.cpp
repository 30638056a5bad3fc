/*
 * Answers what the page shows by reading the runner's plans on each call, so its answers follow
 * the model without any update step. Two state tests sort the plans into waiting and history, and
 * shown settles on one plan from the open id and those same tests. Both detail and selection go
 * through shown, which keeps the lit row and the detail on the same plan. The one write is choose,
 * which sets the open plan on the runner.
 */
#include "Views/Plans/PlansPage.h"

#include "Model/DisplayTime.h"
#include "Model/PlanRunner.h"
#include "Model/PlanWords.h"

#include <algorithm>

namespace {

// Together with isHistory this decides what is listed. A state that neither accepts, as cancelled
// is, appears in no section, and shown can reach it only through the open id.
bool isWaiting(const Plan &plan)
{
    return plan.state == PlanState::draft || plan.state == PlanState::running || plan.state == PlanState::stopped;
}

bool isHistory(const Plan &plan)
{
    return plan.state == PlanState::done || plan.state == PlanState::undone;
}

// Copies the matching plans in the order given, so each section keeps the model's order.
QList<Plan> those(const QList<Plan> &plans, bool (*keep)(const Plan &))
{
    QList<Plan> kept;
    for (const Plan &plan : plans) {
        if (keep(plan))
            kept.append(plan);
    }
    return kept;
}

} // namespace

PlansPage::PlansPage(const PlanDetail::Parts &parts) : parts(parts), runner(&parts.runner) {}

QString PlansPage::title()
{
    return QStringLiteral("Plans");
}

QString PlansPage::subtitle()
{
    return QStringLiteral("Nothing changes until you tap Run");
}

QString PlansPage::emptyLabel()
{
    return QStringLiteral("No plans yet");
}

QString PlansPage::emptySymbol()
{
    return QStringLiteral("list.bullet.clipboard");
}

QString PlansPage::emptyDescription()
{
    return QStringLiteral("A cleanup or a move shows here first, every change listed. Nothing runs until you tap Run, and Undo "
                          "puts the whole batch back.\n\nStart one from Stickies, TextEdit, Reminders or Notes, or from a "
                          "project's menu.");
}

QString PlansPage::waitingLabel()
{
    return QStringLiteral("Waiting for you");
}

QString PlansPage::historyLabel()
{
    return QStringLiteral("History");
}

QList<Plan> PlansPage::waiting() const
{
    return those(runner->plans(), isWaiting);
}

QList<Plan> PlansPage::history() const
{
    return those(runner->plans(), isHistory);
}

bool PlansPage::empty() const
{
    const QList<Plan> &plans = runner->plans();
    // Holds for an empty list as well, since none_of is true when there is nothing to test.
    return std::none_of(plans.cbegin(), plans.cend(), [](const Plan &plan) { return plan.state != PlanState::cancelled; });
}

std::optional<Plan> PlansPage::shown() const
{
    const QList<Plan> &plans = runner->plans();
    // The open plan wins whatever its state, even cancelled. An id that matches no plan falls
    // through to the defaults below.
    if (const std::optional<QString> open = runner->openPlan()) {
        for (const Plan &plan : plans) {
            if (plan.id == *open)
                return plan;
        }
    }
    // All plans are tried as waiting before any is tried as history. With a done plan first and a
    // draft second, and none open, the draft is shown.
    for (bool (*keep)(const Plan &) : {isWaiting, isHistory}) {
        for (const Plan &plan : plans) {
            if (keep(plan))
                return plan;
        }
    }
    return std::nullopt;
}

std::optional<PlanDetail> PlansPage::detail() const
{
    const std::optional<Plan> plan = shown();
    return plan ? std::optional<PlanDetail>(PlanDetail(parts, *plan)) : std::nullopt;
}

std::optional<QString> PlansPage::selection() const
{
    const std::optional<Plan> plan = shown();
    return plan ? std::optional<QString>(plan->id) : std::nullopt;
}

// Passing none does not empty the detail: with no open plan, shown falls back to the first waiting
// plan or the first of the history.
void PlansPage::choose(const std::optional<QString> &id) const
{
    if (runner)
        runner->setOpenPlan(id);
}

QString PlansPage::line(const Plan &plan) const
{
    return PlanWords::line(plan, parts.time.now());
}
