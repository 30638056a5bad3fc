#include "Views/Inbox/InboxPageDump.h"

#include "Views/Inbox/InboxPage.h"
#include "Views/Parts/PageDump.h"

QJsonObject dump(const InboxPage &page, Date now)
{
    const InboxPage::Shown shown = page.shown();
    QJsonArray segments;
    for (const InboxPage::Segment &segment : shown.segments)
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
    return QJsonObject{{QStringLiteral("title"), InboxPage::title()},
                       {QStringLiteral("subtitle"), shown.subtitle},
                       {QStringLiteral("segments"), segments},
                       {QStringLiteral("rows"), rows},
                       {QStringLiteral("detail"), shown.detail ? QJsonValue(shown.detail->id) : QJsonValue()},
                       {QStringLiteral("empty"), PageDump::text(shown.empty)}};
}
