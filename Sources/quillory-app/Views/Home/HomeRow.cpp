#include "Views/Home/HomeRow.h"

#include "Model/When.h"

QString HomeRow::time(const Item &item, Date now)
{
    const std::optional<Date> moment = item.when();
    if (!moment)
        return {};
    const QString day = When::day(*moment, now);
    return day == QLatin1String("Today") ? When::time(*moment) : day;
}
