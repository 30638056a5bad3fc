/*
 * Builds the menu bar once and afterwards only refreshes the items in place. Most items are
 * registered under their key action, which lets a refill find them again to set shortcut, text and
 * enabled state; undo, redo and the update check are kept as separate pointers. Refills come from
 * the shared menu sync, the undo manager, the update control and a menu about to open. A triggered
 * item acts through the model parts it was given, after bringing the window forward where that is
 * asked for.
 */
#include "Views/Main/QuilloryCommands.h"

#include "Model/AddLine.h"
#include "Model/HomeLayout.h"
#include "Model/Keys.h"
#include "Model/MenuState.h"
#include "Model/MenuSync.h"
#include "Model/Navigation.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "UndoManager.h"
#include "Views/Hide/QuickHideController.h"
#include "Views/Parts/UpdateControl.h"

#include <QApplication>
#include <QMenuBar>

// The menu bar is the parent, so this object goes with it. The parameters parts and undo hide the
// members of the same name in the body, and parts has been moved from, so the body and its lambdas
// must write this->parts and this->undo to reach the members.
QuilloryCommands::QuilloryCommands(Parts parts, QMenuBar *bar, UndoManager &undo, std::function<void()> bringForward)
    : QObject(bar), parts(std::move(parts)), undoManager(&undo), bringForward(std::move(bringForward))
{
    QMenu *app = bar->addMenu(QStringLiteral("Quillory"));
    updates = app->addAction(QStringLiteral("Check for Updates…"));
    connect(updates, &QAction::triggered, this, [] {
        // Looked up at the click and asked again, since the item's enabled state dates from the
        // last refill.
        if (UpdateControl *control = UpdateControl::current(); control && control->canCheck())
            control->check();
    });
    if (UpdateControl *control = UpdateControl::current())
        connect(control, &UpdateControl::started, this, &QuilloryCommands::fill);
    app->addSeparator();
    add(app, QStringLiteral("Settings…"), KeyAction::settings, [this] { show(Pane{Pane::Kind::settings}); }, true);
    app->addSeparator();
    add(app, QStringLiteral("Quick Hide"), KeyAction::quickHide, [] { QuickHide::shared().toggle(); }, false);
    app->addSeparator();
    QAction *quit = app->addAction(QStringLiteral("Quit Quillory"));
    // This item is not registered under a key action, so a refill leaves its shortcut as set here.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Add…"), KeyAction::add, [this] {
        // Home carries its own line; elsewhere the toolbar line opens its drop-down.
        AddLine &line = this->parts.bar;
        line.setOpen(!this->parts.onHome());
        // Raising the number makes each request differ from the last, 3 becoming 4, so asking
        // again while the line is already open still changes the value.
        line.setFocusRequest(line.focusRequest() + 1);
    }, true);
    add(file, QStringLiteral("New Project…"), KeyAction::newProject,
        [this] { this->parts.projects.setProjectPrompt(ProjectPrompt{}); }, true);

    QMenu *edit = bar->addMenu(QStringLiteral("Edit"));
    this->undo = edit->addAction(QStringLiteral("Undo"));
    this->undo->setObjectName(QStringLiteral("undo:"));
    this->undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(this->undo, &QAction::triggered, this, [this] {
        if (undoManager)
            undoManager->undo();
    });
    redo = edit->addAction(QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("redo:"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(redo, &QAction::triggered, this, [this] {
        if (undoManager)
            undoManager->redo();
    });
    // Here undo is the manager passed in, not the menu item.
    connect(&undo, &UndoManager::changed, this, &QuilloryCommands::fill);
    edit->addSeparator();
    add(edit, QStringLiteral("Search Everything"), KeyAction::find, [this] { this->parts.requestFind(); }, true);

    QMenu *view = bar->addMenu(QStringLiteral("View"));
    add(view, QStringLiteral("Hide Sidebar"), KeyAction::sidebar, [this] { this->parts.sidebar.setSidebarShown(!this->parts.sidebar.sidebarShown()); }, false);
    view->addSeparator();
    add(view, QStringLiteral("Refresh"), KeyAction::refresh, [this] { this->parts.refreshAll(); }, false);
    add(view, QStringLiteral("Arrange Home"), KeyAction::editHome, [this] {
        // Home is selected and any search cleared before the switch, so arranging starts with Home
        // chosen. Triggering the item again turns arranging off by the same path.
        show(Pane{Pane::Kind::home});
        this->parts.home.setCustomizingHome(!this->parts.home.customizingHome());
    }, true);

    QMenu *go = bar->addMenu(QStringLiteral("Go"));
    add(go, QStringLiteral("Back"), KeyAction::back, [this] { this->parts.navigation.goBack(); }, false);
    add(go, QStringLiteral("Forward"), KeyAction::forward, [this] { this->parts.navigation.goForward(); }, false);
    go->addSeparator();
    const QList<std::tuple<QString, KeyAction, Pane::Kind>> pages{
        {QStringLiteral("Home"), KeyAction::home, Pane::Kind::home},
        {QStringLiteral("Today"), KeyAction::today, Pane::Kind::today},
        {QStringLiteral("Tomorrow"), KeyAction::tomorrow, Pane::Kind::tomorrow},
        {QStringLiteral("Coming Up"), KeyAction::comingUp, Pane::Kind::comingUp},
        {QStringLiteral("Stream"), KeyAction::stream, Pane::Kind::stream},
        {QStringLiteral("People"), KeyAction::people, Pane::Kind::people},
        {QStringLiteral("Saves"), KeyAction::saves, Pane::Kind::saves},
        {QStringLiteral("Inbox"), KeyAction::inbox, Pane::Kind::inbox},
        {QStringLiteral("Plans"), KeyAction::plans, Pane::Kind::plans},
    };
    for (const auto &[title, key, kind] : pages) {
        const Pane::Kind page = kind; // a lambda cannot capture a structured binding under clang 14
        add(go, title, key, [this, page] { show(Pane{page}); }, true);
    }
    go->addSeparator();
    add(go, QStringLiteral("Connections"), KeyAction::connections, [this] { show(Pane{Pane::Kind::connections}); }, true);

    // Shortcuts work with the menus closed, so refilling only when a menu opens would leave their
    // enabled state behind the model.
    connect(&MenuSync::shared(), &MenuSync::refill, this, &QuilloryCommands::fill);
    // A menu about to open shows the state of this moment, whatever refill is still pending.
    for (QAction *top : bar->actions())
        connect(top->menu(), &QMenu::aboutToShow, this, &QuilloryCommands::fill);
    // Has to come after the last add: the refill looks up fixed key actions and uses the pointers
    // unchecked, so a key not yet registered would give a null item.
    fill();
}

// Makes an item and, if it has a key, registers it for the refill; an item without one gets no
// shortcut and is not touched there. A key may be used once only, as a second insert would replace
// the first item. With forward set, triggering brings the window up before the action runs.
QAction *QuilloryCommands::add(QMenu *menu, const QString &title, std::optional<KeyAction> key, std::function<void()> act,
                               bool forward)
{
    QAction *action = menu->addAction(title);
    if (key)
        items.insert(*key, action);
    connect(action, &QAction::triggered, this, [this, act = std::move(act), forward] {
        // The demo leaves the window where the check put it.
        if (forward && !parts.demo && bringForward)
            bringForward();
        act();
    });
    return action;
}

// Both steps are needed: a search still set takes precedence over the selected pane, so the chosen
// page would stay behind the results.
void QuilloryCommands::show(const Pane &pane)
{
    parts.navigation.setSelection(pane);
    parts.navigation.setSearch(QString());
}

void QuilloryCommands::fill()
{
    // One snapshot serves the whole refill, so the items that depend on it agree with each other.
    const MenuState state = parts.state();
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        it.value()->setShortcut(parts.keys.shortcut(it.key()));
    const QList<KeyAction> offWhileHidden{KeyAction::add,    KeyAction::newProject, KeyAction::find,   KeyAction::home,
                                          KeyAction::today,  KeyAction::tomorrow,   KeyAction::comingUp, KeyAction::stream,
                                          KeyAction::people, KeyAction::saves,      KeyAction::inbox,  KeyAction::plans,
                                          KeyAction::connections};
    // Disabling an item also stops its shortcut, so these actions cannot be reached from the
    // keyboard while hidden. Settings, Quick Hide and the sidebar item are not in the list and
    // stay available.
    for (KeyAction action : offWhileHidden)
        items.value(action)->setEnabled(!state.hidden);
    items.value(KeyAction::add)->setText(state.ask ? QStringLiteral("Add or Ask…") : QStringLiteral("Add…"));
    items.value(KeyAction::refresh)->setEnabled(!state.hidden && state.hasApps);
    items.value(KeyAction::sidebar)->setText(state.sidebar ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));
    items.value(KeyAction::editHome)->setText(state.arranging ? QStringLiteral("Done Arranging Home") : QStringLiteral("Arrange Home"));
    items.value(KeyAction::back)->setEnabled(state.back);
    items.value(KeyAction::forward)->setEnabled(state.forward);
    updates->setEnabled(UpdateControl::current() && UpdateControl::current()->canCheck());

    // Both are false once the undo manager is gone, which keeps the name lookups below from using
    // a null pointer.
    const bool canUndo = undoManager && undoManager->canUndo();
    const bool canRedo = undoManager && undoManager->canRedo();
    undo->setEnabled(canUndo);
    redo->setEnabled(canRedo);
    const QString undoName = canUndo ? undoManager->undoActionName() : QString();
    const QString redoName = canRedo ? undoManager->redoActionName() : QString();
    // An action named "Move" gives "Undo Move"; without a name the bare word stands.
    undo->setText(undoName.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + undoName);
    redo->setText(redoName.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + redoName);
}

#include "moc_QuilloryCommands.cpp"
