// What the checks read of the menus: paths, shortcuts, clashes, and items found by name.
#include "Checks/CheckMenus.h"
#include "Checks/CheckRun.h"
#include "Checks/CheckStyle.h"
#include "Fixtures/QtPrinters.h"
#include "Model/CheckOutput.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The title is decoded as UTF-8 because some titles hold characters such as the ellipsis. Without
// a shortcut argument the action gets an empty key sequence, which counts as no key.
QAction *menuItem(QMenu *menu, const char *title, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(QString::fromUtf8(title));
    action->setShortcut(shortcut);
    return action;
}

// File: Open ⌘O, a separator, Jump ⌘J, Recent ▸ Clear; Go: Back ⌘[ (off), Jump ⌘J;
// Help: Guide ⌘J and Search ⌘?.
struct MenuFixture {
    // The tree is built to hold one of each awkward case: a key on three items, an object name on
    // two, a separator, a nested menu, a disabled item and both uses of the ampersand. The tests
    // below depend on this exact order.
    MenuFixture()
    {
        QMenu *file = bar.addMenu(QStringLiteral("&File"));
        // A single ampersand marks the mnemonic and must vanish from paths, giving "Open…". The
        // doubled one in "Clear && Close" stands for a real ampersand and must come out as "Clear
        // & Close".
        menuItem(file, "&Open…", QKeySequence(Qt::CTRL | Qt::Key_O));
        file->addSeparator();
        menuItem(file, "Jump", QKeySequence(Qt::CTRL | Qt::Key_J))->setObjectName(QStringLiteral("jump:"));
        QMenu *recent = file->addMenu(QStringLiteral("Recent"));
        menuItem(recent, "Clear && Close")->setObjectName(QStringLiteral("clear:"));
        QMenu *go = bar.addMenu(QStringLiteral("Go"));
        // Disabled, yet it still has to be listed, with "(off)" after its path.
        menuItem(go, "Back", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft))->setEnabled(false);
        menuItem(go, "Jump", QKeySequence(Qt::CTRL | Qt::Key_J))->setObjectName(QStringLiteral("jump:"));
        QMenu *help = bar.addMenu(QStringLiteral("Help"));
        menuItem(help, "Guide", QKeySequence(Qt::CTRL | Qt::Key_J));
        menuItem(help, "Search", QKeySequence(Qt::CTRL | Qt::Key_Question));
    }

    // The bar owns the menus made through addMenu, and they own their actions, so everything goes
    // away with the fixture.
    QMenuBar bar;
};

TEST(CheckMenusTest, WalkGoesDownEachSubmenuBeforeTheNextItem)
{
    // A submenu gives an entry of its own before its children, so "File ▸ Recent" precedes "File ▸
    // Recent ▸ Clear & Close". The separator in File gives no entry.
    MenuFixture menus;
    QStringList paths;
    for (const CheckMenus::Item &item : CheckMenus::walk(&menus.bar))
        paths.append(item.path);
    EXPECT_EQ(paths, QStringList({"File", "File ▸ Open…", "File ▸ Jump", "File ▸ Recent", "File ▸ Recent ▸ Clear & Close",
                                  "Go", "Go ▸ Back", "Go ▸ Jump", "Help", "Help ▸ Guide", "Help ▸ Search"}));
}

TEST(CheckMenusTest, ListPrintsEveryKeyedItemAndOneFailurePerSharedKey)
{
    MenuFixture menus;
    QStringList lines;
    CheckOutput::setSink([&](const QByteArray &line) { lines.append(QString::fromUtf8(line).chopped(1)); });
    CheckRun run(*CheckStyle::named(QStringLiteral("keysCheck")));
    // Three items carry ⌘J, but the expected clash names only File and Go, and neither Help item
    // is printed: the Help menu stays out of both the list and the comparison. "Clear & Close" is
    // missing because it has no key.
    CheckMenus::list(run, CheckMenus::items(&menus.bar));
    // The sink refers to the local list of lines, so it is cleared before that list goes out of
    // scope.
    CheckOutput::setSink({});
    EXPECT_EQ(lines, QStringList({"MENU ⌘O\tFile ▸ Open…", "MENU ⌘J\tFile ▸ Jump", "MENU ⌘[\tGo ▸ Back (off)",
                                  "MENU ⌘J\tGo ▸ Jump", "FAIL Keys used once: ⌘J is on File ▸ Jump and Go ▸ Jump"}));
    // Two items sharing one key count as a single failure, not one for each item.
    EXPECT_EQ(run.failures(), 1);
}

