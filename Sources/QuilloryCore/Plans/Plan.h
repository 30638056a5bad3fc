#pragma once

#include "Date.h"
#include "Plans/PlanState.h"
#include "Plans/PlanStep.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// A titled, reviewable list of changes to the user's apps and projects.
struct Plan {
    // "plan:" and a UUID.
    QString id;
    QString title;
    // Who drafted it, as the caller names itself ("You", or an agent's name).
    QString by;
    Date created;
    // Set when the plan first runs.
    std::optional<Date> ran;
    PlanState state = PlanState::draft;
    QList<PlanStep> steps;

    // A new draft that has never run.
    static Plan make(const QString &id, const QString &title, const QString &by, Date created,
                     const QList<PlanStep> &steps);

    // Items the plan changes, project additions included.
    qsizetype size() const;
    bool hasMerges() const;
    qsizetype done() const;
    qsizetype waiting() const;
    bool canUndo() const;

    bool operator==(const Plan &) const = default;
};

size_t qHash(const Plan &plan, size_t seed = 0) noexcept;
