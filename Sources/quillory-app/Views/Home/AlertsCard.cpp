#include "Views/Home/AlertsCard.h"

#include "Model/AlertList.h"
#include "Model/AppModel.h"
#include "Model/DisplayTime.h"
#include "Model/WriteBacks.h"
#include "Views/Parts/CardFooter.h"

namespace {

constexpr int fewest = 5;
// From this many alerts on, the card is as tall as it gets.
constexpr int many = 11;
constexpr int most = 12;

} // namespace

AlertsCard::AlertsCard(AppModel &model) : model(&model), now(model.time().now()), current(model.alerts().alerts())
{
    for (const Alert &alert : current)
        rows.append(row(alert));
    const int count = int(current.size());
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
    if (model)
        model->alerts().clear(current);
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
    shown.clear = [model = model, alert] {
        if (model)
            model->alerts().clear({alert});
    };
    shown.action = [model = model, item = alert.item] {
        if (model)
            model->actions().open(item);
    };
    shown.lead = HomeRow::Icon{bundleID(alert.item.source)};
    return shown;
}
