#pragma once

#include <QString>

#include <functional>

class UndoTarget;

// The window's undo steps as the model's parts register them. Without an undo manager nothing
// is registered and every body still runs.
class UndoSteps {
public:
    virtual ~UndoSteps() = default;

    // Registers one step against the target, or the model when none. The action runs only
    // while the model lives.
    virtual void undoable(const QString &name, UndoTarget *target, std::function<void()> action) = 0;
    // Runs the body so that every step it registers makes one undo step.
    virtual void asOneStep(const std::function<void()> &body) = 0;
    // Runs the body registering no steps: its edits belong to a step registered around them,
    // or they are undo's own.
    virtual void quietly(const std::function<void()> &body) = 0;
    // Undoes the step on top when it acts on the target; no when there is no such step.
    virtual bool undoOnTop(const UndoTarget *target) = 0;
    // Forgets every step registered against the target.
    virtual void forget(const UndoTarget *target) = 0;
};
