#pragma once

#include "Model/Source.h"
#include "Plans/PlanOp.h"
#include "Plans/StepState.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

// One change of a plan. The builders fill the descriptive fields; the runner fills the
// results (state to prior), keeping in the step what its undo needs.
struct PlanStep {
    QString id;
    PlanOp op = PlanOp::addToProject;
    // The item changed; for a merge, the note that remains.
    QString item;
    // Items changed together with it; for a merge, the duplicates that go to the archive.
    QStringList others;
    Source source = Source::notes;
    QString title;
    // Where the item is now and what the step will do, in words for the user.
    QString before;
    QString after;
    // A project id, a Notes folder, a Reminders list or "Archive".
    QString target;

    StepState state = StepState::waiting;
    // Why the step failed or was skipped.
    QString why;
    // What running made: a new note's id, or "added" for a new project member.
    QString made;
    // Where the items were before the step ran.
    QStringList from;
    // What putting the remaining item back needs (for a merge, the note's earlier text).
    QString prior;

    // A new waiting step with a fresh id.
    static PlanStep make(PlanOp op, const QString &item, const QStringList &others, Source source,
                         const QString &title, const QString &before, const QString &after, const QString &target);

    // Items changed inside apps: none for a project addition.
    qsizetype touches() const { return op == PlanOp::addToProject ? 0 : 1 + others.size(); }

    bool operator==(const PlanStep &) const = default;
};

size_t qHash(const PlanStep &step, size_t seed = 0) noexcept;
