#include "Views/Inbox/InboxDump.h"

#include "Views/Inbox/Inbox.h"
#include "Views/Parts/PageDump.h"

QJsonObject dump(const Inbox &page, Date now)
{
    const Inbox::Shown shown = page.shown();
    QJsonArray segments;
    for (const Inbox::Segment &segment : shown.segments)
        segments.append(segment.selected ? QStringLiteral("[") + segment.label + QStringLiteral("]") : segment.label);
    QJsonArray rows;
    for (const ItemRow &row : shown.rows) {
        QJsonObject object = PageDump::item(row.item);
        object.insert(QStringLiteral("line"), row.secondLine());
        object.insert(QStringLiteral("trail"), row.trailText(now));
        if (row.selected)
            object.insert(QStringLiteral("selected"), true);
        rows.append(object);
    }
    return QJsonObject{{QStringLiteral("title"), Inbox::title()},
                       {QStringLiteral("subtitle"), shown.subtitle},
                       {QStringLiteral("segments"), segments},
                       {QStringLiteral("rows"), rows},
                       {QStringLiteral("detail"), shown.detail ? QJsonValue(shown.detail->id) : QJsonValue()},
                       {QStringLiteral("empty"), PageDump::text(shown.empty)}};
}
