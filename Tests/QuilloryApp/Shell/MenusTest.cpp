/*
 * Checks that the menu bar follows the model and that its items act on it. Each test builds a
 * model and its commands on a bare menu bar, changes the model or triggers an item, then reads the
 * other side. Model changes reach the items through a refill 60 ms later on the test clock, so a
 * test has to advance the clock and then spin the loop before it looks. Undo titles need only the
 * spin, and an opening menu needs neither.
 */
#include "Checks/CheckMenus.h"
#include "Model/AddLine.h"
#include "Model/HomeLayout.h"
#include "Model/Keys.h"
#include "Model/MenuSync.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "UndoManager.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/QuilloryCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace QUILLORY_UNITY_ID {

namespace {

class Menus : public ModelFixture::Test {
protected:
    // Has to run before a test touches model or commands, which are null until then. Whatever the
    // model reads at its start, such as seeded events, arguments or the environment, must be in
    // place before the call.
    void build(const QStringList &arguments = {})
    {
        model = make(arguments);
        spin();
        // Whatever the start changed is refilled before the test begins.
        pass(0.125);
        commands = new QuilloryCommands(MainWindow::menuParts(*model), &bar, undo, [this] { ++broughtForward; });
    }

    // Goes one level deep: it returns the actions directly inside each top-level menu, not the
    // top-level titles and not the contents of any submenu.
    QList<QAction *> allItems() const
    {
        QList<QAction *> found;
        for (QAction *top : bar.actions()) {
            if (top->menu())
                found += top->menu()->actions();
        }
        return found;
    }