TEST(CheckMenusTest, AKeyIsItsLowerCaseCharacterOrItsNameWithTheModifiersInMenuOrder)
{
    struct Case {
        QKeySequence shortcut;
        const char *key;
        KeyMods mods;
        const char *label;
    };
    // Qt::CTRL is expected as command and Qt::META as control, the way Qt maps them on macOS. The
    // label puts modifiers in the order ⌃⌥⇧⌘ however they were combined: ALT, META, SHIFT, CTRL
    // with E gives "⌃⌥⇧⌘E". Key and label can differ: Backspace has the key "delete" and the label
    // "⌘Delete", Escape the key "escape" and the label "⌘Esc".
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_2), "2", KeyMods::command, "⌘2"},
        {QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S), "s", KeyMods::control | KeyMods::command, "⌃⌘S"},
        {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R), "r", KeyMods::shift | KeyMods::command, "⇧⌘R"},
        {QKeySequence(Qt::ALT | Qt::META | Qt::SHIFT | Qt::CTRL | Qt::Key_E), "e",
         KeyMods::control | KeyMods::option | KeyMods::shift | KeyMods::command, "⌃⌥⇧⌘E"},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), ",", KeyMods::command, "⌘,"},
        {QKeySequence(Qt::CTRL | Qt::Key_Question), "?", KeyMods::command, "⌘?"},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), "return", KeyMods::command, "⌘Return"},
        {QKeySequence(Qt::CTRL | Qt::Key_Space), "space", KeyMods::command, "⌘Space"},
        {QKeySequence(Qt::CTRL | Qt::Key_Escape), "escape", KeyMods::command, "⌘Esc"},
        {QKeySequence(Qt::CTRL | Qt::Key_Backspace), "delete", KeyMods::command, "⌘Delete"},
        {QKeySequence(Qt::CTRL | Qt::Key_Left), "left", KeyMods::command, "⌘LEFT"},
    };
    for (const Case &c : cases) {
        const auto key = CheckMenus::MenuKey::of(c.shortcut);
        // Ends the test when no key came back, since the next lines read through the optional.
        ASSERT_TRUE(key) << qPrintable(c.shortcut.toString());
        EXPECT_EQ(*key, (CheckMenus::MenuKey{QString::fromUtf8(c.key), c.mods})) << qPrintable(c.shortcut.toString());
        EXPECT_EQ(key->label(), QString::fromUtf8(c.label));
    }
    // An empty sequence has no key at all, rather than a key with an empty name.
    EXPECT_FALSE(CheckMenus::MenuKey::of(QKeySequence()));
}

TEST(CheckMenusTest, FindTakesTheFirstNamedItemDepthFirstAndTheTitleFollowsTheMenusUpdate)
{
    MenuFixture menus;
    // This item sits inside Recent, so finding it shows that the search goes into nested menus.
    QAction *clear = CheckMenus::find(&menus.bar, QStringLiteral("clear:"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(CheckMenus::title(clear), QStringLiteral("Clear & Close"));
    // The submenu of File comes before Go.
    QAction *jump = CheckMenus::find(&menus.bar, QStringLiteral("jump:"));
    ASSERT_NE(jump, nullptr);
    // Two actions are named "jump:". The menu that holds the found one tells them apart, and it
    // has to be File, the first menu of the bar.
    EXPECT_EQ(jump->associatedObjects().first(), menus.bar.actions().first()->menu());
    EXPECT_EQ(CheckMenus::find(&menus.bar, QStringLiteral("undo:")), nullptr);
    EXPECT_EQ(CheckMenus::find(nullptr, QStringLiteral("jump:")), nullptr);

    int updates = 0;
    // Stands in for a menu that renames its items just before it opens. titleAfterUpdate has to
    // emit this signal and only then read the text; otherwise it would return the old "Jump". The
    // new text has an ampersand to show that the mnemonic is removed here too.
    QObject::connect(menus.bar.actions().first()->menu(), &QMenu::aboutToShow, [&] {
        ++updates;
        jump->setText(QStringLiteral("Jump to &Today"));
    });
    EXPECT_EQ(CheckMenus::titleAfterUpdate(&menus.bar, QStringLiteral("jump:")), QStringLiteral("Jump to Today"));
    // The menu is updated once for one question, not once for each item.
    EXPECT_EQ(updates, 1);
    // A name that is not found gives no value, which a caller can tell from an empty title.
    EXPECT_EQ(CheckMenus::titleAfterUpdate(&menus.bar, QStringLiteral("undo:")), std::nullopt);
}

TEST(CheckMenusTest, OnlyAMainWindowsOwnMenuBarCounts)
{
    QMainWindow withMenus;
    // QMainWindow::menuBar creates a bar when there is none, so this call is what gives the first
    // window its menus.
    QMenuBar *bar = withMenus.menuBar();
    EXPECT_EQ(CheckMenus::bar(&withMenus), bar);
    QMainWindow without;
    EXPECT_EQ(CheckMenus::bar(&without), nullptr);
    // Asking about a window without menus must not create a bar as a side effect, which a plain
    // call to menuBar would do. menuWidget reads the state without creating anything.
    EXPECT_EQ(without.menuWidget(), nullptr);
    QWidget plain;
    EXPECT_EQ(CheckMenus::bar(&plain), nullptr);
    EXPECT_EQ(CheckMenus::bar(nullptr), nullptr);
}

} // namespace

} // namespace QUILLORY_UNITY_ID
