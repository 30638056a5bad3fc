/*
 * Draws the plans as a stack of two screens: a notice while there is nothing to list, and a list
 * beside the detail of one plan. Changes to the projects, the runner or the source counts end in
 * redraw, which reads the page model afresh and brings stack, list and detail in line with it. A
 * choice in the list goes to the page model and comes back the same way. The minute tick bypasses
 * redraw.
 */
#include "Views/Plans/PlansView.h"

#include "Model/DisplayTime.h"
#include "Model/PageRefresh.h"
#include "Model/PlanRunner.h"
#include "Model/SourceStatus.h"
#include "Views/Parts/Unavailable.h"
#include "Views/Plans/PlanDetailView.h"
#include "Views/Plans/PlanList.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Whether the widget takes typed text, and with it the Return key.
bool typesText(const QWidget *widget)
{
    // A null widget casts to null, so having no focus at all counts as not typing. QPlainTextEdit
    // is listed because it does not derive from QTextEdit, and the spin box because it holds the
    // focus for its inner line edit.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

PlansView::PlansView(const Parts &parts, QWidget *parent)
    : Page(parent), detailParts(parts.plan), runner(&parts.plan.runner), page(parts.plan), stack(new QStackedWidget(this)),
      empty(new Unavailable(PlansPage::emptySymbol(), PlansPage::emptyLabel(), PlansPage::emptyDescription())), split(new QWidget),
      plans(new PlanList(parts.rows, split)), detailArea(new QWidget(split))
{
    setObjectName(QStringLiteral("plansPage"));
    // Lets the page itself hold the focus, so Return can arrive here with no child focused.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    // The stack takes ownership of both screens, which were made without a parent.
    stack->addWidget(empty);
    stack->addWidget(split);

    auto *row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *divider = new QFrame(split);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    auto *detailLayout = new QVBoxLayout(detailArea);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(plans);
    row->addWidget(divider);
    row->addWidget(detailArea, 1);

    connect(plans, &PlanList::chosen, this, [this](const std::optional<QString> &id) { page.choose(id); });
    PlanRunner &runner = parts.plan.runner;
    refresh = new PageRefresh(parts.changes, PageRefresh::Change::projects, [this] { redraw(); }, this);
    refresh->follow(runner, &PlanRunner::runningPlanChanged).follow(runner, &PlanRunner::openPlanChanged).follow(parts.sources, &SourceStatus::countsChanged);
    // The plans' times are worded to the minute: they are worded again, nothing else is drawn.
    new PageRefresh(parts.changes, PageRefresh::Change::minute, [this] {
        plans->setNow(detailParts.time.now());
        if (shownDetail)
            shownDetail->retime();
    }, this);
    redraw();
}

PlanDetailView *PlansView::detail() const
{
    return shownDetail;
}

void PlansView::redraw()
{
    // After the runner's destruction the page stays as it was last drawn.
    if (!runner)
        return;
    if (page.empty()) {
        stack->setCurrentWidget(empty);
    } else {
        stack->setCurrentWidget(split);
        plans->setPlans(page.waiting(), page.history(), detailParts.time.now());
        plans->select(page.selection());
    }
    const std::optional<Plan> shown = page.shown();
    // A detail widget stays with one plan id: news of the same plan reaches it through setPlan,
    // another plan gets a new widget.
    if (shownDetail && (!shown || shown->id != shownDetail->planID())) {
        delete shownDetail;
        shownDetail = nullptr;
    }
    if (!shown || page.empty())
        return;
    if (shownDetail) {
        shownDetail->setPlan(*shown);
    } else {
        shownDetail = new PlanDetailView(detailParts, *shown, detailArea);
        detailArea->layout()->addWidget(shownDetail);
    }
}

void PlansView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is masked out; Shift+Return goes on
    // to Page. pressDefault stands last because it acts: it is called only when the other tests
    // pass, and if it returns false the key is handed on.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && shownDetail && !typesText(QApplication::focusWidget()) && shownDetail->pressDefault())
        return;
    Page::keyPressEvent(event);
}

#include "moc_PlansView.cpp"
