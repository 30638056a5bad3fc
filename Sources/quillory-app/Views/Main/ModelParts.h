#pragma once

#include "Model/AddLine.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/AddLine/SharedLineParts.h"
#include "Views/AddLine/ToolbarAdd.h"
#include "Views/Connections/ConnectionsPage.h"
#include "Views/Days/DayPage.h"
#include "Views/Detail/DetailPane.h"
#include "Views/Detail/DetailPaneView.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Home/HomeView.h"
#include "Views/Panel/MenuBarPanel.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Plans/PlanDetail.h"
#include "Views/Plans/PlansView.h"
#include "Views/Projects/AddToProject.h"
#include "Views/Projects/InProjects.h"
#include "Views/Projects/ProjectView.h"
#include "Views/Rows/RowParts.h"
#include "Views/Settings/SettingsPage.h"
#include "Views/Sidebar/Sidebar.h"

class AppModel;

// The parts each view reads, as the model serves them: the one place that takes them from the
// model, for the page table, the window and the tray, and for tests and benchmarks that make a
// view from a model.
namespace ModelParts {

RowParts rows(AppModel &model);
HomeView::Parts home(AppModel &model);
DayPage::Parts day(AppModel &model);
ConnectionsPage::Parts connections(AppModel &model);
SettingsPage::Parts settings(AppModel &model);
PlanDetail::Parts planDetail(AppModel &model);
PlansView::Parts plans(AppModel &model);
ProjectPage::Parts projectPage(AppModel &model);
ProjectView::Parts project(AppModel &model);
AddToProject::Parts addToProject(AppModel &model);
InProjects::Parts inProjects(AppModel &model);
DetailPane::Parts detailPane(AppModel &model);
DetailPaneView::Parts detail(AppModel &model);
Sidebar::Parts sidebar(AppModel &model);
MenuBarPanel::Parts tray(AppModel &model);
QuickHide::Controller::Parts hide(AppModel &model);
// What every add line asks and adds through.
AddLine::Parts addLine(AppModel &model);
// What a per-app menu, or the add line's row of "New" chips, opens, switches and shows through.
SourceMenu::Parts sourceMenu(AppModel &model);
QuickAdd::Parts quickAdd(AppModel &model);
// Home's line and the toolbar line's drop-down.
SharedLineParts sharedLine(AppModel &model);
ToolbarAdd::Parts toolbarAdd(AppModel &model);

} // namespace ModelParts
