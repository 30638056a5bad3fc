#include "Views/People/PeoplePage.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

PeoplePage::PeoplePage(const ItemQueries &items, const SourceStatus &sources, const DisplayTime &time)
{
    const Date now = time.now();
    const QList<ItemQueries::Person> active = items.activePeople();
    people.reserve(active.size());
    for (const ItemQueries::Person &person : active)
        people.append(PersonRow{person.contact, trail(person.count, person.last, now)});
    if (people.isEmpty())
        note = sources.enabled().contains(Source::contacts)
                   ? QStringLiteral("Connect Messages, Mail, Phone or Calendar and the people you talk to show up here.")
                   : QStringLiteral("Connect Contacts to put names to people.");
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
    const QString text = QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
                   QStringLiteral(" \u00b7 ");
    return text + When::timeOrDay(last, now);
}
