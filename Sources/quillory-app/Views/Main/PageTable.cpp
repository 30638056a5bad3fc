#include "Views/Main/PageTable.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/PageRefresh.h"
#include "Model/Place.h"
#include "Model/WriteBacks.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Connections/ConnectionsView.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/DayView.h"
#include "Views/Home/HomeView.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Main/BlankPage.h"
#include "Views/Main/HomeParts.h"
#include "Views/Detail/ListPaneShell.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Parts/ZoneButton.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonView.h"
#include "Views/Plans/PlansView.h"
#include "Views/Projects/ProjectView.h"
#include "Views/Rows/RowParts.h"
#include "Views/Saves/SavesView.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Sidebar/ProjectMenu.h"
#include "Views/Stream/StreamView.h"

namespace {

// What the day pages read, as the model serves it.
DayPage::Parts dayParts(AppModel &model)
{
    return {.days = model.days(), .sources = model.sources(), .time = model.time(), .items = model.items()};
}

Page *dayView(AppModel &model, int offset)
{
    return new DayView(RowParts::of(model), {.page = dayParts(model), .changes = model.changes(), .blocks = model.timeBlocks()}, offset);
}

ConnectionsPage::Parts connectionsParts(AppModel &model)
{
    return {.sources = model.sources(),
            .phone = model.phoneSync(),
            .actions = model.actions(),
            .navigation = model.navigation(),
            .operations = {.setConnected =
                               [&model](Source source, bool on) {
                                   model.tasks().start([model = &model, source, on]() -> MainTask {
                                       QCoro::Task<> setting = model->setConnected(source, on);
                                       co_await std::move(setting);
                                   });
                               },
                           .openSettings = [&model](Source source) { model.openSettings(source); },
                           .addApps = [&model] { model.addApps(); },
                           .removeApp = [&model](const QString &bundleID) { model.removeApp(bundleID); },
                           .addedApps = [&model] { return model.addedApps(); },
                           .sourceMenu = [&model](Source source) { return SourceMenu({.control = model.control(), .sources = model.sources(), .navigation = model.navigation(), .actions = model.actions(), .tasks = model.tasks()}, source).entries(); }}};
}

SettingsPage::Parts settingsParts(AppModel &model)
{
    return {.defaults = model.defaults(),
            .changes = model.changes(),
            .sources = model.sources(),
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
            .readAgain = [&model](Source source) { return model.readAgain(source); },
            .cardIcons = [&model](HomeCardID card) { return HomeCards::icons(card, model); }};
}

// The shell of the list pages with a detail pane, which reads the model.
auto paneShell(AppModel &model)
{
    return [&model](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance, QWidget *parent) {
        return new ListPaneShell({.rows = RowParts::of(model),
                                  .items = model.items(),
                                  .actions = model.actions()},
                                 filter, list, std::move(close), entrance, parent);
    };
}

// One line per page.
constexpr struct {
    Pane::Kind kind;
    PageTable::Factory make;
} pages[] = {
    {Pane::Kind::app, [](AppModel &model, const Place &place) -> Page * {
         const AppListPage::Parts parts{
             .sources = model.sources(), .items = model.items(), .days = model.days(), .actions = model.actions(), .plans = model.planRunner()};
         return new AppListView(RowParts::of(model), parts, model.changes(), model.demo(), place.pane.source);
     }},
    {Pane::Kind::home, [](AppModel &model, const Place &) -> Page * { return new HomeView(HomeParts::of(model)); }},
    {Pane::Kind::connections, [](AppModel &model, const Place &) -> Page * { return new ConnectionsView(connectionsParts(model), model.changes()); }},
    {Pane::Kind::today, [](AppModel &model, const Place &) -> Page * { return dayView(model, 0); }},
    {Pane::Kind::tomorrow, [](AppModel &model, const Place &) -> Page * { return dayView(model, 1); }},
    {Pane::Kind::comingUp, [](AppModel &model, const Place &) -> Page * {
         return new ComingUpView(RowParts::of(model), {.days = model.days(), .sources = model.sources(), .items = model.items(),
                                                       .changes = model.changes(), .blocks = model.timeBlocks()});
     }},
    {Pane::Kind::plans, [](AppModel &model, const Place &) -> Page * {
         return new PlansView({.rows = RowParts::of(model),
                               .plan = {.runner = model.planRunner(), .time = model.time(), .tasks = model.tasks()},
                               .sources = model.sources(),
                               .changes = model.changes()});
     }},
    {Pane::Kind::stream, [](AppModel &model, const Place &) -> Page * {
         return new StreamView({.rows = RowParts::of(model),
                                .page = {.items = model.items(),
                                         .sources = model.sources(),
                                         .time = model.time(),
                                         .privacy = model.privacy(),
                                         .openStacks = [&model] { return model.openStacks(); }},
                                .changes = model.changes(),
                                .setOpenStacks = [&model](const QSet<QString> &open) { model.setOpenStacks(open); },
                                .followStacks = [&model](PageRefresh &refresh) { refresh.follow(model, &AppModel::openStacksChanged); },
                                .shell = paneShell(model),
                                .demo = model.demo()});
     }},
    {Pane::Kind::inbox, [](AppModel &model, const Place &) -> Page * {
         return new InboxView(
             {.rows = RowParts::of(model), .items = model.items(), .sources = model.sources(), .changes = model.changes(), .shell = paneShell(model)});
     }},
    {Pane::Kind::project, [](AppModel &model, const Place &place) -> Page * {
         return new ProjectView(
             {.rows = RowParts::of(model),
              .page = {.projects = model.projectBook(), .privacy = model.privacy(), .time = model.time(), .revision = [&model] { return model.revision(); }},
              .items = model.items(),
              .tasks = model.tasks(),
              .menu = [&model](const Project &project) { return ProjectMenu({.projects = model.projectBook(), .sidebar = model.sidebar(), .plans = model.planRunner(), .privacy = model.privacy(), .tasks = model.tasks()}, project, true).entries(); },
              .addLine = [&model](const Project &project) { return new QuickAdd(model, true, project); }},
             place.pane.id);
     }},
    {Pane::Kind::people, [](AppModel &model, const Place &) -> Page * {
         return new PeopleView(RowParts::of(model), model.items(), model.sources(), model.changes());
     }},
    {Pane::Kind::person, [](AppModel &model, const Place &place) -> Page * {
         return new PersonView(RowParts::of(model), model.items(), model.privacy(), model.changes(), place.pane.id);
     }},
    {Pane::Kind::saves, [](AppModel &model, const Place &) -> Page * {
         const SavesPage::Parts parts{.sources = model.sources(),
                                      .items = model.items(),
                                      .demo = model.demoState(),
                                      .actions = model.actions(),
                                      .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }};
         return new SavesView(RowParts::of(model), parts, model.changes(), model.demo());
     }},
    {Pane::Kind::settings, [](AppModel &model, const Place &) -> Page * { return new SettingsView(settingsParts(model), [&model] { return new ZoneButton(model.time(), model.changes()); }); }},
};

} // namespace

Page *PageTable::make(AppModel &model, const Place &place)
{
    if (!place.query.isEmpty())
        return new SearchResultsView(RowParts::of(model), model.items(), model.sources(), model.changes(), place.query);
    for (const auto &page : pages) {
        if (page.kind == place.pane.kind)
            return page.make(model, place);
    }
    return new BlankPage(model.projectBook(), [to = QPointer<AppModel>(&model)](const Place &place) { return to ? to->name(place) : QString(); }, place.pane);
}

bool PageTable::samePage(const Place &place, const Place &shown)
{
    if (place.query.isEmpty() != shown.query.isEmpty())
        return false;
    return !place.query.isEmpty() || place.pane == shown.pane;
}
