/*
 * Takes a snapshot of the reading list and one highlight when the card is made, reading each only
 * if its app is enabled. The counts, note, rows and pieces are all worked out from that snapshot,
 * so later changes in the model need a new card. Each row's click refers to actions, which must
 * outlive the rows.
 */
#include "Views/Home/ReadLaterCard.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Views/Home/OpenRow.h"
#include "Views/Parts/CardFooter.h"

#include <algorithm>

namespace {

const QString readingKind = QStringLiteral("reading");
const QString highlightKind = QStringLiteral("highlight");

} // namespace

ReadLaterCard::ReadLaterCard(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions)
    : actions(actions), now(time.now()), safari(sources.enabled().contains(Source::safari)), books(sources.enabled().contains(Source::books))
{
    if (safari)
        reading = ordered(items.itemsOfKind(Source::safari, readingKind));
    if (books) {
        const QList<Item> highlights = items.itemsOfKind(Source::books, highlightKind);
        // Nothing is sorted here, so the choice rests on the order itemsOfKind gives.
        if (!highlights.isEmpty())
            newest = highlights.first();
    }
}

void ReadLaterCard::count(TodayCounts &counts) const
{
    // With Safari off the field keeps whatever the caller had in it.
    if (safari)
        counts.unreadLinks = int(std::count_if(reading.cbegin(), reading.cend(), [](const Item &link) { return link.unread; }));
}

QList<Item> ReadLaterCard::ordered(QList<Item> items)
{
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        // Unread outranks any date: an unread link from last year comes before a read one from
        // today.
        if (a.unread != b.unread)
            return a.unread;
        // The strict comparison answers false for equal dates, as the sort requires.
        return a.when().value_or(Date::distantPast()) > b.when().value_or(Date::distantPast());
    });
    return items;
}

CardBody::Lines ReadLaterCard::lines() const
{
    return CardFooter::lines(newest ? 3 : 5, reading.size(), 12);
}

std::optional<QString> ReadLaterCard::footer(int rows) const
{
    return CardFooter::unread(reading, rows);
}

std::optional<NoteLine> ReadLaterCard::note() const
{
    // One enabled app is enough to get past this: with only Books on and no highlight, the card
    // says nothing is saved.
    if (!safari && !books)
        return NoteLine::notConnected(Source::safari);
    if (reading.isEmpty() && !newest)
        return NoteLine{QStringLiteral("Nothing saved yet."), std::nullopt};
    return std::nullopt;
}

QList<HomeRow> ReadLaterCard::rows(int count) const
{
    QList<HomeRow> rows;
    // QList::mid takes a negative length as everything that is left, so a negative count is raised
    // to 0 first.
    for (const Item &item : reading.mid(0, std::max(count, 0))) {
        HomeRow row = openRow(actions, item, now);
        row.title = item.title;
        row.sub = item.snippet;
        row.strong = item.unread;
        row.lead = HomeRow::Icon{bundleID(Source::safari)};
        rows.append(row);
    }
    return rows;
}

QList<CardPiece> ReadLaterCard::pieces(int count) const
{
    // A note never meets rows or a quotation: both of its cases imply an empty reading list and no
    // highlight.
    QList<CardPiece> pieces = notedRows(note(), rows(count));
    if (newest)
        pieces.append(Quotation{*newest});
    return pieces;
}

QString ReadLaterCard::source(const Item &highlight)
{
    QStringList parts;
    // Skipping empty parts keeps the separator from standing at either end.
    for (const QString &part : {highlight.snippet, highlight.container}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}
