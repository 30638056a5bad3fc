/*
 * Works out a day page's content from the model, for the day at the given offset.
 */
#include "Views/Days/DayPage.h"

#include "Model/DayQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

// Members are initialised in the order of their declaration, so pageDay is set before the sections
// read it.
DayPage::DayPage(const Parts &parts, int offset)
    : pageOffset(offset), pageDay(parts.days.day(offset)),
      scheduleSection(parts.sources, parts.time, parts.items, parts.days.events(pageDay), pageDay, offset == 0),
      dueSection(parts.days, parts.sources, parts.days.reminders(pageDay), offset == 0)
{
    if (offset == 0) {
        // After the schedule, whose rows already name the people of today's events.
        card = NextUpCard::of(parts.days, parts.time, parts.items, scheduleSection.rows());
        TouchedToday activity(parts.items, activityLimit);
        // An empty activity leaves the optional unset, so the page shows no heading without lines.
        if (!activity.all().isEmpty())
            touched = std::move(activity);
    }
}

QString DayPage::title() const
{
    return pageOffset == 0 ? QStringLiteral("Today") : QStringLiteral("Tomorrow");
}

QString DayPage::subtitle() const
{
    return When::longDay(pageDay);
}
