#pragma once

#include "UndoManager.h"

#include <QMainWindow>

#include <functional>

class AppModel;
class QuilloryCommands;
class RootView;

// The one main window, "main": the root view with its toolbar and the menus. No geometry is
// restored; a closed window is made anew when it opens again.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char *id = "main";

    // bringForward opens "main" and activates the application (the menu commands use it).
    MainWindow(AppModel &model, std::function<void()> bringForward);

    // None in a run that shows only the tray panel's card.
    RootView *root() const { return rootView; }
    QuilloryCommands *commands() const { return menus; }
    UndoManager &undoManager() { return undo; }

protected:
    void changeEvent(QEvent *event) override;

private:
    UndoManager undo;
    RootView *rootView;
    QuilloryCommands *menus;
};
