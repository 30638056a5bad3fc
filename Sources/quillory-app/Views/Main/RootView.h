#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class PageArea;
class QAction;
class SidebarView;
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
    RootView(AppModel &model, QMainWindow &window, UndoManager &undo);

    QSplitter *splitter() const { return split; }
    QLineEdit *searchField() const { return search; }
    QToolBar *toolbar() const { return bar; }
    QLabel *titleLabel() const { return title; }
    QLabel *subtitleLabel() const { return subtitle; }
    SidebarView *sidebarList() const { return sidebar; }
    PageArea *pageArea() const { return pages; }
    RefreshLine *refreshLine() const { return refresh; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSidebar(bool shown);
    // Shows the page's title, subtitle and toolbar items.
    void showPage();

    AppModel &model;
    QSplitter *split;
    SidebarView *sidebar;
    QWidget *detail;
    PageArea *pages;
    QLineEdit *search;
    QToolBar *bar;
    QLabel *title;
    QLabel *subtitle;
    QAction *pageItems = nullptr;
    QList<QPointer<QAction>> mounted;
    RefreshLine *refresh;
};
