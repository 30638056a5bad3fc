#include "Views/Days/DayPage.h"

#include "Model/AppModel.h"
#include "Model/When.h"

DayPage::DayPage(const AppModel &model, int offset)
    : pageOffset(offset), pageDay(model.day(offset)),
      card(offset == 0 ? NextUpCard::of(model) : std::nullopt),
      scheduleSection(model, model.events(pageDay), pageDay, offset == 0),
      dueSection(model, model.reminders(pageDay), offset == 0)
{
    if (offset == 0) {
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
