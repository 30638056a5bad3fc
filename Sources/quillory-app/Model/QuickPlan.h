#pragma once

#include "Date.h"
#include "Model/Dest.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

// What a typed line becomes before it is written: where it goes, the line itself, and the
// date and web link found in it. A calendar plan always has a date with a time.
struct QuickPlan {
    Dest dest = Dest::reminders;
    // The trimmed line, date words and link included.
    QString title;
    std::optional<Date> date;
    // Whether date carries a clock time.
    bool hasTime = false;
    // The line's first http(s) link.
    std::optional<QUrl> url;

    bool operator==(const QuickPlan &) const = default;
};

inline size_t qHash(const QuickPlan &plan, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(plan.dest), plan.title, plan.date.value_or(Date{}), plan.date.has_value(), plan.hasTime,
                      plan.url.value_or(QUrl()), plan.url.has_value());
}
