#include "Views/Main/PageTable.h"

#include "Model/AppModel.h"
#include "Model/HomeCardInfo.h"
#include "Model/Place.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Connections/ConnectionsView.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/DayView.h"
#include "Views/Home/HomeView.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Main/BlankPage.h"
#include "Views/Parts/SourceMenu.h"
#include "Views/Parts/ZoneButton.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonView.h"
#include "Views/Plans/PlansView.h"
#include "Views/Projects/ProjectView.h"
#include "Views/Saves/SavesView.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Stream/StreamView.h"

namespace {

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
                           .sourceMenu = [&model](Source source) { return SourceMenu(model, source).entries(); }}};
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

// One line per page.
constexpr struct {
    Pane::Kind kind;
    PageTable::Factory make;
} pages[] = {
    {Pane::Kind::app, [](AppModel &model, const Place &place) -> Page * { return new AppListView(model, place.pane.source); }},
    {Pane::Kind::home, [](AppModel &model, const Place &) -> Page * { return new HomeView(model); }},
    {Pane::Kind::connections, [](AppModel &model, const Place &) -> Page * { return new ConnectionsView(connectionsParts(model), model.changes()); }},
    {Pane::Kind::today, [](AppModel &model, const Place &) -> Page * { return new DayView(model, 0); }},
    {Pane::Kind::tomorrow, [](AppModel &model, const Place &) -> Page * { return new DayView(model, 1); }},
    {Pane::Kind::comingUp, [](AppModel &model, const Place &) -> Page * { return new ComingUpView(model); }},
    {Pane::Kind::plans, [](AppModel &model, const Place &) -> Page * { return new PlansView(model); }},
    {Pane::Kind::stream, [](AppModel &model, const Place &) -> Page * { return new StreamView(model); }},
    {Pane::Kind::inbox, [](AppModel &model, const Place &) -> Page * { return new InboxView(model); }},
    {Pane::Kind::project, [](AppModel &model, const Place &place) -> Page * { return new ProjectView(model, place.pane.id); }},
    {Pane::Kind::people, [](AppModel &model, const Place &) -> Page * { return new PeopleView(model); }},
    {Pane::Kind::person, [](AppModel &model, const Place &place) -> Page * { return new PersonView(model, place.pane.id); }},
    {Pane::Kind::saves, [](AppModel &model, const Place &) -> Page * { return new SavesView(model); }},
    {Pane::Kind::settings, [](AppModel &model, const Place &) -> Page * { return new SettingsView(settingsParts(model), [&model] { return new ZoneButton(model); }); }},
};

} // namespace

Page *PageTable::make(AppModel &model, const Place &place)
{
    if (!place.query.isEmpty())
        return new SearchResultsView(model, place.query);
    for (const auto &page : pages) {
        if (page.kind == place.pane.kind)
            return page.make(model, place);
    }
    return new BlankPage(model, place.pane);
}

bool PageTable::samePage(const Place &place, const Place &shown)
{
    if (place.query.isEmpty() != shown.query.isEmpty())
        return false;
    return !place.query.isEmpty() || place.pane == shown.pane;
}
