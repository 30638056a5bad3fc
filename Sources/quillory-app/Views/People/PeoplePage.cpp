/*
 * Ranks everyone once in the constructor, keeping row numbers for the paged cards and a tally for
 * each card id. row() later joins a card with its tally to word the trail, so cards can be read
 * late without ranking again.
 */
#include "Views/People/PeoplePage.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

PeoplePage::PeoplePage(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time) : now(time.now())
{
    const QList<ItemQueries::PersonRank> ranked = items.rankedPeople();
    QList<qint64> rows;
    rows.reserve(ranked.size());
    tallies.reserve(ranked.size());
    for (const ItemQueries::PersonRank &person : ranked) {
        rows.append(person.row);
        tallies.insert(person.id, {person.count, person.last});
    }
    people = items.pagesOf(std::move(rows));
    if (ranked.isEmpty())
        note = sources.enabled().contains(Source::contacts)
                   ? QStringLiteral("Connect Messages, Mail, Phone or Calendar and the people you talk to show up here.")
                   : QStringLiteral("Connect Contacts to put names to people.");
}

PersonRow PeoplePage::row(const Item &card) const
{
    // An id without a tally gives a count of 0 and no last time.
    const auto [count, last] = tallies.value(card.id);
    return PersonRow{card, trail(count, last, now)};
}

QList<PersonRow> PeoplePage::rows() const
{
    QList<PersonRow> all;
    // This walks through every page of cards; a view that scrolls should call row() for the cards
    // it has.
    for (const Item &card : people.all())
        all.append(row(card));
    return all;
}

QString PeoplePage::title()
{
    return QStringLiteral("People");
}

QString PeoplePage::subtitle()
{
    return QStringLiteral("Who you talk to, most recent first");
}

QString PeoplePage::trail(int count, const std::optional<Date> &last, Date now)
{
    // A count of 1 gives "1 item · ", while 0 and 3 take the plural.
    const QString text = QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
                   QStringLiteral(" \u00b7 ");
    return text + When::timeOrDay(last, now);
}
