#pragma once

#include "Date.h"
#include "Plans/Plan.h"

#include <QString>

// The plain-language texts about plans: a plan's one-line summary, how long ago something
// happened, and what a plan will do.
namespace PlanWords {

// The summary under a plan's title, by its state: "Draft · 12 items · by Ada",
// "Running · 3 of 12", "Stopped · 3 of 12 done", "Ran just now · 2 left alone" ...
QString line(const Plan &plan, Date now);
// "just now" under a minute (a date to come included), whole minutes under an hour, else the
// day word (lower-cased when it is today, tomorrow or yesterday), " at " and the time.
QString ago(Date date, Date now);
// What running the plan does, by its first step's operation; empty for a plan without steps.
QString how(const Plan &plan);

} // namespace PlanWords
