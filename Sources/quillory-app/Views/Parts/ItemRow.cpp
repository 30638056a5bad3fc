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
    // An all-day item's start is a day, not its midnight: "All day" today, else its day word.
    if (!item.modified && item.start && item.allDay) {
        const QString day = When::day(When::floating(*item.start), now);
        return day == When::day(now, now) ? When::allDay : day;
    }
    return When::timeOrDay(item.modified ? item.modified : item.start ? item.start : item.due, now);
}
