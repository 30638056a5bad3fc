#pragma once

#include "Date.h"

#include <QHashFunctions>
#include <QString>

// A countdown timer of the clocks.
struct KTimer {
    QString id;
    QString label;
    // When it runs out.
    Date ends;
    // The full length it was started with, in seconds.
    double length = 0;

    bool operator==(const KTimer &) const = default;
};

inline size_t qHash(const KTimer &timer, size_t seed = 0) noexcept
{
    return qHashMulti(seed, timer.id, timer.label, timer.ends, timer.length);
}
