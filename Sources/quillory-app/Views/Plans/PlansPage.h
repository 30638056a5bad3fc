#pragma once

#include "Plans/Plan.h"
#include "Views/Plans/PlanDetail.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class PlanRunner;

// The Plans page, worked out from the model each time it is asked: the plans waiting for the
// user (drafts, running and stopped ones) above the history (done and undone ones), cancelled
// plans in neither, and the one plan the detail shows. It keeps nothing; the choice of plan is
// the model's openPlan.
class PlansPage {
public:
    explicit PlansPage(const PlanDetail::Parts &parts);

    static QString title();
    static QString subtitle();
    // The empty state's label, symbol and description.
    static QString emptyLabel();
    static QString emptySymbol();
    static QString emptyDescription();
    static QString waitingLabel();
    static QString historyLabel();

    // In the model's order, newest created first.
    QList<Plan> waiting() const;
    QList<Plan> history() const;
    // No plan to list: none at all, or only cancelled ones.
    bool empty() const;
    // The plan openPlan names, in any state; else the first waiting plan; else the first of
    // the history. None only while nothing is listed and openPlan names no stored plan.
    std::optional<Plan> shown() const;
    // The detail of the shown plan.
    std::optional<PlanDetail> detail() const;
    // What the list selects: the shown plan's id.
    std::optional<QString> selection() const;
    // Choosing a row, or none, is what openPlan becomes.
    void choose(const std::optional<QString> &id) const;
    // The row's second line, at the model's time.
    QString line(const Plan &plan) const;

private:
    PlanDetail::Parts parts;
    QPointer<PlanRunner> runner;
};
