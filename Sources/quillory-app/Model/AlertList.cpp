// The Home alerts: what wants attention now, less what the user cleared.
#include "Model/AlertList.h"

#include "Index/Index.h"
#include "Model/DayQueries.h"
#include "Model/ItemQueries.h"
#include "Model/When.h"

#include <cmath>
#include <optional>
#include <utility>

namespace {

// Timed reminders due sooner than this alert.
constexpr double dueWindow = 7200;
// This bound is inclusive, unlike the reminders' one: an event starting exactly 1800 from now is
// listed, while a reminder due exactly 7200 from now is not.
constexpr double startsWindow = 1800;
constexpr double mailWindow = 172800;
constexpr double missedWindow = 86400;

// The prefix is part of the id a clear is remembered by, so a reminder cleared as "due:" comes
// back as "overdue:" once it is late. Changing a prefix would bring cleared alerts back.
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
    // Today's name is dropped and the time stands alone; any other day keeps both. The test is on
    // the exact word When::day gives.
    return QStringLiteral("Overdue · ") + (day == QLatin1String("Today") ? time : day + QLatin1Char(' ') + time);
}

} // namespace

// The queries and the index are held by reference, not owned, so they must outlive every call made
// here.
AlertList::AlertList(DayQueries &days, ItemQueries &items, Index &index, std::function<Date()> now, QObject *parent)
    : QObject(parent), days(days), items(items), index(index), now(std::move(now))
{
}

void AlertList::walk(const std::function<Next(Kind kind, const Item &item, const QString &id)> &take) const
{
    const auto offer = [&](Kind kind, const Item &item, const QString &id) {
        // A cleared alert counts as more, so the walk moves on to the next item of the same query
        // instead of giving up on its source.
        return dismissed().contains(id) ? Next::more : take(kind, item, id);
    };
    // Each query's alerts in turn, until `take` stops the walk or the query.
    const auto each = [&](const QList<Item> &items, const std::function<std::optional<std::pair<Kind, QString>>(const Item &)> &alert) {
        for (const Item &item : items) {
            const std::optional<std::pair<Kind, QString>> found = alert(item);
            if (!found)
                continue;
            const Next next = offer(found->first, item, found->second);
            if (next != Next::more)
                return next;
        }
        // A query that runs out and one cut short by nextQuery both let the walk go on; the
        // callers test for stop alone.
        return Next::more;
    };
    using Found = std::optional<std::pair<Kind, QString>>;
    const Date floatingToday = days.floatingRange(now()).first;
    const Next afterReminders = each(days.reminders(now()), [&](const Item &item) -> Found {
        if (!item.due || item.done)
            return std::nullopt;
        // Overdue is tested before due because a past time gives a negative distance: a reminder
        // due 600 ago yields -600, which is also below 7200.
        if (days.isOverdue(item, floatingToday))
            return std::pair{Kind::overdue, overduePrefix + item.id};
        if (!item.dueIsDateOnly && item.due->since(now()) < dueWindow)
            return std::pair{Kind::due, duePrefix + item.id};
        return std::nullopt;
    });
    if (afterReminders == Next::stop)
        return;
    if (const std::optional<Item> next = days.nextUp(); next && next->start && next->start->since(now()) <= startsWindow) {
        if (offer(Kind::starts, *next, startsPrefix + next->id) == Next::stop)
            return;
    }
    const Next afterMessages = each(items.recent({Source::messages}, std::nullopt, 200), [&](const Item &item) -> Found {
        if (!item.unread)
            return std::nullopt;
        // A new message in the thread makes a new alert, even after the last was cleared.
        const double since1970 = std::trunc(item.when().value_or(Date::distantPast()).since1970());
        // For example, an item at 1700000000.8 gets an id ending in "@1700000000". An item without
        // a time falls back to the distant past, so its id stays the same from one walk to the
        // next.
        return std::pair{Kind::message, messagePrefix + item.id + QLatin1Char('@') + QString::number(qint64(since1970))};
    });
    if (afterMessages == Next::stop)
        return;
    const Next afterMail = each(items.recent({Source::mail}, std::nullopt, 200), [&](const Item &item) -> Found {
        // Mail without a modified date counts as distant past and is left out.
        if (item.unread && item.modified.value_or(Date::distantPast()) > now().adding(-mailWindow))
            return std::pair{Kind::mail, mailPrefix + item.id};
        return std::nullopt;
    });
    if (afterMail == Next::stop)
        return;
    // The result is dropped because no query follows.
    each(items.recent({Source::calls}, QStringLiteral("missed"), 50), [&](const Item &item) -> Found {
        if (item.modified.value_or(Date::distantPast()) > now().adding(-missedWindow))
            return std::pair{Kind::missed, missedPrefix + item.id};
        return std::nullopt;
    });
}

QList<Alert> AlertList::alerts() const
{
    QList<Alert> found;
    walk([&](Kind kind, const Item &item, const QString &id) {
        switch (kind) {
        case Kind::overdue:
            found.append({id, item, overdueLine(item, now()), true});
            break;
        case Kind::due:
            // The due date can be dereferenced because walk gives this kind only to items that
            // have one; the same holds for the start below.
            found.append({id, item, QStringLiteral("Due ") + When::countdown(now(), *item.due), false});
            break;
        case Kind::starts:
            found.append({id, item, QStringLiteral("Starts ") + When::countdown(now(), *item.start), false});
            break;
        case Kind::message:
        case Kind::mail:
            found.append({id, item, item.snippet, false});
            break;
        case Kind::missed:
            found.append({id, item, QStringLiteral("Missed call"), true});
            break;
        }
        return Next::more;
    });
    return found;
}

QList<Source> AlertList::sources(qsizetype most) const
{
    QList<Source> found;
    // The walk appends before it compares sizes, so without this a limit of 0 would still return
    // one source.
    if (most <= 0)
        return found;
    walk([&](Kind, const Item &item, const QString &) {
        if (!found.contains(item.source))
            found.append(item.source);
        // With a limit of 2, a reminder makes the size 1 and skips the other reminders; an event
        // of another source makes it 2 and stops before messages are queried.
        return found.size() >= most ? Next::stop : Next::nextQuery;
    });
    return found;
}

void AlertList::clear(const QList<Alert> &cleared)
{
    QStringList ids;
    for (const Alert &alert : cleared)
        ids.append(alert.id);
    index.dismiss(ids);
    // The union keeps earlier clears and absorbs repeated ids; an empty list leaves the set as it
    // was.
    setDismissed(dismissed() | QSet<QString>(ids.cbegin(), ids.cend()));
}
