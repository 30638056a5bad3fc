#pragma once

#include "Date.h"

#include <QHashFunctions>
#include <QList>

// The agents' additions in a rolling hour. A stamp exactly an hour old no longer counts.
struct WriteBudget {
    static constexpr double window = 3600;

    QList<Date> stamps;
    int limit = 0;

    WriteBudget() = default;
    explicit WriteBudget(int limit) : limit(limit) {}

    // The additions of the hour before at; changes nothing.
    int used(Date at) const;
    // Forgets stamps an hour old or older, then takes one addition at `at` when the hour has
    // room for it: no (and nothing recorded) when it is full.
    bool take(Date at);
    void reset() { stamps.clear(); }

    bool operator==(const WriteBudget &) const = default;
};

inline size_t qHash(const WriteBudget &budget, size_t seed = 0) noexcept
{
    return qHashMulti(seed, qHashRange(budget.stamps.begin(), budget.stamps.end()), budget.limit);
}
