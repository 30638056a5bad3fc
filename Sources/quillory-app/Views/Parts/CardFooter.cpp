/*
 * Counts items for list cards and turns the counts into row ranges and footer texts. The footer
 * functions take the whole list together with the number of rows in view.
 */
#include "Views/Parts/CardFooter.h"

#include <algorithm>

namespace {

const QString missedKind = QStringLiteral("missed");

qsizetype unreadIn(const QList<Item> &items)
{
    return std::count_if(items.cbegin(), items.cend(), [](const Item &item) { return item.unread; });
}

} // namespace

QString CardFooter::more(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" more");
}

CardBody::Lines CardFooter::lines(int lower, qsizetype items, int upper)
{
    // The clamp needs `lower` to be no greater than `upper`. With 2 and 5, one item gives {2, 2},
    // three give {2, 3} and nine give {2, 5}.
    return {lower, int(std::clamp<qsizetype>(items, lower, upper))};
}

std::optional<QString> CardFooter::unread(const QList<Item> &items, int shown)
{
    // A negative length would make mid return the whole list, so it is raised to 0 and nothing
    // counts as shown.
    const qsizetype hidden = unreadIn(items) - unreadIn(items.mid(0, std::max(shown, 0)));
    if (hidden < 1)
        return std::nullopt;
    return CardFooter::more(hidden) + QStringLiteral(" unread");
}

bool CardFooter::missed(const Item &call)
{
    return call.kind == missedKind;
}

std::optional<QString> CardFooter::newMissed(const QList<Item> &calls, int shown)
{
    const qsizetype fresh = std::count_if(calls.cbegin(), calls.cend(), [](const Item &call) { return missed(call) && call.unread; });
    if (fresh >= 1)
        return QString::number(fresh) + QStringLiteral(" new missed");
    if (shown < calls.size())
        return CardFooter::more(calls.size() - std::max(shown, 0));
    return std::nullopt;
}
