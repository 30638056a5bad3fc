#include "WriteBudget.h"

int WriteBudget::used(Date at) const
{
    return int(std::count_if(stamps.begin(), stamps.end(), [at](Date stamp) { return at.since(stamp) < window; }));
}

bool WriteBudget::take(Date at)
{
    // Stamps later than `at` (a clock set back) stay and count.
    stamps.removeIf([at](Date stamp) { return at.since(stamp) >= window; });
    if (stamps.size() >= limit)
        return false;
    stamps.append(at);
    return true;
}
