/*
 * Turns a place into a newly built page widget. A typed search comes first, then a constant table
 * is scanned for the pane's kind, and a kind without a row falls through to a blank page. The test
 * for keeping a page follows the same split between search and pane, so the two functions have to
 * change together, or a page could stay up for a place it was not built for.
 */
#include "Views/Main/PageTable.h"

#include "Model/AppModel.h"
#include "Model/PageRefresh.h"
#include "Model/Place.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Connections/ConnectionsView.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/DayView.h"
#include "Views/Home/HomeView.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Detail/ListPaneShell.h"
#include "Views/Main/BlankPage.h"
#include "Views/Main/ModelParts.h"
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

Page *dayView(AppModel &model, int offset)
{
    return new DayView(ModelParts::rows(model), {.page = ModelParts::day(model), .changes = model.changes(), .blocks = model.timeBlocks()}, offset);
}

// The shell of the list pages with a detail pane, which reads the model.
auto paneShell(AppModel &model)
{
    // The returned function keeps the model by reference and builds a new shell at each call, so
    // it must not be called once the model is gone.
    return [&model](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance, QWidget *parent) {
        return new ListPaneShell({.rows = ModelParts::rows(model),
                                  .items = model.items(),
                                  .actions = model.actions()},
                                 filter, list, std::move(close), entrance, parent);
    };
}

// One line per page.
constexpr struct {
    // The first row with a matching kind wins, so a second row for the same kind would never be
    // reached.
    Pane::Kind kind;
    // A plain function pointer, so a row's lambda can capture nothing: whatever it needs comes
    // through the model and the place.
    PageTable::Factory make;
} pages[] = {
    {Pane::Kind::app, [](AppModel &model, const Place &place) -> Page * {
         const AppListPage::Parts parts{
             .sources = model.sources(), .items = model.items(), .days = model.days(), .actions = model.actions(), .plans = model.planRunner()};
         return new AppListView(ModelParts::rows(model), parts, model.changes(), model.demo(), place.pane.source);
     }},
    {Pane::Kind::home, [](AppModel &model, const Place &) -> Page * { return new HomeView(ModelParts::home(model)); }},
    {Pane::Kind::connections, [](AppModel &model, const Place &) -> Page * { return new ConnectionsView(ModelParts::connections(model), model.changes()); }},
    {Pane::Kind::today, [](AppModel &model, const Place &) -> Page * { return dayView(model, 0); }},
    {Pane::Kind::tomorrow, [](AppModel &model, const Place &) -> Page * { return dayView(model, 1); }},
    {Pane::Kind::comingUp, [](AppModel &model, const Place &) -> Page * {
         return new ComingUpView(ModelParts::rows(model), {.days = model.days(), .sources = model.sources(), .items = model.items(),
                                                       .changes = model.changes(), .blocks = model.timeBlocks()});
     }},
    {Pane::Kind::plans, [](AppModel &model, const Place &) -> Page * {
         return new PlansView(ModelParts::plans(model));
     }},
    {Pane::Kind::stream, [](AppModel &model, const Place &) -> Page * {
         // The open stacks reach the page as three functions: one reads them from the model at the
         // time of the call, one writes them back, one subscribes a refresh to their signal. They
         // hold the model by reference, so it has to outlive their use.
         return new StreamView({.rows = ModelParts::rows(model),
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
             {.rows = ModelParts::rows(model), .items = model.items(), .sources = model.sources(), .changes = model.changes(), .shell = paneShell(model)});
     }},
    {Pane::Kind::project, [](AppModel &model, const Place &place) -> Page * {
         // The id is handed over once, when the page is built, which is why samePage compares
         // panes rather than kinds alone.
         return new ProjectView(ModelParts::project(model), place.pane.id);
     }},
    {Pane::Kind::people, [](AppModel &model, const Place &) -> Page * {
         return new PeopleView(ModelParts::rows(model), model.items(), model.sources(), model.changes());
     }},
    {Pane::Kind::person, [](AppModel &model, const Place &place) -> Page * {
         return new PersonView(ModelParts::rows(model), model.items(), model.privacy(), model.changes(), place.pane.id);
     }},
    {Pane::Kind::saves, [](AppModel &model, const Place &) -> Page * {
         const SavesPage::Parts parts{.sources = model.sources(),
                                      .items = model.items(),
                                      .demo = model.demoState(),
                                      .actions = model.actions(),
                                      .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }};
         return new SavesView(ModelParts::rows(model), parts, model.changes(), model.demo());
     }},
    {Pane::Kind::settings, [](AppModel &model, const Place &) -> Page * { return new SettingsView(ModelParts::settings(model), [&model] { return new ZoneButton(model.time(), model.changes()); }); }},
};

} // namespace

// No parent is passed to the pages built here; PageArea adopts each one by adding it to its
// layout.
Page *PageTable::make(AppModel &model, const Place &place)
{
    // The query is tested before the pane, so a place on Today with the query "tax" gives the
    // search page. Only an empty query counts as none: one of blanks alone would open the search
    // page too.
    if (!place.query.isEmpty())
        return new SearchResultsView(ModelParts::rows(model), model.items(), model.sources(), model.changes(), place.query);
    for (const auto &page : pages) {
        if (page.kind == place.pane.kind)
            return page.make(model, place);
    }
    // The name is asked for through a guarded pointer, so a call after the model has been deleted
    // gives an empty text.
    return new BlankPage(model.projectBook(), [to = QPointer<AppModel>(&model)](const Place &place) { return to ? to->name(place) : QString(); }, place.pane);
}

bool PageTable::samePage(const Place &place, const Place &shown)
{
    if (place.query.isEmpty() != shown.query.isEmpty())
        return false;
    // Both queries are empty or both are filled by now, so testing one is enough. Going from "ta"
    // to "tax" keeps the page whatever the panes are, while going from Today to Tomorrow without a
    // search does not.
    return !place.query.isEmpty() || place.pane == shown.pane;
}
