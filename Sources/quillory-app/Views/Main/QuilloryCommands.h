#pragma once

#include "Model/KeyAction.h"
#include "Model/Pane.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class AddLine;
class HomeLayout;
class Keys;
class Navigation;
class ProjectBook;
class SideLayouts;
class QAction;
class QMenu;
class QMenuBar;
class UndoManager;
struct MenuState;

// The application's menus: a first "Quillory" menu, then File, Edit, View and Go. Titles,
// shortcuts and enabled states follow a MenuState of the model, taken anew at every refill.
class QuilloryCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        AddLine &bar;
        ProjectBook &projects;
        SideLayouts &sidebar;
        HomeLayout &home;
        Navigation &navigation;
        Keys &keys;
        bool demo;
        // Whether the window shows Home.
        std::function<bool()> onHome;
        // Puts the cursor in the window's search field.
        std::function<void()> requestFind;
        // Reads every connected source again.
        std::function<void()> refreshAll;
        // The menus' state now.
        std::function<MenuState()> state;
    };

    // bringForward opens "main" and activates the application.
    QuilloryCommands(Parts parts, QMenuBar *bar, UndoManager &undo, std::function<void()> bringForward);

    // The item of an action that carries a shortcut.
    QAction *item(KeyAction action) const { return items.value(action); }
    QAction *undoItem() const { return undo; }
    QAction *redoItem() const { return redo; }
    QAction *updatesItem() const { return updates; }

    // Takes a fresh MenuState and refills every item.
    void fill();

private:
    QAction *add(QMenu *menu, const QString &title, std::optional<KeyAction> key, std::function<void()> act, bool forward);
    void show(const Pane &pane);

    Parts parts;
    QPointer<UndoManager> undoManager;
    std::function<void()> bringForward;
    QHash<KeyAction, QAction *> items;
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *updates = nullptr;
};
