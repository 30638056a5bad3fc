/*
 * Derives a reminder row's two texts from its fields on each call; empty parts are left out before
 * the join, so no separator stands alone.
 */
#include "Views/Rows/ReminderRow.h"

#include "Model/When.h"

#include <QStringList>

QString ReminderRow::detail() const
{
    QStringList parts;
    if (!reminder.snippet.isEmpty())
        parts.append(reminder.snippet);
    if (showList && !reminder.container.isEmpty())
        parts.append(reminder.container);
    return parts.join(QStringLiteral(" · "));
}

QString ReminderRow::due(Date now) const
{
    return showDue ? When::due(reminder, now) : QString();
}
