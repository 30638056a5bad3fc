#pragma once

#include "Plans/Plan.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class DisplayTime;
class PlanRunner;
class TaskQueue;

// What the detail of one plan shows and offers, worked out from the plan and the model: the
// header, the explanation, the warning of a big plan, and the action row of the plan's state.
// Run, Run the Rest, Run It and Undo Batch start tasks of the model; Stop asks the runner to
// stop before its next step.
class PlanDetail {
public:
    // One control of the action row.
    struct Control {
        enum class Kind : quint8 { button, progress, count, note, label };
        // What pressing a button does.
        enum class Does : quint8 { nothing, run, cancelPlan, stop, undo };

        Kind kind = Kind::button;
        QString title;
        bool enabled = true;
        // The prominent style, for the one control the state is about.
        bool prominent = false;
        // Return presses it.
        bool isDefault = false;
        Does does = Does::nothing;
        // A label's symbol.
        std::optional<QString> symbol;
        // A progress bar's value and total.
        qsizetype value = 0;
        qsizetype total = 0;

        bool operator==(const Control &) const = default;
    };

    // What a plan's detail reads and starts its tasks on.
    struct Parts {
        PlanRunner &runner;
        const DisplayTime &time;
        TaskQueue &tasks;
    };

    PlanDetail(const Parts &parts, Plan plan);

    const Plan &plan() const { return shown; }
    // "By You · drafted just now · 3 items · in Notes and Stickies".
    QString byline() const;
    QString how() const;
    // This plan is the one the runner works on.
    bool running() const;
    // Why the plan is big, at the model's counts; none when it is not.
    std::optional<QString> big() const;
    // The warning above the action row: a big draft or stopped plan only.
    std::optional<QString> warning() const;
    // The action row for the plan's state; buttons that start or undo a plan are off while any
    // plan runs.
    QList<Control> actions() const;
    // With `running` given: whether the runner works on this plan.
    QList<Control> actions(bool running) const;

    // The confirmation asked before a big plan runs.
    static QString confirmTitle();
    static QString confirmMessage(const QString &big);

    // Starts the run; Run It of the confirmation.
    void run() const;
    void cancelPlan() const;
    void stop() const;
    void undo() const;

private:
    QPointer<PlanRunner> runner;
    const DisplayTime *time;
    TaskQueue *tasks;
    Plan shown;
};
