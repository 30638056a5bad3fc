// The Home alerts: what wants attention now, less what the user cleared.
#include "Model/AlertList.h"

#include "Index/Index.h"
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "Model/When.h"

#include <cmath>

namespace {

// Timed reminders due sooner than this alert.
constexpr double dueWindow = 7200;
constexpr double startsWindow = 1800;
constexpr double mailWindow = 172800;
constexpr double missedWindow = 86400;

const QString overduePrefix = QStringLiteral("overdue:");
const QString duePrefix = QStringLiteral("due:");
const QString startsPrefix = QStringLiteral("soon:");
const QString messagePrefix = QStringLiteral("msg:");
const QString mailPrefix = QStringLiteral("mail:");
const QString missedPrefix = QStringLiteral("missed:");

// The wording of an overdue due date.
QString overdueLine(const Item &item, Date now)
{
    if (item.dueIsDateOnly)
        return QStringLiteral("Overdue · ") + When::day(When::floating(*item.due), now);
    const QString day = When::day(*item.due, now);
    const QString time = When::time(*item.due);
    return QStringLiteral("Overdue · ") + (day == QLatin1String("Today") ? time : day + QLatin1Char(' ') + time);
}

} // namespace

AlertList::AlertList(DayQueries &days, ItemQueries &items, Index &index, std::function<Date()> now, QObject *parent)
    : QObject(parent), days(days), items(items), index(index), now(std::move(now))
{
}

QList<Alert> AlertList::alerts() const
{
    QList<Alert> found;
    const Date floatingToday = days.floatingRange(now()).first;
    for (const Item &item : days.reminders(now())) {
        if (!item.due || item.done)
            continue;
        if (days.isOverdue(item, floatingToday))
            found.append({overduePrefix + item.id, item, overdueLine(item, now()), true});
        else if (!item.dueIsDateOnly && item.due->since(now()) < dueWindow)
            found.append({duePrefix + item.id, item, QStringLiteral("Due ") + When::countdown(now(), *item.due), false});
    }
    if (const std::optional<Item> next = days.nextUp(); next && next->start && next->start->since(now()) <= startsWindow)
        found.append({startsPrefix + next->id, *next, QStringLiteral("Starts ") + When::countdown(now(), *next->start), false});
    for (const Item &item : items.recent({Source::messages}, std::nullopt, 200)) {
        if (!item.unread)
            continue;
        // A new message in the thread makes a new alert, even after the last was cleared.
        const double since1970 = std::trunc(item.when().value_or(Date::distantPast()).since1970());
        found.append({messagePrefix + item.id + QLatin1Char('@') + QString::number(qint64(since1970)), item, item.snippet, false});
    }
    for (const Item &item : items.recent({Source::mail}, std::nullopt, 200)) {
        if (item.unread && item.modified.value_or(Date::distantPast()) > now().adding(-mailWindow))
            found.append({mailPrefix + item.id, item, item.snippet, false});
    }
    for (const Item &item : items.recent({Source::calls}, QStringLiteral("missed"), 50)) {
        if (item.modified.value_or(Date::distantPast()) > now().adding(-missedWindow))
            found.append({missedPrefix + item.id, item, QStringLiteral("Missed call"), true});
    }
    found.removeIf([&](const Alert &alert) { return dismissed().contains(alert.id); });
    return found;
}

void AlertList::clear(const QList<Alert> &cleared)
{
    QStringList ids;
    for (const Alert &alert : cleared)
        ids.append(alert.id);
    index.dismiss(ids);
    setDismissed(dismissed() | QSet<QString>(ids.cbegin(), ids.cend()));
}
