// The builders: each picks the items its kind of plan changes and words the plan and its steps
// for review. They read and write nothing.
#include "Plans/Plans.h"

#include "Clock.h"

#include <QUuid>

namespace {

const QString arrow = QStringLiteral(" \u25B8 ");

QString newPlanID()
{
    return QStringLiteral("plan:") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool locked(const Item &item)
{
    return item.kind == QLatin1String("locked");
}

} // namespace

Plan Plans::copyToNotes(const QList<Item> &items, const QString &folder, const QString &by)
{
    QList<PlanStep> steps;
    for (const Item &item : items) {
        const bool sticky = item.source == Source::stickies;
        if ((!sticky && item.source != Source::textedit) || locked(item))
            continue;
        const QString app = appName(item.source);
        const QString before = item.container.isEmpty() || item.container == app ? app : app + arrow + item.container;
        const QString after = QStringLiteral("Notes") + arrow + folder + QStringLiteral("; ") +
                              (sticky ? QStringLiteral("the sticky stays") : QStringLiteral("the file to Archive"));
        steps.append(PlanStep::make(PlanOp::copyToNotes, item.id, {}, item.source, item.title, before, after, folder));
    }
    const QString title = QStringLiteral("Copy ") + QString::number(steps.size()) + QStringLiteral(" into Notes") + arrow + folder;
    return Plan::make(newPlanID(), title, by, Clock::current().now(), steps);
}
