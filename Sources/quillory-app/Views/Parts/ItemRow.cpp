#include "Views/Parts/ItemRow.h"

#include "Model/When.h"

QString ItemRow::title() const
{
    return item.title.isEmpty() ? QStringLiteral("Untitled") : item.title;
}

QString ItemRow::secondLine() const
{
    if (line)
        return *line;
    QStringList parts;
    for (const QString &part : {item.snippet, item.container}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString ItemRow::trailText(Date now) const
{
    if (trail)
        return *trail;
    return When::timeOrDay(item.modified ? item.modified : item.start ? item.start : item.due, now);
}
