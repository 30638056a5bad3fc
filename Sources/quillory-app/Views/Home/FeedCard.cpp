/*
 * Serves three cards with one class, driven by a table that gives each its source, empty text,
 * footer function and row function. The constructor looks up the table line and reads up to forty
 * recent items of its source. Row counts, footer and rows all derive from that one list, so they
 * agree with each other. A card shows either a note or rows, never both.
 */
#include "Views/Home/FeedCard.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Views/Home/OpenRow.h"
#include "Views/Parts/CardFooter.h"

#include <algorithm>
#include <array>

namespace {

// Fills in what the card shows of an item.
using Rows = void (*)(HomeRow &row, const Item &item);
using Footer = std::optional<QString> (*)(const QList<Item> &items, int shown);

void conversation(HomeRow &row, const Item &item)
{
    row.title = item.title;
    row.sub = item.snippet;
    row.strong = item.unread;
    row.lead = HomeRow::PersonDot{item.title, item.unread};
}

// For mail the snippet is where the sender is looked for first, so the item's title moves to the
// second line.
void mail(HomeRow &row, const Item &item)
{
    row.title = FeedCard::sender(item);
    row.sub = item.title;
    row.strong = item.unread;
    row.lead = HomeRow::PersonDot{row.title, item.unread};
}

// A missed call stays red after it has been seen, but is strong only while unread.
void call(HomeRow &row, const Item &item)
{
    const bool missed = CardFooter::missed(item);
    row.title = item.title;
    row.sub = item.snippet;
    row.subRed = missed;
    row.strong = missed && item.unread;
    const bool outgoing = item.kind == QLatin1String("outgoing");
    row.lead = HomeRow::Symbol{outgoing ? QStringLiteral("phone.arrow.up.right.fill") : QStringLiteral("phone.arrow.down.left.fill"), missed};
}

// How many of the newest items a card reads, and the row counts it asks for.
constexpr int newest = 40;
constexpr int fewestRows = 6;
constexpr int mostRows = 14;

} // namespace

// Defined outside the unnamed namespace because it is a member of FeedCard; the table and the
// lookup below need it complete.
struct FeedCard::Feed {
    HomeCardID card;
    Source source;
    const char *empty;
    Footer footer;
    Rows row;
};

namespace {

const std::array<FeedCard::Feed, 3> table{{
    {HomeCardID::messages, Source::messages, "No conversations yet.", &CardFooter::unread, &conversation},
    {HomeCardID::mail, Source::mail, "No mail yet.", &CardFooter::unread, &mail},
    {HomeCardID::phone, Source::calls, "No calls yet.", &CardFooter::newMissed, &call},
}};

const FeedCard::Feed &feedOf(HomeCardID card)
{
    for (const FeedCard::Feed &feed : table) {
        if (feed.card == card)
            return feed;
    }
    // The assertion is active only in debug builds; otherwise an unknown card falls back to the
    // Messages line.
    Q_ASSERT_X(false, "FeedCard", "not a card of the family");
    return table.front();
}

} // namespace

// Members initialize in the order the header declares them. `feed` must stay ahead of `connected`
// and `read`, which both use its source.
FeedCard::FeedCard(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions, HomeCardID card)
    : actions(actions), feed(feedOf(card)), now(time.now()), connected(sources.enabled().contains(feed.source)),
      read(items.recent({feed.source}, std::nullopt, newest))
{
}

CardBody::Lines FeedCard::lines() const
{
    return CardFooter::lines(fewestRows, read.size(), mostRows);
}

std::optional<QString> FeedCard::footer(int rows) const
{
    return feed.footer(read, rows);
}

std::optional<NoteLine> FeedCard::note() const
{
    if (!connected)
        return NoteLine::notConnected(feed.source);
    if (read.isEmpty())
        return NoteLine{QString::fromUtf8(feed.empty), std::nullopt};
    return std::nullopt;
}

QList<HomeRow> FeedCard::rows(int count) const
{
    QList<HomeRow> rows;
    if (note())
        return rows;
    // A negative length would make mid() return the whole list, so the count is held at 0 or
    // above.
    for (const Item &item : read.mid(0, std::max(count, 0))) {
        // openRow() comes first, and the card's own function then sets its fields on top; swapped,
        // the assignment would discard them.
        HomeRow row = openRow(actions, item, now);
        feed.row(row, item);
        rows.append(row);
    }
    return rows;
}

QList<CardPiece> FeedCard::pieces(int count) const
{
    return notedRows(note(), rows(count));
}

QString FeedCard::sender(const Item &mail)
{
    if (!mail.snippet.isEmpty())
        return mail.snippet;
    // value(0) gives an empty string when there are no handles, where indexing would fail.
    return mail.handles.value(0);
}
