/*
 * Turns the model into the bundles that the views are made with. Each function builds its bundle
 * anew at each call, and larger bundles nest smaller ones: rows goes into the pages with lists,
 * the tray and the shared line, and addLine goes into quickAdd, sharedLine and toolbarAdd. Next to
 * the model's objects, some bundles carry functions that ask the model, or make a widget, at the
 * moment of use. Those functions hold the model by reference, so it must outlive the bundles and
 * the views made from them.
 */
#include "Views/Main/ModelParts.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/Keys.h"
#include "Model/WriteBacks.h"
#include "Views/AddLine/HomeBar.h"
#include "Views/Ask/HomeConversation.h"
#include "Views/Clocks/AlarmsBody.h"
#include "Views/Clocks/ClocksBody.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Photos/PhotoThumbView.h"
#include "Views/Sidebar/ProjectMenu.h"

namespace ModelParts {

RowParts rows(AppModel &model)
{
    // C++ wants named fields in the order the struct declares them, so a field added to a Parts
    // struct goes in at the same place here. demoFiles is a function because the files may become
    // ready after the bundle is made.
    return RowParts{
        .menu = {.actions = model.actions(),
                 .navigation = model.navigation(),
                 .projects = model.projectBook(),
                 .privacy = model.privacy(),
                 .sources = model.sources(),
                 .changes = model.changes()},
        .days = model.days(),
        .time = model.time(),
        .demoFiles = [&model] { return model.demoFilesReady(); },
    };
}

HomeView::Parts home(AppModel &model)
{
    // Chooses between two bodies only: the clocks card gets its own, and any other id falls
    // through to the alarms body. The head is moved into whichever is made, which is sound because
    // one call takes one branch.
    const auto clocks = [&model](HomeCardID card, HomeCard::Head head, int budget, QWidget *parent) {
        if (card == HomeCardID::clocks)
            return ClocksBody::card({.card = {.clocks = model.clocks(), .time = model.time(), .actions = model.actions()},
                                     .navigation = model.navigation(),
                                     .changes = model.changes()},
                                    std::move(head), budget, parent);
        return AlarmsBody::card({.card = {.clocks = model.clocks(), .time = model.time(), .tasks = model.tasks(), .actions = model.actions()},
                                 .navigation = model.navigation()},
                                std::move(head), budget, parent);
    };
    const auto tile = [&model](PhotoThumbLoader &pictures, const Item &item, double corner, QWidget *parent) -> QWidget * {
        // A tile needs only the menu part of the rows' bundle; the rest is built and dropped.
        return new PhotoThumbView(rows(model).menu, pictures, item, corner, false, parent);
    };
    // The title, the added apps and the icons are functions, so the page gets the model's answer
    // of that moment and not the one from when it was made. The bar comes without a parent, so its
    // caller must take it over. readAgain runs the command it has just built, while sourceMenu
    // only returns entries to be shown.
    return HomeView::Parts{
        .cards = {.rows = rows(model),
                  .items = model.items(),
                  .alerts = model.alerts(),
                  .demo = model.demo(),
                  .icons = [&model](HomeCardID card) { return HomeCards::icons(card, model); },
                  .alertIcons = [&model](const QList<Alert> &alerts) { return HomeCards::icons(alerts, model); },
                  .clocks = clocks,
                  .tile = tile},
        .home = model.home(),
        .title = [&model] { return model.name({Pane{}, QString()}); },
        .bar = [&model] { return new HomeBar(sharedLine(model)); },
        .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); },
        .addedApps = [&model] { return model.addedApps(); },
        .removeApp = [&model](const QString &bundleID) { model.removeApp(bundleID); },
        .readAgain = [&model](Source source) { SourceMenuTail::readingAgain(model.control(), model.tasks(), source)(); },
        .sourceMenu = [&model](Source source) { return SourceMenuTail(model.control(), model.sources(), model.tasks(), source).entries(); },
    };
}

DayPage::Parts day(AppModel &model)
{
    return {.days = model.days(), .sources = model.sources(), .time = model.time(), .items = model.items()};
}

ConnectionsPage::Parts connections(AppModel &model)
{
    // Adding, removing and listing apps are calls on the model itself and not on one of its
    // objects, so they go in as functions and the page need not know the model.
    return {.sources = model.sources(),
            .control = model.control(),
            .phone = model.phoneSync(),
            .actions = model.actions(),
            .navigation = model.navigation(),
            .tasks = model.tasks(),
            .operations = {.addApps = [&model] { model.addApps(); },
                           .removeApp = [&model](const QString &bundleID) { model.removeApp(bundleID); },
                           .addedApps = [&model] { return model.addedApps(); }}};
}

SettingsPage::Parts settings(AppModel &model)
{
    // agents asks the model for its pointer at each call, so the page follows what the model holds
    // then. The pointer stays the model's: the page must not delete it.
    return {.defaults = model.defaults(),
            .changes = model.changes(),
            .sources = model.sources(),
            .control = model.control(),
            .home = model.home(),
            .time = model.time(),
            .clocks = model.clocks(),
            .actions = model.actions(),
            .navigation = model.navigation(),
            .phone = model.phoneSync(),
            .keys = model.keys(),
            .tasks = model.tasks(),
            .demo = model.demo(),
            .agents = [&model] { return model.agents.get(); },
            .cardIcons = [&model](HomeCardID card) { return HomeCards::icons(card, model); }};
}

PlanDetail::Parts planDetail(AppModel &model)
{
    return {.runner = model.planRunner(), .time = model.time(), .tasks = model.tasks()};
}

