#pragma once

#include "Views/Parts/Page.h"
#include "Views/Plans/PlansPage.h"
#include "Views/Rows/RowParts.h"

#include <QPointer>

class ModelChanges;
class PlanRunner;
class SourceStatus;
class PageRefresh;
class PlanDetailView;
class PlanList;
class QStackedWidget;
class QWidget;
class Unavailable;

// The Plans page: "No plans yet" while no plan is listed, else the plan list, a divider and
// the detail of the shown plan. The list's choice is the model's openPlan, both ways. Drawn
// again once per turn of the event loop when the plans, the running plan or the chosen plan
// change; the clock's tick only rewords the times. Return runs the shown draft while the focus
// is on this page and not in a text field.
class PlansView final : public Page {
    Q_OBJECT

public:
    // What the page reads: its rows, the plans and their times, and the counts a plan's size is
    // weighed against.
    struct Parts {
        RowParts rows;
        PlanDetail::Parts plan;
        const SourceStatus &sources;
        ModelChanges &changes;
    };

    explicit PlansView(const Parts &parts, QWidget *parent = nullptr);

    QString title() const override { return PlansPage::title(); }
    QString subtitle() const override { return PlansPage::subtitle(); }

    PlanList &list() const { return *plans; }
    // The detail shown; null in the empty state.
    PlanDetailView *detail() const;
    PageRefresh &refresher() const { return *refresh; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redraw();

    const PlanDetail::Parts detailParts;
    QPointer<PlanRunner> runner;
    const PlansPage page;
    QStackedWidget *stack;
    Unavailable *empty;
    QWidget *split;
    PlanList *plans;
    QWidget *detailArea;
    QPointer<PlanDetailView> shownDetail;
    PageRefresh *refresh;
};
