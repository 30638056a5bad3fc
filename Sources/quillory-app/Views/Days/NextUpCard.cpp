#include "Views/Days/NextUpCard.h"

#include "Model/AppModel.h"
#include "Model/When.h"

#include <QStringList>

std::optional<NextUpCard> NextUpCard::of(const AppModel &model)
{
    const std::optional<Item> next = model.nextUp();
    if (!next)
        return std::nullopt;
    const Date now = model.now();
    const Date start = next->start.value_or(now);
    QStringList names;
    for (const Item &person : model.people(*next))
        names.append(person.title);
    QStringList details{When::day(start, now) + QLatin1Char(' ') + When::time(start)};
    if (!next->snippet.isEmpty())
        details.append(next->snippet);
    if (!names.isEmpty())
        details.append(QStringLiteral("with ") + names.join(QStringLiteral(", ")));
    return NextUpCard{*next, QStringLiteral("Next up · ") + When::countdown(now, start), next->title, details.join(QStringLiteral(" · "))};
}