PlansView::Parts plans(AppModel &model)
{
    // Nests the parts of the plan's detail, so the list page can make that detail without the
    // model.
    return {.rows = rows(model), .plan = planDetail(model), .sources = model.sources(), .changes = model.changes()};
}

ProjectPage::Parts projectPage(AppModel &model)
{
    // The revision is a function because it is a moving value: a number taken here would stay at
    // what it was when the bundle was made.
    return {.projects = model.projectBook(), .privacy = model.privacy(), .time = model.time(), .revision = [&model] { return model.revision(); }};
}

ProjectView::Parts project(AppModel &model)
{
    // The menu and the add line are functions of a project, so one bundle serves whichever project
    // is shown. The ProjectMenu is a temporary that is gone once its entries are returned. The
    // QuickAdd starts with the project given and without a parent, so the caller has to place or
    // delete it.
    return {.rows = rows(model),
            .page = projectPage(model),
            .items = model.items(),
            .tasks = model.tasks(),
            .menu = [&model](const Project &project) { return ProjectMenu({.projects = model.projectBook(), .sidebar = model.sidebar(), .plans = model.planRunner(), .privacy = model.privacy(), .tasks = model.tasks()}, project, true).entries(); },
            .addLine = [&model](const Project &project) { return new QuickAdd(quickAdd(model), true, project); }};
}

AddToProject::Parts addToProject(AppModel &model)
{
    // As for the project page, the revision is asked for anew each time.
    return {.items = model.items(), .projects = model.projectBook(), .revision = [&model] { return model.revision(); }};
}

InProjects::Parts inProjects(AppModel &model)
{
    return {.projects = model.projectBook(), .privacy = model.privacy(), .navigation = model.navigation(), .changes = model.changes()};
}

DetailPane::Parts detailPane(AppModel &model)
{
    return {.items = model.items(), .time = model.time(), .actions = model.actions()};
}

DetailPaneView::Parts detail(AppModel &model)
{
    return {.rows = rows(model),
            .items = model.items(),
            .actions = model.actions()};
}

Sidebar::Parts sidebar(AppModel &model)
{
    // model.sidebar() is an object of the model, not this bundle of the same name.
    return {.days = model.days(),
            .plans = model.planRunner(),
            .sources = model.sources(),
            .items = model.items(),
            .sidebar = model.sidebar(),
            .projects = model.projectBook(),
            .privacy = model.privacy(),
            .home = model.home(),
            .navigation = model.navigation(),
            .actions = model.actions(),
            .tasks = model.tasks(),
            .control = model.control(),
            .changes = model.changes()};
}

MenuBarPanel::Parts tray(AppModel &model)
{
    // Both widgets are made on demand with the parent the caller passes, which then deletes them
    // as Qt parents do. Unlike the add line of a project's page, this one starts with no project.
    return {.privacy = model.privacy(),
            .ask = model.ask(),
            .sources = model.sources(),
            .time = model.time(),
            .keys = model.keys(),
            .days = model.days(),
            .items = model.items(),
            .changes = model.changes(),
            .actions = model.actions(),
            .navigation = model.navigation(),
            .quickAdd = [&model](QWidget *parent) { return new QuickAdd(quickAdd(model), true, std::nullopt, parent); },
            .conversation = [&model](QWidget *parent) {
                // The height is the panel's own constant, so a change there reaches the
                // conversation as well.
                return new HomeConversation(model.ask(), rows(model), false, MenuBarPanel::conversationHeight, parent);
            }};
}

QuickHide::Controller::Parts hide(AppModel &model)
{
    // hidden and opensHidden each come as a pair, one function to read and one to write: the value
    // itself stays in the model, and the controller goes through it both ways. setProblem only
    // reports, with nothing here to read it back.
    return {.privacy = model.privacy(),
            .keys = model.keys(),
            .tasks = model.tasks(),
            .defaults = model.defaults(),
            .demo = model.demo(),
            .cover = model.options().cover,
            .live = model.options().live,
            .hidden = [&model] { return model.hidden(); },
            .setHidden = [&model](bool hidden) { model.setHidden(hidden); },
            .opensHidden = [&model] { return model.opensHidden(); },
            .setOpensHidden = [&model](bool opens) { model.setOpensHidden(opens); },
            .setProblem = [&model](const QString &problem) { model.setProblem(problem); }};
}

AddLine::Parts addLine(AppModel &model)
{
    // The tray's line, a project's line, Home's and the toolbar's all take these four from here,
    // so they ask and add through the same members of the model.
    return {.ask = model.ask(), .tasks = model.tasks(), .projects = model.projectBook(), .adder = model.adder()};
}

SourceMenu::Parts sourceMenu(AppModel &model)
{
    return {.control = model.control(),
            .sources = model.sources(),
            .navigation = model.navigation(),
            .actions = model.actions(),
            .tasks = model.tasks()};
}

QuickAdd::Parts quickAdd(AppModel &model)
{
    return {.adds = addLine(model), .changes = model.changes()};
}

SharedLineParts sharedLine(AppModel &model)
{
    // The line is model.bar(), as in toolbarAdd and in the window's menus; giving one of them
    // another would part it from the rest. The rows and the source menu are what this bundle has
    // beyond the toolbar's.
    return {.line = model.bar(), .adds = addLine(model), .changes = model.changes(), .rows = rows(model), .apps = sourceMenu(model)};
}

ToolbarAdd::Parts toolbarAdd(AppModel &model)
{
    // Has the keys, which sharedLine lacks, and neither rows nor a source menu.
    return {.line = model.bar(), .adds = addLine(model), .changes = model.changes(), .keys = model.keys()};
}

} // namespace ModelParts
