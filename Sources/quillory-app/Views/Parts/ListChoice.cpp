/*
 * Applies the filter only while it makes sense, without forgetting it: narrowing leaves `chosen`
 * set, so a source that returns narrows again.
 */
#include "Views/Parts/ListChoice.h"

std::optional<Source> ListChoice::narrowing(const QList<Source> &sources) const
{
    if (chosen && sources.size() >= 2 && sources.contains(*chosen))
        return chosen;
    return std::nullopt;
}

void ListChoice::toggle(const QString &id)
{
    if (pick == id)
        pick.reset();
    else
        pick = id;
}
