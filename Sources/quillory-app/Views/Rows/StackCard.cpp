/*
 * Works out the texts of a folded stack and of its open panel, taking dates from the stack's
 * newest item and wording from StreamCard, so that a stack reads like a single card.
 */
#include "Views/Rows/StackCard.h"

#include "Model/When.h"
#include "Views/Rows/StreamCard.h"

namespace StackCard {

QString dateWord(const ItemStack &stack, Date now)
{
    return StreamCard::time(stack.newest(), now);
}

QStringList titles(const ItemStack &stack)
{
    QStringList titles;
    // The smaller of the two numbers is taken, so a stack of two gives two titles instead of
    // reading past its end.
    for (const Item &item : stack.items.first(std::min<qsizetype>(shownTitles, stack.count())))
        titles.append(StreamCard::title(item));
    return titles;
}

QString footer(const ItemStack &stack)
{
    // Exactly three items also read "Show all", as "0 more" would say nothing; five items give "2
    // more".
    if (stack.count() < shownTitles + 1)
        return QStringLiteral("Show all");
    return QStringLiteral("%1 more").arg(stack.count() - shownTitles);
}

QString tooltip(const ItemStack &stack)
{
    return QStringLiteral("Show all %1").arg(stack.count());
}

QString accessibleName(const ItemStack &stack, Date now)
{
    return stack.label() + QStringLiteral(", ") + dateWord(stack, now);
}

QString accessibleHint()
{
    return QStringLiteral("Shows each one");
}

QString openDayWord(const ItemStack &stack, Date now)
{
    const std::optional<Date> date = stack.newest().when();
    return date ? When::day(*date, now) : QString();
}

QString collapse()
{
    return QStringLiteral("Collapse");
}

} // namespace StackCard
