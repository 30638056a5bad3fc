#include "Views/Rows/DueCard.h"

#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/When.h"

namespace Stream {

QString DueCard::label()
{
    return QStringLiteral("Reminders · Due");
}

QString DueCard::countText() const
{
    return QString::number(count);
}

std::optional<QString> DueCard::nothingDue() const
{
    if (count > 0)
        return std::nullopt;
    return QStringLiteral("Nothing due today.");
}

DueCard DueCard::make(const AppModel &model)
{
    const QList<Item> due = model.days().reminders(model.days().day(0));
    DueCard card;
    card.count = due.size();
    const Date now = model.time().now();
    for (const Item &item : due.first(std::min<qsizetype>(shownRows, due.size())))
        card.rows.append(Row{item.id, item.title, When::due(item, now), model.days().isOverdue(item), item});
    return card;
}

DueCard DueCard::worded(const AppModel &model) const
{
    DueCard card = *this;
    for (Row &row : card.rows) {
        row.due = When::due(row.reminder, model.time().now());
        row.overdue = model.days().isOverdue(row.reminder);
    }
    return card;
}

} // namespace Stream
