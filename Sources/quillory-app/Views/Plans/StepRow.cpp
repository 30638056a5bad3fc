/*
 * Maps a plan step to the words, symbol and colour role of its row, so StepList measures and
 * paints from the same values.
 */
#include "Views/Plans/StepRow.h"

QString StepRow::title(const PlanStep &step)
{
    return step.title.isEmpty() ? QStringLiteral("Untitled") : step.title;
}

StepRow::State StepRow::state(StepState state)
{
    switch (state) {
    // Without a symbol the label is its text alone, and narrower.
    case StepState::waiting: return {QStringLiteral("Waiting"), std::nullopt, Ink::tertiary};
    case StepState::done: return {QStringLiteral("Done"), QStringLiteral("checkmark.circle.fill"), Ink::green};
    case StepState::failed: return {QStringLiteral("Didn't work"), QStringLiteral("xmark.circle"), Ink::red};
    case StepState::skipped: return {QStringLiteral("Left alone"), QStringLiteral("minus.circle"), Ink::orange};
    case StepState::undone: return {QStringLiteral("Put back"), QStringLiteral("arrow.uturn.backward"), Ink::secondary};
    }
    // Reached only by a value outside the enum: an empty title without a symbol.
    return {};
}

StepRow::Ink StepRow::whyInk(const PlanStep &step)
{
    return step.state == StepState::failed ? Ink::red : Ink::orange;
}
