#pragma once

#include "UndoManager.h"
#include "Views/Main/QuilloryCommands.h"

#include <QMainWindow>

#include <functional>

class AppModel;
class RootView;

// The one main window, "main": the root view with its toolbar and the menus. No geometry is
// restored; a closed window is made anew when it opens again.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char *id = "main";
    // The least the window holds: room for the sidebar, a page's narrowest column and the
    // 380-point detail pane beside it.
    static constexpr QSize least{900, 580};

    // bringForward opens "main" and activates the application (the menu commands use it).
    MainWindow(AppModel &model, std::function<void()> bringForward);

    // None in a run that shows only the tray panel's card.
    RootView *root() const { return rootView; }
    QuilloryCommands *commands() const { return menus; }
    // What the window's menus read and act on, from the model.
    static QuilloryCommands::Parts menuParts(AppModel &model);
    UndoManager &undoManager() { return undo; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    UndoManager undo;
    RootView *rootView;
    QuilloryCommands *menus;
};
