// The bare index reads of the pages that list days, which the benchmarks set those pages against.
#pragma once

#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/DayQueries.h"
#include "Views/AppPage/AppListPage.h"
#include "Views/Days/ComingUpPage.h"

namespace Bench {

// A day's events as the model reads them: the all-day ones over the floating day, then the
// timed ones of the day.
inline qsizetype dayEvents(const Index &index, Date day, Date next)
{
    return index.events(day, next).size() + index.events(day, next).size();
}

// Coming up: the events and open reminders of each of its days, then the events further out.
inline qsizetype comingUpReads(AppModel &model)
{
    const Index &index = model.index();
    qsizetype read = 0;
    for (int offset = ComingUpPage::first; offset <= ComingUpPage::last; ++offset) {
        const Date next = model.days().day(offset + 1);
        read += dayEvents(index, model.days().day(offset), next) + index.openReminders(next).size();
    }
    return read + index.events(model.days().day(ComingUpPage::furtherFrom), model.days().day(ComingUpPage::until)).size();
}

// The Calendar app page: the events of each of its days.
inline qsizetype calendarPageReads(AppModel &model)
{
    qsizetype read = 0;
    for (int offset = 0; offset < AppListPage::days; ++offset)
        read += dayEvents(model.index(), model.days().day(offset), model.days().day(offset + 1));
    return read;
}

} // namespace Bench
