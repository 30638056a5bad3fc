/*
 * Joins a plan's title, state and summary line with commas.
 */
#include "Views/Rows/PlanRow.h"

QString PlanRow::name() const
{
    return QStringList{plan.title, rawValue(plan.state), line}.join(QStringLiteral(", "));
}
