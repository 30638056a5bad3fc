/*
 * Settles the state of the section once, at construction, so that empty() and more() only choose
 * their wording from it and ask no queries.
 */
#include "Views/Days/DueList.h"

#include "Model/DayQueries.h"
#include "Model/SourceStatus.h"

DueList::DueList(const DayQueries &days, const SourceStatus &sources, const QList<Item> &reminders, bool isToday)
    : isToday(isToday), remindersOn(sources.enabled().contains(Source::reminders))
{
    for (const Item &reminder : reminders)
        shown.append(ReminderRow{reminder, true, true});
    // Read only where it shows.
    if (isToday && remindersOn)
        undated = days.undatedReminders();
}

std::optional<QString> DueList::empty() const
{
    if (!remindersOn || !shown.isEmpty())
        return std::nullopt;
    return isToday ? QStringLiteral("Nothing due today.") : QStringLiteral("Nothing due.");
}

std::optional<QString> DueList::more() const
{
    // `undated` stays 0 unless the constructor read it, so this one test also covers other days
    // and Reminders being off.
    if (undated < 1)
        return std::nullopt;
    return QString::number(undated) + QStringLiteral(" more with no date");
}
