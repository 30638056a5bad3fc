#pragma once

#include "Model/Item.h"
#include "Plans/Plan.h"

#include <QString>

#include <optional>

namespace Plans {

// The largest plan size that may run without review.
inline constexpr int smallJob = 20;
// The most items one plan may change inside apps before it counts as a runaway.
inline constexpr int runawayItems = 200;
// The largest share of one app's items one plan may change before it counts as a runaway.
inline constexpr double runawayShare = 0.25;
// Steps the runner runs between two saves of a running plan.
inline constexpr int chunk = 25;
// The Notes folder and Reminders list plans move things into.
inline const QString archive = QStringLiteral("Archive");

// A draft that copies each sticky and TextEdit file among items into a new note in the Notes
// folder, in the given order; locked ones and items of other apps are left out. Never fails: a
// list with nothing to copy gives a plan without steps.
Plan copyToNotes(const QList<Item> &items, const QString &folder, const QString &by);

// The stored form: one compact JSON object with its keys in a fixed order, every "/" escaped,
// dates as seconds since 2001 that read back to the same double. Empty when the plan cannot
// be written as UTF-8.
QString encode(const Plan &plan);
// The plan a stored text holds; none when any key is missing, of the wrong type or names no
// case (only "ran" may be absent or null).
std::optional<Plan> decode(const QString &text);

} // namespace Plans
