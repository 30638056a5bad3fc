/*
 * Takes one snapshot of the alert list and turns it into what a Home card draws. The constructor
 * copies the alerts, builds a row for each and works out the tallest row count. Footer, pieces and
 * clearing then work from that copy, so an alert that arrives afterwards is neither drawn nor
 * cleared by this object.
 */
#include "Views/Home/AlertsCard.h"

#include "Model/AlertList.h"
#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Views/Parts/CardFooter.h"

namespace {

constexpr int fewest = 5;
// From this many alerts on, the card is as tall as it gets.
constexpr int many = 11;
constexpr int most = 12;

} // namespace

AlertsCard::AlertsCard(AlertList &list, ItemActions &actions, const DisplayTime &time)
    : list(list), actions(actions), now(time.now()), current(list.alerts())
{
    for (const Alert &alert : current)
        rows.append(row(alert));
    const int count = int(current.size());
    // One row beyond the alerts leaves space for the closing note: 5 alerts give 6, and pieces(6)
    // draws five rows and the note. 3 alerts still give 5, and 11 or more give 12.
    upper = count < fewest ? fewest : count < many ? count + 1 : most;
}

std::optional<QString> AlertsCard::footer(int count) const
{
    if (count >= current.size())
        return std::nullopt;
    return CardFooter::more(current.size() - count);
}

QList<CardPiece> AlertsCard::pieces(int count) const
{
    if (current.isEmpty())
        return {NoteLine{QStringLiteral("All clear."), std::nullopt}};
    QList<CardPiece> shown;
    for (qsizetype k = 0; k < std::min<qsizetype>(count, rows.size()); ++k)
        shown.append(rows.at(k));
    if (current.size() < count)
        shown.append(NoteLine{QStringLiteral("Nothing else needs you."), std::nullopt});
    return shown;
}

void AlertsCard::clearAll() const
{
    list.clear(current);
}

HomeRow AlertsCard::row(const Alert &alert) const
{
    HomeRow shown;
    shown.id = alert.id;
    shown.title = alert.item.title;
    shown.sub = alert.line;
    shown.subRed = alert.urgent;
    // Reminders and events say their time in the line already.
    const bool timed = alert.item.source == Source::calendar || alert.item.source == Source::reminders;
    shown.trail = timed ? QString() : HomeRow::time(alert.item, now);
    shown.item = alert.item;
    // The row carries its own copy of the alert but only a reference to the list, so the list must
    // outlive the row.
    shown.clear = [&list = list, alert] { list.clear({alert}); };
    shown.action = [&actions = actions, item = alert.item] { actions.open(item); };
    shown.lead = HomeRow::Icon{bundleID(alert.item.source)};
    return shown;
}
