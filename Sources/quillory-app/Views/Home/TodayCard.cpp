#include "Views/Home/TodayCard.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Model/ItemActions.h"
#include "Views/Parts/CardFooter.h"
#include "Views/Rows/EventRow.h"

#include <QSet>

namespace {

constexpr int most = 12;
constexpr int laterDays = 7;

} // namespace

TodayCard::TodayCard(const DayQueries &days, const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time, ItemActions &actions)
    : actions(actions), now(time.now()), connected(sources.enabled().contains(Source::calendar))
{
    const std::optional<Item> nextUp = days.nextUp();
    if (nextUp)
        next = block(*nextUp);
    // No card shows more than `most` rows: only those are made, their people asked for at once;
    // the others are counted.
    QList<Item> todays;
    QList<Item> later;
    QSet<QString> listed;
    for (const Item &event : days.events(now)) {
        listed.insert(event.id);
        const bool remaining = event.allDay || event.end.value_or(Date::distantFuture()) > now;
        left += remaining;
        if (remaining && !(nextUp && event.id == nextUp->id)) {
            if (todays.size() < most)
                todays.append(event);
            ++restCount;
        }
    }
    for (int offset = 1; offset <= laterDays; ++offset) {
        for (const Item &event : days.events(days.day(offset))) {
            // An event that runs over several days stays on the first of them.
            if (!listed.contains(event.id)) {
                listed.insert(event.id);
                // Later rows come after all of today's: of both, only the first `most` can show.
                if (todays.size() + later.size() < most)
                    later.append(event);
                ++aheadCount;
            }
        }
    }
    const EventRow::People people = EventRow::peopleOf(items, todays + later);
    for (const Item &event : std::as_const(todays))
        rest.append(row(event, false, people));
    for (const Item &event : std::as_const(later))
        ahead.append(row(event, true, people));
    lower = next ? 3 : 5;
    upper = CardFooter::lines(lower, restCount + aheadCount, most).upper;
}

std::optional<QString> TodayCard::footer(int rows) const
{
    if (rows >= restCount)
        return std::nullopt;
    return CardFooter::more(restCount - rows);
}

QList<CardPiece> TodayCard::pieces(int rows) const
{
    if (!connected)
        return {NoteLine::notConnected(Source::calendar)};
    QList<CardPiece> shown;
    if (next)
        shown.append(*next);
    const bool nothingLeft = restCount == 0 && !next;
    if (nothingLeft)
        shown.append(NoteLine{QStringLiteral("Nothing left today."), std::nullopt});
    const qsizetype todays = std::min<qsizetype>(rows, rest.size());
    for (qsizetype k = 0; k < todays; ++k)
        shown.append(rest.at(k));
    const qsizetype room = std::max<qsizetype>(rows - todays - (nothingLeft ? 1 : 0), 0);
    for (qsizetype k = 0; k < std::min(room, ahead.size()); ++k)
        shown.append(ahead.at(k));
    return shown;
}

HomeRow TodayCard::row(const Item &event, bool later, const EventRow::People &people) const
{
    const bool happening = !later && !event.allDay && event.start.value_or(Date::distantFuture()) <= now &&
                           event.end.value_or(Date::distantFuture()) > now;
    const QStringList names = people.value(event.id);
    const QString with = names.isEmpty() ? QString() : QStringLiteral("with ") + names.join(QStringLiteral(", "));
    QString detail;
    for (const QString &part : {event.snippet, with, event.container}) {
        if (!part.isEmpty()) {
            detail = part;
            break;
        }
    }
    const QString time = event.allDay ? When::allDay : When::time(event.start.value_or(now));
    HomeRow shown;
    shown.id = event.id;
    shown.title = event.title;
    if (later) {
        QStringList parts{time};
        if (!detail.isEmpty())
            parts.append(detail);
        shown.sub = parts.join(QStringLiteral(" · "));
        // An all-day event's start is a calendar day, wherever the display zone is.
        const Date start = event.start ? (event.allDay ? When::floating(*event.start) : *event.start) : now;
        shown.trail = When::day(start, now);
    } else {
        shown.sub = detail;
        shown.trail = happening ? QStringLiteral("Now") : time;
    }
    shown.trailRed = happening;
    shown.item = event;
    shown.action = [&actions = actions] { actions.open(bundleID(Source::calendar)); };
    shown.lead = HomeRow::Bar{event.colorHex, later ? 0.45 : 1};
    return shown;
}

NextBlock TodayCard::block(const Item &event) const
{
    const Date start = event.start.value_or(now);
    QStringList detail{When::day(start, now) + QLatin1Char(' ') + When::time(start)};
    if (!event.snippet.isEmpty())
        detail.append(event.snippet);
    return {event, QStringLiteral("Next up · ") + When::countdown(now, start), event.title, detail.join(QStringLiteral(" · ")), event.colorHex};
}
