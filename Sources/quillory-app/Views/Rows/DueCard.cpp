/*
 * Turns the day's reminders into the card's count and rows. make() keeps a copy of each shown
 * reminder, and worded() uses those copies to renew the due texts and overdue marks as time
 * passes.
 */
#include "Views/Rows/DueCard.h"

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

DueCard DueCard::make(const DayQueries &days, const DisplayTime &time)
{
    const QList<Item> due = days.reminders(days.day(0));
    DueCard card;
    card.count = due.size();
    const Date now = time.now();
    // Two reminders give two rows; seven give four, while the count still says 7.
    for (const Item &item : due.first(std::min<qsizetype>(shownRows, due.size())))
        card.rows.append(Row{item.id, item.title, When::due(item, now), days.isOverdue(item), item});
    return card;
}

DueCard DueCard::worded(const DayQueries &days, const DisplayTime &time) const
{
    // Count, ids and titles carry over unchanged.
    DueCard card = *this;
    for (Row &row : card.rows) {
        row.due = When::due(row.reminder, time.now());
        row.overdue = days.isOverdue(row.reminder);
    }
    return card;
}

} // namespace Stream
