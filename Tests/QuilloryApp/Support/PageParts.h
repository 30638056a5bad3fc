/*
 * Hands out the Parts aggregates that several views take in place of a whole AppModel, so a test
 * or benchmark can build one view without the main window. The functions keep nothing of their
 * own; plans and project nest what planDetail and projectPage give, so a service added there
 * reaches both levels. Some parts are closures that hold the model by reference, so the model has
 * to outlive the views built from them.
 */
#pragma once

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Plans/PlansView.h"
#include "Views/Projects/AddToProject.h"
#include "Views/Projects/InProjects.h"
#include "Views/Projects/ProjectView.h"
#include "Views/Rows/RowParts.h"
#include "Views/Sidebar/ProjectMenu.h"

// The parts of the project, plan and detail views as the page table gives them, from a test's
// or a benchmark's model.
namespace PageParts {

inline PlanDetail::Parts planDetail(AppModel &model)
{
    return {.runner = model.planRunner(), .time = model.time(), .tasks = model.tasks()};
}

inline PlansView::Parts plans(AppModel &model)
{
    return {.rows = RowParts::of(model), .plan = planDetail(model), .sources = model.sources(), .changes = model.changes()};
}

inline ProjectPage::Parts projectPage(AppModel &model)
{
    // The revision is a closure, not a number, so the page reads the model's revision of that
    // moment and not the one from when the parts were made.
    return {.projects = model.projectBook(), .privacy = model.privacy(), .time = model.time(), .revision = [&model] { return model.revision(); }};
}

inline AddToProject::Parts addToProject(AppModel &model)
{
    return {.items = model.items(), .projects = model.projectBook(), .revision = [&model] { return model.revision(); }};
}

inline ProjectView::Parts project(AppModel &model)
{
    // menu and addLine do their work when called, for the project they are handed. The ProjectMenu
    // is a temporary, so just the list from entries() leaves the closure. Each addLine call makes
    // another QuickAdd with new, which the caller has to place or delete.
    return {.rows = RowParts::of(model),
            .page = projectPage(model),
            .items = model.items(),
            .tasks = model.tasks(),
            .menu = [&model](const Project &project) { return ProjectMenu({.projects = model.projectBook(), .sidebar = model.sidebar(), .plans = model.planRunner(), .privacy = model.privacy(), .tasks = model.tasks()}, project, true).entries(); },
            .addLine = [&model](const Project &project) { return new QuickAdd(model, true, project); }};
}

inline InProjects::Parts inProjects(AppModel &model)
{
    return {.projects = model.projectBook(), .privacy = model.privacy(), .navigation = model.navigation(), .changes = model.changes()};
}

inline DetailPane::Parts detailPane(AppModel &model)
{
    return {.items = model.items(), .time = model.time(), .actions = model.actions()};
}

inline DetailPaneView::Parts detail(AppModel &model)
{
    return {.rows = RowParts::of(model),
            .items = model.items(),
            .actions = model.actions()};
}

} // namespace PageParts
