/*
 * Words the card from the next event, reusing what the day's rows already know.
 */
#include "Views/Days/NextUpCard.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/When.h"

#include <QStringList>

#include <algorithm>

std::optional<NextUpCard> NextUpCard::of(const DayQueries &days, const DisplayTime &time, const ItemQueries &items,
                                         const QList<EventRow> &shown)
{
    const std::optional<Item> next = days.nextUp();
    if (!next)
        return std::nullopt;
    const Date now = time.now();
    // An event without a start counts as starting now.
    const Date start = next->start.value_or(now);
    const auto row = std::find_if(shown.cbegin(), shown.cend(), [&next](const EventRow &row) { return row.event.id == next->id; });
    // Tomorrow's event, say, is not among today's rows, so its people are looked up; value() gives
    // no names when none were found.
    const QStringList names = row != shown.cend() ? row->people : EventRow::peopleOf(items, {*next}).value(next->id);
    QStringList details{When::day(start, now) + QLatin1Char(' ') + When::time(start)};
    // An empty place or list of names is left out whole, so no stray separator remains.
    if (!next->snippet.isEmpty())
        details.append(next->snippet);
    if (!names.isEmpty())
        details.append(QStringLiteral("with ") + names.join(QStringLiteral(", ")));
    return NextUpCard{*next, QStringLiteral("Next up · ") + When::countdown(now, start), next->title, details.join(QStringLiteral(" · "))};
}
