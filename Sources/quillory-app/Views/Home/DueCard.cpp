#include "Views/Home/DueCard.h"

#include "Model/AppModel.h"
#include "Model/When.h"
#include "Views/Home/CardFooter.h"

namespace {

constexpr int fewest = 5;
constexpr int most = 12;
constexpr int laterDays = 7;

} // namespace

DueCard::DueCard(AppModel &model) : model(&model), now(model.now()), connected(model.enabled().contains(Source::reminders))
{
    for (const Item &reminder : model.reminders(now))
        due.append(row(reminder));
    for (int offset = 1; offset <= laterDays; ++offset) {
        for (const Item &reminder : model.reminders(model.day(offset)))
            upcoming.append(row(reminder));
    }
    undated = connected ? model.undatedReminders() : 0;
    upper = CardFooter::lines(fewest, due.size() + upcoming.size(), most).upper;
}

std::optional<QString> DueCard::footer(int rows) const
{
    QStringList parts;
    if (rows < due.size())
        parts.append(CardFooter::more(due.size() - rows));
    if (undated >= 1)
        parts.append(QString::number(undated) + QStringLiteral(" with no date"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QList<CardPiece> DueCard::pieces(int rows) const
{
    if (!connected)
        return {NoteLine::notConnected(Source::reminders)};
    QList<CardPiece> shown;
    if (due.isEmpty())
        shown.append(NoteLine{QStringLiteral("Nothing due today."), std::nullopt});
    const qsizetype todays = std::min<qsizetype>(rows, due.size());
    for (qsizetype k = 0; k < todays; ++k)
        shown.append(due.at(k));
    const qsizetype room = std::max<qsizetype>(rows - todays - (due.isEmpty() ? 1 : 0), 0);
    for (qsizetype k = 0; k < std::min(room, upcoming.size()); ++k)
        shown.append(upcoming.at(k));
    return shown;
}

HomeRow DueCard::row(const Item &reminder) const
{
    HomeRow shown;
    shown.id = reminder.id;
    shown.title = reminder.title;
    QStringList parts;
    for (const QString &part : {reminder.container, reminder.snippet}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    shown.sub = parts.join(QStringLiteral(" · "));
    shown.trail = When::due(reminder, now);
    shown.trailRed = model && model->isOverdue(reminder);
    shown.item = reminder;
    shown.action = [model = model] {
        if (model)
            model->open(bundleID(Source::reminders));
    };
    shown.lead = HomeRow::Ring{reminder.colorHex};
    return shown;
}
