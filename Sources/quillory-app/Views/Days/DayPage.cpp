#include "Views/Days/DayPage.h"

#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

DayPage::DayPage(const AppModel &model, int offset)
    : pageOffset(offset), pageDay(model.days().day(offset)),
      scheduleSection(model, model.days().events(pageDay), pageDay, offset == 0),
      dueSection(model.days(), model.sources(), model.days().reminders(pageDay), offset == 0)
{
    if (offset == 0) {
        // After the schedule, whose rows already name the people of today's events.
        card = NextUpCard::of(model, scheduleSection.rows());
        TouchedToday activity(model, activityLimit);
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
