// The project page in a window-less run: Kitchen in the main window, the search field and its
// clear button, the suggestions worked out only when the project or the index changes, the item
// menus inside and outside the project, the toolbar, the flash line, the add sheet and drops.
#include "Views/Projects/ProjectView.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DropProvider.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/ProjectBook.h"
#include "Views/AddLine/QuickAdd.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PageDump.h"
#include "Views/Projects/AddToProjectSheet.h"
#include "Views/Projects/FlashLine.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowListModel.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace QUILLORY_UNITY_ID {

namespace {

// Holds the demo project that most of these tests open. The helpers read the page through its
// accessors and named children, so a test can drive the widgets and compare what the page reports.
class ProjectViewTest : public PageFixture::Test {
protected:
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        // value() throws when the demo data lacks this project, so a test fails here at once
        // instead of running on an empty one.
        kitchen = model->projectBook().project(QStringLiteral("project:demo-kitchen")).value();
    }

    // The ids and headings the page's list shows, in order.
    static QStringList shown(const ProjectView &page)
    {
        QStringList keys;
        for (const ListRow &row : page.list().rows()) {
            if (!row.key().isEmpty())
                keys.append(row.key());
        }
        return keys;
    }

    // Finds a toolbar action by its object name, which doesn't depend on the text shown; nullptr
    // when there is none by that name.
    static QAction *item(const ProjectView &page, const char *name)
    {
        for (QAction *action : page.toolbarActions()) {
            if (action->objectName() == QLatin1String(name))
                return action;
        }
        return nullptr;
    }

    // Serves the event loop until the page has drawn what the model now holds.
    void settle(ProjectView &page)
    {
        // Two turns are needed: the first delivers what the test has just caused, such as typed
        // text or a changed project, and the second serves the redraw asked for in between.
        spin();
        page.refresher().request();
        spin();
    }

    // Sends a hand-made enter event straight to the page, with no real drag under way. sendEvent
    // returns after the handlers have run, so the answer can be read at once.
    static bool drag(ProjectView &page, QMimeData &data)
    {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &enter);
        // A drop event starts out ignored in Qt, so true here means that a handler accepted it.
        return enter.isAccepted();
    }

    static bool drop(ProjectView &page, QMimeData &data)
    {
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &dropped);
        return dropped.isAccepted();
    }

    // A copy taken before the test changes anything. It doesn't follow the book, so tests use its
    // id to ask the book for the present state.
    Project kitchen;
};

