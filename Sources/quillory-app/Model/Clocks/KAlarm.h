#pragma once

#include "Date.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// An alarm of the clocks: daily, or once at its ring date.
struct KAlarm {
    QString id;
    int hour = 0;
    int minute = 0;
    QString label;
    bool on = true;
    bool daily = false;
    // For a one-off alarm, when it rings next; none for a daily one.
    std::optional<Date> fires;

    bool operator==(const KAlarm &) const = default;
};

inline size_t qHash(const KAlarm &alarm, size_t seed = 0) noexcept
{
    return qHashMulti(seed, alarm.id, alarm.hour, alarm.minute, alarm.label, alarm.on, alarm.daily,
                      alarm.fires.has_value(), alarm.fires.value_or(Date{}));
}
