#pragma once

#include <QWidget>

class AppModel;
class QLabel;
class QLineEdit;
class QMainWindow;
class QSplitter;
class QToolBar;
class RefreshLine;
class UndoManager;

// The content of the main window: the sidebar column and the page area side by side, and the
// window's toolbar with the page's title, back and forward, the zone and quick-hide buttons
// and the search field.
class RootView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarMinimum = 210;
    static constexpr int sidebarIdeal = 236;
    static constexpr int sidebarMaximum = 300;

    RootView(AppModel &model, QMainWindow &window, UndoManager &undo);

    QSplitter *splitter() const { return split; }
    QLineEdit *searchField() const { return search; }
    QToolBar *toolbar() const { return bar; }
    QLabel *titleLabel() const { return title; }
    RefreshLine *refreshLine() const { return refresh; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSidebar(bool shown);
    void updateTitle();

    AppModel &model;
    QSplitter *split;
    QWidget *sidebar;
    QWidget *detail;
    QLineEdit *search;
    QToolBar *bar;
    QLabel *title;
    RefreshLine *refresh;
};