    std::unique_ptr<AppModel> model;
    QMenuBar bar;
    UndoManager undo;
    QuilloryCommands *commands = nullptr;
    int broughtForward = 0;
};

TEST_F(Menus, EveryShortcutActionHasOneItemAndNoTwoItemsShareAKey)
{
    build();
    for (KeyAction action : KeyActionInfo::allCases()) {
        // Asserted rather than expected, because the next line dereferences the item.
        ASSERT_NE(commands->item(action), nullptr) << qPrintable(title(action));
        EXPECT_EQ(commands->item(action)->shortcut(), model->keys().shortcut(action));
    }
    EXPECT_EQ(commands->item(KeyAction::quickHide)->text(), QStringLiteral("Quick Hide"));
    EXPECT_EQ(commands->item(KeyAction::quickHide)->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_EQ(commands->item(KeyAction::home)->text(), QStringLiteral("Home"));
    EXPECT_EQ(commands->item(KeyAction::home)->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    QSet<QKeySequence> seen;
    for (QAction *item : allItems()) {
        // Items without a key all have the same empty sequence, so the second of them would count
        // as a duplicate.
        if (item->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(item->shortcut())) << qPrintable(item->text());
        seen.insert(item->shortcut());
    }
    QStringList menus;
    for (QAction *top : bar.actions())
        menus.append(top->text());
    EXPECT_EQ(menus, QStringList({"Quillory", "File", "Edit", "View", "Go"}));
}

TEST_F(Menus, AShortcutChangeReachesItsItemAtSixtyMillisecondsAndChangesFoldIntoOneRefill)
{
    build();
    QSignalSpy refills(&MenuSync::shared(), &MenuSync::refill);
    const KeyCombo shiftR{15, QStringLiteral("r"), KeyMods::command | KeyMods::shift};
    model->keys().set(KeyAction::refresh, shiftR);
    // At 50 ms the old key must still show; the 10 ms added below complete the 60 ms wait.
    clock.advance(0.05);
    spin();
    EXPECT_EQ(commands->item(KeyAction::refresh)->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    clock.advance(0.01);
    spin();
    EXPECT_EQ(commands->item(KeyAction::refresh)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    EXPECT_EQ(refills.size(), 1);

    // Three changes inside one wait: one refill, which shows the last of them.
    model->sidebar().setSidebarShown(false);
    clock.advance(0.02);
    model->home().setCustomizingHome(true);
    clock.advance(0.02);
    model->sidebar().setSidebarShown(true);
    // The changes come at 0, 20 and 40 ms and the check at 70 ms. The wait therefore counts from
    // the first change: if each change restarted it, the refill would be due at 100 ms and the
    // count would still be 1.
    clock.advance(0.03);
    spin();
    EXPECT_EQ(refills.size(), 2);
    EXPECT_EQ(commands->item(KeyAction::sidebar)->text(), QStringLiteral("Hide Sidebar"));
    EXPECT_EQ(commands->item(KeyAction::editHome)->text(), QStringLiteral("Done Arranging Home"));
    // Watching goes on after a refill.
    model->home().setCustomizingHome(false);
    clock.advance(0.06);
    spin();
    EXPECT_EQ(refills.size(), 3);
    EXPECT_EQ(commands->item(KeyAction::editHome)->text(), QStringLiteral("Arrange Home"));
}

TEST_F(Menus, WhileHiddenOnlyWhatMayStillActStaysEnabled)
{
    // Without seeded data Refresh is disabled from the start, as the next test shows, and finding
    // it disabled while hidden would prove nothing.
    seed({ModelFixture::event(QStringLiteral("a"), clock.now())});
    build();
    EXPECT_TRUE(commands->item(KeyAction::refresh)->isEnabled());
    model->setHidden(true);
    clock.advance(0.06);
    spin();
    for (KeyAction action : {KeyAction::add, KeyAction::newProject, KeyAction::find, KeyAction::refresh, KeyAction::home,
                             KeyAction::today, KeyAction::tomorrow, KeyAction::comingUp, KeyAction::stream,
                             KeyAction::people, KeyAction::saves, KeyAction::inbox, KeyAction::plans,
                             KeyAction::connections})
        EXPECT_FALSE(commands->item(action)->isEnabled()) << qPrintable(title(action));
    for (KeyAction action : {KeyAction::settings, KeyAction::quickHide, KeyAction::sidebar, KeyAction::editHome})
        EXPECT_TRUE(commands->item(action)->isEnabled()) << qPrintable(title(action));
    EXPECT_FALSE(commands->updatesItem()->isEnabled());
    model->setHidden(false);
    clock.advance(0.06);
    spin();
    EXPECT_TRUE(commands->item(KeyAction::today)->isEnabled());
}

TEST_F(Menus, RefreshNeedsAConnectedAppAndPagesBringTheWindowForwardOutsideDemo)
{
    build();
    EXPECT_FALSE(commands->item(KeyAction::refresh)->isEnabled());
    // Gives the Stream item a search to clear, so the empty search checked below is its doing.
    model->navigation().setSearch(QStringLiteral("tea"));
    commands->item(KeyAction::stream)->trigger();
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::stream});
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(broughtForward, 1);
    commands->item(KeyAction::quickHide)->trigger();
    // Still 1 from the Stream item: Quick Hide does not bring the window forward.
    EXPECT_EQ(broughtForward, 1);
    const int before = model->findRequest();
    commands->item(KeyAction::find)->trigger();
    EXPECT_EQ(model->findRequest(), before + 1);
    commands->item(KeyAction::newProject)->trigger();
    ASSERT_TRUE(model->projectBook().projectPrompt().has_value());
    // Neither a project to rename nor anything to add is set, so this is the prompt for a plain
    // new project.
    EXPECT_FALSE(model->projectBook().projectPrompt()->renaming.has_value());
    EXPECT_TRUE(model->projectBook().projectPrompt()->adding.isEmpty());
}

TEST_F(Menus, UndoAndRedoCarryTheWindowsActionNames)
{
    build();
    EXPECT_FALSE(commands->undoItem()->isEnabled());
    int value = 0;
    undo.registerUndo(this, [&value] { value = 0; });
    undo.setActionName(QStringLiteral("New Project"));
    // Moves the value off 0, so that finding 0 at the end can only come from the registered undo.
    value = 1;
    spin();
    EXPECT_TRUE(commands->undoItem()->isEnabled());
    EXPECT_EQ(commands->undoItem()->text(), QStringLiteral("Undo New Project"));
    commands->undoItem()->trigger();
    EXPECT_EQ(value, 0);
}

TEST_F(Menus, UndoAndRedoGoByNameAndAMenuAboutToOpenFillsInAtOnce)
{
    build();
    EXPECT_EQ(CheckMenus::find(&bar, QStringLiteral("undo:")), commands->undoItem());
    EXPECT_EQ(CheckMenus::find(&bar, QStringLiteral("redo:")), commands->redoItem());
    // Without the menu tracking's 60 ms, only the opening menu's own fill shows the change.
    model->sidebar().setSidebarShown(!model->sidebar().sidebarShown());
    spin();
    EXPECT_EQ(commands->item(KeyAction::sidebar)->text(), QStringLiteral("Hide Sidebar"));
    CheckMenus::update(commands->item(KeyAction::sidebar));
    EXPECT_EQ(commands->item(KeyAction::sidebar)->text(), QStringLiteral("Show Sidebar"));
}

TEST_F(Menus, AddOpensTheToolbarLineOffHomeAndFocusesTheLine)
{
    build({QStringLiteral("--demo")});
    QAction *add = commands->item(KeyAction::add);
    EXPECT_EQ(add->text(), QStringLiteral("Add or Ask…")) << "the local model answers";
    AddLine &line = model->bar();
    // The cases share one model and their order matters: Today leaves the line open, so the plain
    // Home case also shows that it does not stay open there. Home with a search behaves like any
    // other page.
    const struct {
        Pane pane;
        const char *search;
        bool open;
    } cases[] = {
        {Pane{Pane::Kind::today}, "", true},
        {Pane{Pane::Kind::home}, "", false},
        {Pane{Pane::Kind::home}, "tea", true},
    };
    for (const auto &c : cases) {
        model->navigation().setSelection(c.pane);
        // Set after the pane, so that a page change which clears the search cannot wipe the case's
        // text.
        model->navigation().setSearch(QString::fromUtf8(c.search));
        const int focus = line.focusRequest();
        add->trigger();
        EXPECT_EQ(line.open(), c.open) << c.search;
        // Focus is asked for exactly once per trigger, whether or not the toolbar line opens.
        EXPECT_EQ(line.focusRequest(), focus + 1);
    }
}

TEST_F(Menus, WithoutTheLanguageModelTheItemIsAddAlone)
{
    // Set only around the build and removed before the check, so later tests in the same process
    // do not inherit it even if the check fails.
    qputenv("QUILLORY_MODEL", "off");
    build({QStringLiteral("--demo")});
    qunsetenv("QUILLORY_MODEL");
    EXPECT_EQ(commands->item(KeyAction::add)->text(), QStringLiteral("Add…"));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
