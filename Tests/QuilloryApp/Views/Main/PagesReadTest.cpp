// The pages of the demo run as a screen reader walks them: every element a user can operate
// has a name and is reached by Tab.
#include "QuilloryApp/Support/Operable.h"
#include "QuilloryApp/Support/PageFixture.h"
#include "QuilloryApp/Views/Days/DayParts.h"

#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/ProjectBook.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Days/ComingUpView.h"
#include "Views/Days/DayView.h"
#include "Views/Home/HomeView.h"
#include "Views/Inbox/InboxView.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageArea.h"
#include "Views/People/PeopleView.h"
#include "Views/People/PersonView.h"
#include "Views/Plans/PlansView.h"
#include "Views/Projects/ProjectView.h"
#include "Views/Rows/RowParts.h"
#include "Views/Saves/SavesView.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Stream/StreamView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace QUILLORY_UNITY_ID {

namespace {

using PagesRead = PageFixture::Test;

// Gives the Inbox and Stream pages the function they call to wrap a filter and a list in a shell
// with the model's detail part. The function holds the model by reference, so it must not be
// called after the model is gone. The close callback arrives by value and is moved on, and the
// shell is created under the parent the page passes.
auto paneShell(AppModel &model)
{
    return [&model](QWidget &filter, QWidget &list, std::function<void()> close, ListPaneShell::Entrance entrance, QWidget *parent) {
        return new ListPaneShell(ModelParts::detail(model), filter, list, std::move(close), entrance, parent);
    };
}

// Builds one app's page from its source, used for both Photos and Notes. The caller owns the
// result, which has no parent.
QWidget *appList(AppModel &model, Source source)
{
    const AppListPage::Parts page{
        .sources = model.sources(), .items = model.items(), .days = model.days(), .actions = model.actions(), .plans = model.planRunner()};
    return new AppListView(ModelParts::rows(model), page, model.changes(), model.demo(), source);
}

} // namespace

// Each page is built alone as a top-level widget, without the main window around it, so an unnamed
// or unreachable element belongs to that page. The sidebar is walked the same way.
TEST_F(PagesRead, EveryElementToOperateIsNamedAndReachedByTab)
{
    const struct {
        const char *page;
        // A function rather than a finished widget, so a page is made only when its turn comes and
        // all of them use the same model.
        std::function<QWidget *(AppModel &)> make;
    } pages[] = {
        {"Home", [](AppModel &model) { return new HomeView(ModelParts::home(model)); }},
        {"Inbox",
         [](AppModel &model) {
             return new InboxView(
                 {.rows = ModelParts::rows(model), .items = model.items(), .sources = model.sources(), .changes = model.changes(), .shell = paneShell(model)});
         }},
        {"Plans", [](AppModel &model) { return new PlansView(ModelParts::plans(model)); }},
        {"Saves",
         [](AppModel &model) {
             // The page asks whether an app is installed through a callback that holds the model
             // by reference; the other parts are handed over directly.
             const SavesPage::Parts parts{.sources = model.sources(),
                                          .items = model.items(),
                                          .demo = model.demoState(),
                                          .actions = model.actions(),
                                          .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }};
             return new SavesView(ModelParts::rows(model), parts, model.changes(), model.demo());
         }},
        {"Stream",
         [](AppModel &model) {
             // Which stacks are open is kept in the model, not in the page: it reads them through
             // openStacks, writes them through setOpenStacks, and followStacks ties its refresh to
             // the model's change signal.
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
        {"Photos", [](AppModel &model) { return appList(model, Source::photos); }},
        {"Today", [](AppModel &model) { return new DayView(ModelParts::rows(model), dayParts(model), 0); }},
        {"Tomorrow", [](AppModel &model) { return new DayView(ModelParts::rows(model), dayParts(model), 1); }},
        {"Coming up", [](AppModel &model) { return new ComingUpView(ModelParts::rows(model), comingUpParts(model)); }},
        {"People", [](AppModel &model) { return new PeopleView(ModelParts::rows(model), model.items(), model.sources(), model.changes()); }},
        {"a person",
         [](AppModel &model) {
             return new PersonView(ModelParts::rows(model), model.items(), model.privacy(), model.changes(), QStringLiteral("contacts:demo-sam"));
         }},
        {"a project", [](AppModel &model) { return new ProjectView(ModelParts::project(model), QStringLiteral("project:demo-kitchen")); }},
        {"search",
         [](AppModel &model) { return new SearchResultsView(ModelParts::rows(model), model.items(), model.sources(), model.changes(), QStringLiteral("kitchen")); }},
        {"Notes", [](AppModel &model) { return appList(model, Source::notes); }},
        {"the sidebar", [](AppModel &model) { return new SidebarView(ModelParts::sidebar(model)); }},
    };
    for (const auto &shown : pages) {
        // Adds the page's name to a failure reported inside expectOperable, which is not told
        // which page it walks.
        SCOPED_TRACE(shown.page);
        // Destroyed at the end of the round, so one page is gone before the next is made.
        const std::unique_ptr<QWidget> page(shown.make(*model));
        page->resize(1100, 900);
        page->show();
        // A page that never appears ends the whole test, and those after it are not walked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // Lets work queued by showing the page run before its elements are looked at.
        spin();
        expectOperable(*page);
    }
}

// A screen reader lists a window's buttons also while they wait to be shown (under the pointer, while
// an answer streams, in a narrow window), so each that has a symbol or help to show is named from the
// start. A shown one is the page walks' to check.
TEST_F(PagesRead, EveryButtonWaitingToShowIsNamedAlready)
{
    // The whole window this time, so the toolbar and sidebar buttons are looked at again on every
    // pane along with the page's own.
    MainWindow window(*model, [] {});
    window.resize(1300, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Pane panes[] = {Pane{Pane::Kind::home},    Pane{Pane::Kind::today},  Pane{Pane::Kind::comingUp},
                          Pane{Pane::Kind::stream},  Pane{Pane::Kind::inbox},  Pane{Pane::Kind::saves},
                          Pane{Pane::Kind::people},  Pane::person(QStringLiteral("contacts:demo-sam")),
                          Pane::project(QStringLiteral("project:demo-kitchen")), Pane::app(Source::photos),
                          Pane{Pane::Kind::plans},   Pane{Pane::Kind::connections}, Pane{Pane::Kind::settings}};
    for (const Pane &pane : panes) {
        model->navigation().setSelection(pane);
        spin();
        QStringList unnamed;
        // The search goes through every level of the window and returns hidden buttons too, which
        // are the ones wanted here.
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            // Leaves out buttons that are shown now and those with neither symbol nor help. One of
            // the two is enough to be checked: a hidden button with an icon and no tooltip still
            // needs a name.
            if (button->isVisible() || (button->icon().isNull() && button->toolTip().isEmpty()))
                continue;
            // A toolbar item the page has switched off is named when it is switched on.
            if (auto *item = qobject_cast<QToolButton *>(button); item && item->defaultAction() && !item->defaultAction()->isVisible())
                continue;
            // Null when Qt has no accessible object for the button; such a button is passed over,
            // not counted as unnamed.
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(button);
            // A name made only of blanks counts as none, since a reader would have nothing to say.
            if (read && read->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(QString::fromLatin1(button->metaObject()->className()) + QLatin1Char(' ') + button->objectName());
        }
        // Compared as a list, so a failure prints the class and object name of every unnamed
        // button on the pane at once, and the remaining panes are still checked.
        EXPECT_EQ(unnamed, QStringList()) << "on " << window.findChild<PageArea *>()->page()->title().toStdString();
    }
}

} // namespace QUILLORY_UNITY_ID
