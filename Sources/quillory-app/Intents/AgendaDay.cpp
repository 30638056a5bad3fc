/*
 * Converts agenda days to and from their text; parsing tries each listed case against its own
 * spelling.
 */
#include "Intents/AgendaDay.h"

QString AgendaDays::rawValue(AgendaDay day)
{
    return day == AgendaDay::tomorrow ? QStringLiteral("tomorrow") : QStringLiteral("today");
}

std::optional<AgendaDay> AgendaDays::fromRaw(const QString &text)
{
    // The match is exact: "Today" or an empty text gives nullopt.
    for (AgendaDay day : allCases()) {
        if (rawValue(day) == text)
            return day;
    }
    return std::nullopt;
}

const QList<AgendaDay> &AgendaDays::allCases()
{
    static const QList<AgendaDay> days{AgendaDay::today, AgendaDay::tomorrow};
    return days;
}