// Checks the page twice: once reached by navigation inside the main window, and once alone at a
// fixed size, so the pictures and the accessibility dump hold nothing of the window around it.
TEST_F(ProjectViewTest, KitchenOpensInTheWindowWithItsListsAndDrawsInLightAndDark)
{
    MainWindow window(*model, [] {});
    window.show();
    const Driver driver(&window);
    model->navigation().setSelection(Pane::project(kitchen.id));
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Kitchen")));
    const auto *page = window.findChild<ProjectView *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->subtitle(), QStringLiteral("7 items from 5 apps"));
    EXPECT_TRUE(shown(*page).contains(QStringLiteral("heading:Up next")));
    ASSERT_NE(page->addLine(), nullptr);
    EXPECT_TRUE(page->addLine()->project() == kitchen);

    ProjectView alone(ModelParts::project(*model), kitchen.id);
    alone.resize(820, 900);
    settle(alone);
    EXPECT_EQ(Screenshot::shoot(alone, QStringLiteral("kitchen-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(alone), QStringLiteral("kitchen-page.a11y.json"));
}

TEST_F(ProjectViewTest, TheSearchNarrowsTheListsAndItsButtonClearsIt)
{
    ProjectView page(ModelParts::project(*model), kitchen.id);
    page.show();
    settle(page);
    const QStringList everything = shown(page);
    auto *clear = page.findChild<QToolButton *>(QStringLiteral("clearSearch"));
    ASSERT_NE(clear, nullptr);
    // isVisible() is false for a child of an unshown page as well, so this says something only
    // because the page was shown above.
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(page.searchField().placeholderText(), QStringLiteral("Search in Kitchen"));

    ASSERT_TRUE(Driver::type(&page.searchField(), QStringLiteral("zzz")));
    settle(page);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(shown(page), QStringList{QStringLiteral("noMatch")});
    // The subtitle counts the project and not the matches, so a search that finds nothing leaves
    // it at 7.
    EXPECT_EQ(page.subtitle(), QStringLiteral("7 items from 5 apps"));

    ASSERT_TRUE(Driver::click(clear));
    settle(page);
    EXPECT_TRUE(page.searchField().text().isEmpty());
    EXPECT_EQ(shown(page), everything);
}

// Compares positions before, during and after a scroll. The page is made only 420 high so that the
// lists overflow it and the bar has somewhere to go.
TEST_F(ProjectViewTest, TheAddLineAndTheSearchRowScrollWithThePageAndKeepWhatIsTyped)
{
    ProjectView page(ModelParts::project(*model), kitchen.id);
    page.resize(820, 420);
    page.show();
    settle(page);
    QWidget *add = page.addLine();
    auto *searchRow = page.findChild<QWidget *>(QStringLiteral("searchRow"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(searchRow, nullptr);
    // Measures in the page's coordinates, whichever widget is the parent; mapTo needs the page to
    // be an ancestor. A widget scrolled off the top gives a negative number.
    const auto top = [&page](const QWidget *widget) { return widget->mapTo(&page, QPoint()).y(); };
    const int addTop = top(add);
    const int searchTop = top(searchRow);
    EXPECT_EQ(addTop, 20);
    // The lists begin 22 below the search row, not under it.
    LongList &list = page.list();
    const int first = list.rowModel().find(QStringLiteral("heading:Up next"));
    ASSERT_GE(first, 0);
    // visualRect answers in viewport coordinates, hence the mapping. With the search row at 70 and
    // 30 high, the heading would have to start at 70 + 30 + 22 = 122.
    EXPECT_EQ(list.viewport()->mapTo(&page, list.visualRect(list.rowModel().index(first)).topLeft()).y(), searchTop + searchRow->height() + 22);

    ASSERT_TRUE(Driver::type(&page.searchField(), QStringLiteral("e")));
    settle(page);
    // A turn of the wheel over the lists scrolls the add line and the search row away with them.
    QScrollBar &bar = *list.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    const QPoint at(200, 300);
    // An angle of -120 is one notch towards the user, which scrolls down. The pixel delta is left
    // null, so the angle is what counts.
    QWheelEvent turn(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.viewport(), &turn);
    settle(page);
    const int scrolled = bar.value();
    ASSERT_GT(scrolled, 0);
    // Both move up by exactly the bar's value: after a scroll of 60 the add line, at 20 before,
    // stands at -40.
    EXPECT_EQ(top(add), addTop - scrolled);
    EXPECT_EQ(top(searchRow), searchTop - scrolled);
    EXPECT_EQ(page.searchField().text(), QStringLiteral("e"));
    EXPECT_TRUE(page.searchField().hasFocus());

    // Back at the top, they stand where they stood.
    bar.setValue(0);
    settle(page);
    EXPECT_EQ(top(add), addTop);
    EXPECT_EQ(top(searchRow), searchTop);
}

// suggestionRuns() counts how often the suggestions were worked out. The test notes the count once
// and compares against it: it has to stay put through a search and grow after a suggestion is
// added.
TEST_F(ProjectViewTest, SuggestionsAreWorkedOutFromTheEventLoopOnlyWhenTheirKeyChanges)
{
    const Project shed = model->projectBook().createProject(QStringLiteral("Shed"), {});
    Item rake = ItemFactory::item(Source::notes, QStringLiteral("rake"), QStringLiteral("Shed rake"));
    Item hose = ItemFactory::item(Source::reminders, QStringLiteral("hose"), QStringLiteral("Fix the hose"));
    // The title of the hose doesn't contain the project's name, but its list does, so the test
    // also covers a suggestion found through its container.
    hose.container = QStringLiteral("Shed jobs");
    model->index().upsert(rake);
    model->index().upsert(hose);
    model->bumpRevision();

    ProjectView page(ModelParts::project(*model), shed.id);
    page.resize(800, 900);
    page.show();
    settle(page);
    ASSERT_TRUE(ItemFactory::ids(page.maybe()).contains(rake.id));
    const int runs = page.suggestionRuns();
    EXPECT_GE(runs, 1);
    auto *block = page.list().findChild<QWidget *>(QStringLiteral("maybe"));
    ASSERT_NE(block, nullptr) << "an empty project still shows its suggestions";

    // A search hides the block; drawing again for it works nothing out.
    page.searchField().setText(QStringLiteral("rake"));
    settle(page);
    // The block is removed as a widget and not just hidden, so the pointer from above is stale
    // from here on and has to be looked up again.
    EXPECT_EQ(page.list().findChild<QWidget *>(QStringLiteral("maybe")), nullptr);
    page.searchField().clear();
    settle(page);
    EXPECT_EQ(page.suggestionRuns(), runs);

    // The rows of the block stand outside the project: their menus offer no removal.
    block = page.list().findChild<QWidget *>(QStringLiteral("maybe"));
    ASSERT_NE(block, nullptr);
    const auto *row = block->findChild<ItemList *>();
    ASSERT_NE(row, nullptr);
    for (const QJsonValue &entry : PageDump::menu(row->menu(0)))
        EXPECT_FALSE(entry.toString().startsWith(QStringLiteral("Remove from"))) << entry.toString().toStdString();

    // Adding the first suggestion works them out again, without it.
    const QString first = page.maybe().first().id;
    // findChild gives the first button of that name, which sits in the first suggestion's row; the
    // id was read beforehand because the click changes what stands first.
    ASSERT_TRUE(Driver::click(block->findChild<QPushButton *>(QStringLiteral("addSuggestion"))));
    settle(page);
    EXPECT_GT(page.suggestionRuns(), runs);
    EXPECT_FALSE(ItemFactory::ids(page.maybe()).contains(first));
    EXPECT_TRUE(model->projectBook().memberIDs(shed.id).contains(first));
    // Now a member, listed, with the project's own removal in its menu.
    const int at = page.list().rowModel().find(first);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(PageDump::menu(page.list().menu(at)).contains(QStringLiteral("Remove from Shed")));

    // Turning one down does the same: the reminder in "Shed jobs" is still offered until then.
    ASSERT_TRUE(ItemFactory::ids(page.maybe()).contains(hose.id));
    const QString next = page.maybe().first().id;
    block = page.list().findChild<QWidget *>(QStringLiteral("maybe"));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(Driver::click(block->findChild<QPushButton *>(QStringLiteral("notThis"))));
    settle(page);
    EXPECT_FALSE(ItemFactory::ids(page.maybe()).contains(next));
    EXPECT_FALSE(model->projectBook().memberIDs(shed.id).contains(next));
}

TEST_F(ProjectViewTest, TheToolbarOpensTabsWithAFlashSavesTabsAndOpensTheSheet)
{
    const Project empty = model->projectBook().createProject(QStringLiteral("Empty"), {});
    // Neither shown nor settled: the texts, the tips and the disabled state have to be right as
    // soon as the page is built.
    ProjectView blank(ModelParts::project(*model), empty.id);
    QAction *open = item(blank, "openTabs");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open tabs"));
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open the project's web pages in a new Safari window"));
    EXPECT_EQ(item(blank, "saveTabs")->toolTip(), QStringLiteral("Save every tab in Safari's front window to Empty"));
    EXPECT_EQ(item(blank, "addToProject")->toolTip(), QStringLiteral("Find something to add to Empty"));
    EXPECT_EQ(item(blank, "more")->toolTip(), QStringLiteral("More"));

    ProjectView page(ModelParts::project(*model), kitchen.id);
    page.show();
    settle(page);
    open = item(page, "openTabs");
    ASSERT_TRUE(open->isEnabled());
    // The count comes from the book, so the expected flash follows the demo data: 1 gives "1 tab",
    // 3 gives "3 tabs".
    const qsizetype tabs = model->projectBook().projectTabs(kitchen.id).size();
    open->trigger();
    ASSERT_TRUE(until([&] { return page.flash().text().has_value(); }));
    EXPECT_EQ(*page.flash().text(), QStringLiteral("Opened ") + QString::number(tabs) + (tabs == 1 ? QStringLiteral(" tab") : QStringLiteral(" tabs")) +
                                        QStringLiteral(" in a new Safari window"));
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("flashText"))->text(), *page.flash().text());
    // Lets exactly the flash's own duration go by, so a line that stays longer fails the next
    // check.
    pass(FlashLine::seconds);
    EXPECT_FALSE(page.flash().text());

    item(page, "saveTabs")->trigger();
    ASSERT_TRUE(until([&] { return model->projectBook().savedTabs().has_value(); }));
    EXPECT_EQ(model->projectBook().savedTabs()->project, kitchen.id);

    item(page, "addToProject")->trigger();
    ASSERT_NE(page.sheet(), nullptr);
    EXPECT_EQ(page.sheet()->windowModality(), Qt::WindowModal);
    page.sheet()->reject();
    // No event loop turn in between: the page has to let go of the sheet the moment it is
    // rejected, so that the next trigger can open a new one.
    EXPECT_EQ(page.sheet(), nullptr);
    item(page, "addToProject")->trigger();
    ASSERT_NE(page.sheet(), nullptr) << "a closed sheet makes way for the next";
    page.sheet()->reject();

    // The page's More menu: the project menu of the page.
    QMenu *more = item(page, "more")->menu();
    ASSERT_NE(more, nullptr);
    // Qt sends this just before a menu opens. Sending it by hand lets a menu that is filled on
    // demand fill itself without popping up.
    emit more->aboutToShow();
    ASSERT_FALSE(more->actions().isEmpty());
    EXPECT_EQ(more->actions().first()->text(), QStringLiteral("Rename\u2026"));
}

TEST_F(ProjectViewTest, ADragItTakesLightsThePageAndADropAddsToTheProject)
{
    ProjectView page(ModelParts::project(*model), kitchen.id);
    page.resize(800, 600);
    page.show();
    settle(page);

    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(drag(page, picture));
    EXPECT_FALSE(page.dropping());
    EXPECT_FALSE(drop(page, picture)) << "a drop of something else is refused";

    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.org/worktops"))});
    EXPECT_TRUE(drag(page, link));
    EXPECT_TRUE(page.dropping());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&page, &leave);
    EXPECT_FALSE(page.dropping());

    // Entered again because the leave ended the first drag.
    EXPECT_TRUE(drag(page, link));
    EXPECT_TRUE(drop(page, link));
    EXPECT_FALSE(page.dropping());
    // A link's id is its address behind "link:". It may join the project after the drop has
    // returned, hence the wait.
    ASSERT_TRUE(until([&] { return model->projectBook().memberIDs(kitchen.id).contains(QStringLiteral("link:https://example.org/worktops")); }));
    settle(page);
    // One more than the 7 before the drop, while the number of apps stays at 5.
    EXPECT_EQ(page.subtitle(), QStringLiteral("8 items from 5 apps"));
}

TEST_F(ProjectViewTest, AProjectThatGoesShowsThePlaceholderAndNoToolbar)
{
    const Project gone = model->projectBook().createProject(QStringLiteral("Gone"), {});
    // The page gets the id and not the project, so after the deletion it finds nothing under it
    // and falls back to the placeholder.
    ProjectView page(ModelParts::project(*model), gone.id);
    page.show();
    settle(page);
    EXPECT_EQ(page.title(), QStringLiteral("Gone"));
    model->projectBook().deleteProject(gone);
    settle(page);
    EXPECT_TRUE(page.title().isEmpty());
    for (QAction *action : page.toolbarActions())
        EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    const auto *label = page.findChild<QLabel *>(QStringLiteral("unavailableLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("No project here"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
