#include "Views/Inbox/InboxPage.h"

#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"

#include <algorithm>

InboxPage::InboxPage(const ItemQueries &queries, const SourceStatus &status) : queries(&queries), status(&status) {}

QString InboxPage::title()
{
    return QStringLiteral("Inbox");
}

int InboxPage::unreadTotal() const
{
    return queries->unreadCount(SourceInfo::inbox());
}

QString InboxPage::subtitle() const
{
    const int total = unreadTotal();
    if (total > 0)
        return QString::number(total) + QStringLiteral(" unread");
    return QStringLiteral("Messages, mail and calls");
}

InboxPage::Shown InboxPage::shown() const
{
    Shown shown = listed();
    shown.subtitle = subtitle();
    return shown;
}

InboxPage::Shown InboxPage::listed() const
{
    Shown shown;
    const QList<Source> sources = chipSources();
    const std::optional<Source> narrow = only();
    if (sources.size() >= 2) {
        shown.segments.append(Segment{QStringLiteral("All"), std::nullopt, !narrow});
        for (Source source : sources)
            shown.segments.append(Segment{appName(source), source, narrow == source});
    }
    // A chosen app's own newest, so its segment lists it even when the other apps fill the
    // newest of all three.
    const QList<Item> items = ordered(queries->recent(narrow ? QList<Source>{*narrow} : SourceInfo::inbox(), std::nullopt, limit));
    shown.rows.reserve(items.size());
    for (const Item &item : items) {
        const bool selected = picked() == item.id;
        if (selected && !shown.detail)
            shown.detail = item;
        shown.rows.append(ItemRow{.item = item, .line = line(item), .trail = std::nullopt, .selected = selected, .action = {}});
    }
    if (items.isEmpty())
        shown.empty = sources.isEmpty() ? QStringLiteral("Connect Messages, Mail or Phone and they show up here.") : QStringLiteral("Nothing here.");
    return shown;
}

QList<Source> InboxPage::chipSources() const
{
    const QSet<Source> on = status->enabled();
    QList<Source> sources;
    for (Source source : SourceInfo::inbox()) {
        if (on.contains(source))
            sources.append(source);
    }
    return sources;
}

QList<Item> InboxPage::ordered(QList<Item> items)
{
    std::stable_partition(items.begin(), items.end(), [](const Item &item) { return item.unread; });
    return items;
}

QString InboxPage::line(const Item &item)
{
    if (item.source == Source::calls)
        return item.kind == QLatin1String("missed") ? QStringLiteral("Missed call") : QStringLiteral("Call");
    return item.snippet;
}

std::optional<Source> InboxPage::only() const
{
    return narrowing(chipSources());
}
