/*
 * Writes the Plans page as JSON, from the same PlansPage and PlanDetail answers that hold its
 * content, so no widget is needed. The dump of a page either describes the empty state and stops,
 * or lists both sections and nests the dump of the shown plan's detail. Small helpers turn plans
 * and controls into objects. Several keys are written only when they have something to say, so a
 * reader must take a missing key as false or none.
 */
#include "Views/Plans/PlansPageDump.h"

#include "Views/Plans/PlanDetail.h"
#include "Views/Plans/PlansPage.h"
#include "Views/Plans/StepRow.h"

namespace {

QString kind(PlanDetail::Control::Kind kind)
{
    using Kind = PlanDetail::Control::Kind;
    switch (kind) {
    case Kind::button: return QStringLiteral("button");
    case Kind::progress: return QStringLiteral("progress");
    case Kind::count: return QStringLiteral("count");
    case Kind::note: return QStringLiteral("note");
    case Kind::label: return QStringLiteral("label");
    }
    return {};
}

// Plan ids are new in every run, so a row says whether it is the selected one instead.
QJsonArray rows(const PlansPage &page, const QList<Plan> &plans)
{
    // Asked once for the whole section, since each call works out the shown plan from the model
    // again. If it is none, it equals no id and no row is marked.
    const std::optional<QString> selection = page.selection();
    QJsonArray array;
    for (const Plan &plan : plans) {
        QJsonObject row{{QStringLiteral("title"), plan.title}, {QStringLiteral("state"), rawValue(plan.state)}, {QStringLiteral("line"), page.line(plan)}};
        if (plan.id == selection)
            row.insert(QStringLiteral("selected"), true);
        array.append(row);
    }
    return array;
}

QJsonObject control(const PlanDetail::Control &control)
{
    QJsonObject object{{QStringLiteral("kind"), kind(control.kind)}};
    if (!control.title.isEmpty())
        object.insert(QStringLiteral("title"), control.title);
    // Only a button reports whether it is enabled, and it does so in both cases; prominent and
    // default appear only when true. A plain button that is off thus gives its kind, its title and
    // enabled as false.
    if (control.kind == PlanDetail::Control::Kind::button) {
        object.insert(QStringLiteral("enabled"), control.enabled);
        if (control.prominent)
            object.insert(QStringLiteral("prominent"), true);
        if (control.isDefault)
            object.insert(QStringLiteral("default"), true);
    }
    if (control.symbol)
        object.insert(QStringLiteral("symbol"), *control.symbol);
    // Written even at 0, so a run that has just begun still shows its value beside its total.
    if (control.kind == PlanDetail::Control::Kind::progress) {
        object.insert(QStringLiteral("value"), control.value);
        object.insert(QStringLiteral("total"), control.total);
    }
    return object;
}

} // namespace

QJsonObject dump(const PlanDetail &detail)
{
    QJsonArray actions;
    // The row is worked out here from the state of the runner at this moment, not read from
    // widgets on the screen.
    for (const PlanDetail::Control &each : detail.actions())
        actions.append(control(each));
    QJsonArray steps;
    for (const PlanStep &step : detail.plan().steps) {
        // The title and the state's wording come from StepRow, so a change of its words changes
        // the dump as well.
        const StepRow::State state = StepRow::state(step.state);
        QJsonObject row{{QStringLiteral("app"), appName(step.source)},
                        {QStringLiteral("title"), StepRow::title(step)},
                        {QStringLiteral("before"), step.before},
                        {QStringLiteral("after"), step.after},
                        {QStringLiteral("state"), state.title}};
        if (!step.why.isEmpty())
            row.insert(QStringLiteral("why"), step.why);
        steps.append(row);
    }
    // These keys are always there, even with an empty explanation or no steps; only the warning
    // below may be missing.
    QJsonObject object{{QStringLiteral("title"), detail.plan().title},
                       {QStringLiteral("byline"), detail.byline()},
                       {QStringLiteral("how"), detail.how()},
                       {QStringLiteral("actions"), actions},
                       {QStringLiteral("steps"), steps}};
    if (const std::optional<QString> warning = detail.warning())
        object.insert(QStringLiteral("warning"), *warning);
    return object;
}

QJsonObject dump(const PlansPage &page)
{
    QJsonObject object{{QStringLiteral("title"), page.title()}, {QStringLiteral("subtitle"), page.subtitle()}};
    // Cancelled plans alone count as empty too. The early return then leaves out the detail, even
    // if the open plan is one of those cancelled ones.
    if (page.empty()) {
        object.insert(QStringLiteral("empty"), QJsonObject{{QStringLiteral("label"), page.emptyLabel()},
                                                           {QStringLiteral("symbol"), page.emptySymbol()},
                                                           {QStringLiteral("description"), page.emptyDescription()}});
        return object;
    }
    object.insert(QStringLiteral("waiting"), rows(page, page.waiting()));
    object.insert(QStringLiteral("history"), rows(page, page.history()));
    // The nested object is the same one the other dump gives for this detail alone.
    if (const std::optional<PlanDetail> detail = page.detail())
        object.insert(QStringLiteral("detail"), dump(*detail));
    return object;
}
