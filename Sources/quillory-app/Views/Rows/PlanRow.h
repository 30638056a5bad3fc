#pragma once

#include "Plans/Plan.h"

#include <QString>

// A plan as a row of the Plans page's list: its title in up to two lines over its state's dot
// and its summary line. A click, Return or Space picks it; the picked plan is lit.
struct PlanRow {
    Plan plan;
    // The summary under the title, worded when the rows were set.
    QString line;
    bool picked = false;

    bool operator==(const PlanRow &) const = default;
};
