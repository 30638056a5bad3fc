/*
 * Builds steps and plans, and derives a plan's counts and its undo rule from the steps each time
 * they are asked for, so there is no stored total to keep in step.
 */
#include "Plan.h"

#include <QUuid>

PlanStep PlanStep::make(PlanOp op, const QString &item, const QStringList &others, Source source,
                        const QString &title, const QString &before, const QString &after, const QString &target)
{
    PlanStep step;
    // Every call makes a new identifier, so two steps built from the same arguments are still not
    // equal.
    step.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    step.op = op;
    step.item = item;
    step.others = others;
    step.source = source;
    step.title = title;
    step.before = before;
    step.after = after;
    step.target = target;
    return step;
}

size_t qHash(const PlanStep &step, size_t seed) noexcept
{
    // The first half's result seeds the second, so both calls count towards one hash.
    seed = qHashMulti(seed, step.id, step.op, step.item, step.others, step.source, step.title, step.before);
    return qHashMulti(seed, step.after, step.target, step.state, step.why, step.made, step.from, step.prior);
}

Plan Plan::make(const QString &id, const QString &title, const QString &by, Date created, const QList<PlanStep> &steps)
{
    return Plan{id, title, by, created, std::nullopt, PlanState::draft, steps};
}

qsizetype Plan::size() const
{
    qsizetype total = 0;
    // A merge step with two others counts as 3: its own item and both others.
    for (const PlanStep &step : steps)
        total += 1 + step.others.size();
    return total;
}

bool Plan::hasMerges() const
{
    return std::any_of(steps.cbegin(), steps.cend(), [](const PlanStep &step) { return step.op == PlanOp::merge; });
}

qsizetype Plan::done() const
{
    return std::count_if(steps.cbegin(), steps.cend(),
                         [](const PlanStep &step) { return step.state == StepState::done; });
}

qsizetype Plan::waiting() const
{
    return std::count_if(steps.cbegin(), steps.cend(),
                         [](const PlanStep &step) { return step.state == StepState::waiting; });
}

bool Plan::canUndo() const
{
    // A plan in any other state cannot be undone, even with steps done, nor can a stopped one that
    // has none done.
    return (state == PlanState::stopped || state == PlanState::done) && done() > 0;
}

size_t qHash(const Plan &plan, size_t seed) noexcept
{
    // Whether the plan ran is hashed apart from the date, so a plan that never ran feeds other
    // values than one whose run date equals the default Date.
    return qHashMulti(seed, plan.id, plan.title, plan.by, plan.created, plan.ran.has_value(),
                      plan.ran.value_or(Date{}), plan.state, plan.steps);
}
