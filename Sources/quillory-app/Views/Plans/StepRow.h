#pragma once

#include "Plans/PlanStep.h"

#include <QString>

#include <optional>

// One step of a plan as its row shows it: the app, the title, where the item is and where the
// step puts it, why it failed or was left alone, and its outcome.
namespace StepRow {

// The colour an outcome or a reason is drawn in.
enum class Ink : quint8 { secondary, tertiary, green, red, orange };

struct State {
    QString title;
    std::optional<QString> symbol;
    Ink ink = Ink::secondary;
    bool operator==(const State &) const = default;
};

// The step's title, "Untitled" when it has none.
QString title(const PlanStep &step);
// The outcome label of a step's state.
State state(StepState state);
// The colour of the reason line: red for a failure, orange otherwise.
Ink whyInk(const PlanStep &step);

} // namespace StepRow
