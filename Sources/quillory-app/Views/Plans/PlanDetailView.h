#pragma once

#include "Plans/Plan.h"
#include "Views/Plans/PlanDetail.h"

#include <QPointer>
#include <QScrollArea>

class QHBoxLayout;
class QLabel;
class QMessageBox;
class PlanRunner;
class QProgressBar;
class StepList;

// The detail of one plan on the Plans page: title and byline, what it will do, the warning of a
// big plan, the action row of its state and its steps. It is made for one plan id and takes
// that plan's new states as it changes; showing another plan makes a new detail, so the
// confirmation of a big plan never carries over.
class PlanDetailView final : public QScrollArea {
    Q_OBJECT

public:
    PlanDetailView(const PlanDetail::Parts &parts, const Plan &plan, QWidget *parent = nullptr);

    QString planID() const { return id; }
    // The plan's new state, or the model's: repaints what changed, and only the steps that did.
    void setPlan(const Plan &plan);
    void retime();
    // Presses the row's default button, Run, when the draft's row offers it enabled.
    bool pressDefault();
    // The big-plan confirmation while it shows.
    bool confirming() const;
    StepList &steps() const { return *stepList; }

private:
    void showActions();
    void press(PlanDetail::Control::Does does);
    void confirm(const QString &big);

    const PlanDetail::Parts parts;
    QPointer<PlanRunner> runner;
    const QString id;
    PlanDetail detail;
    QLabel *title;
    QLabel *byline;
    QLabel *how;
    QWidget *warning;
    QLabel *warningText;
    QHBoxLayout *actionRow;
    StepList *stepList;
    // What the action row shows now; a change of anything but the enabled states and the
    // progress makes it again.
    QList<PlanDetail::Control> controls;
    QList<QWidget *> controlWidgets;
    QPointer<QMessageBox> confirmation;
};
