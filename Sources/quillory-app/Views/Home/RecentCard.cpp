/*
 * Lists the latest items of the document sources. The constructor reads them once, up to
 * HomeCards::recentRows, and fixes the time the rows are dated against; the row limits, note, rows
 * and pieces all come from that one reading.
 */
#include "Views/Home/RecentCard.h"

#include "Model/DisplayTime.h"
#include "Model/HomeCardInfo.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Views/Home/OpenRow.h"
#include "Views/Parts/CardFooter.h"

#include <algorithm>

namespace {

constexpr int fewest = 5;

} // namespace

RecentCard::RecentCard(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions)
    : actions(actions), now(time.now()), read(items.recent(HomeCards::documents(), std::nullopt, HomeCards::recentRows))
{
    const QList<Source> &documents = HomeCards::documents();
    // Affects only the wording of the note; the items are read whether or not a source is enabled.
    anyConnected = std::any_of(documents.cbegin(), documents.cend(), [&](Source source) { return sources.enabled().contains(source); });
}

CardBody::Lines RecentCard::lines() const
{
    return CardFooter::lines(fewest, read.size(), HomeCards::recentRows);
}

std::optional<NoteLine> RecentCard::note() const
{
    // Items win over connection state: as long as some were read, there is no note.
    if (!read.isEmpty())
        return std::nullopt;
    return NoteLine{anyConnected ? QStringLiteral("Nothing yet.") : QStringLiteral("Connect Notes, Stickies or your documents."), std::nullopt};
}

QList<HomeRow> RecentCard::rows(int count) const
{
    QList<HomeRow> rows;
    // Without the lower bound a negative count would make mid return the whole list.
    for (const Item &item : read.mid(0, std::max(count, 0))) {
        HomeRow row = openRow(actions, item, now);
        row.title = item.title;
        row.sub = place(item);
        row.lead = HomeRow::Icon{bundleID(item.source)};
        rows.append(row);
    }
    return rows;
}

QList<CardPiece> RecentCard::pieces(int count) const
{
    return notedRows(note(), rows(count));
}

QString RecentCard::place(const Item &item)
{
    const QString app = appName(item.source);
    // For an app named Notes, the container "Work" gives "Notes · Work", while "Notes" or an empty
    // one gives just "Notes".
    if (item.container.isEmpty() || item.container == app)
        return app;
    return app + QStringLiteral(" · ") + item.container;
}
