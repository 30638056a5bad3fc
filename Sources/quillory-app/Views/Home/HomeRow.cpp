/*
 * Builds the name a Home row is read out by and the text for its time.
 */
#include "Views/Home/HomeRow.h"

#include "Model/When.h"

#include <QStringList>

QString HomeRow::accessibleName() const
{
    QStringList parts;
    if (item)
        parts.append(appName(item->source));
    parts.append(shownTitle());
    // Empty parts are skipped, so the joined name has no stray commas.
    for (const QString &part : {sub.trimmed(), trail})
        if (!part.isEmpty())
            parts.append(part);
    // Unread is mentioned for strong rows alone.
    if (strong && item && item->unread)
        parts.append(QStringLiteral("unread"));
    return parts.join(QStringLiteral(", "));
}

QString HomeRow::time(const Item &item, Date now)
{
    return When::timeOrDay(item.when(), now);
}
