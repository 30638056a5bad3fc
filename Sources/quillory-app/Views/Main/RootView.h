#pragma once

#include "Clock.h"
#include "Model/Pane.h"

#include <QPointer>
#include <QWidget>

#include <optional>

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

    // How long typing in the search field pauses before it searches, in seconds: a burst of keys
    // reads the index once. Return, an emptied field and a search set by the program act at once.
    static constexpr double typingPause = 0.25;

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
    // Typing: searches once the typist pauses.
    void searchAfterPause();
    // Hands the field's text to the model now, and drops a search waiting for its pause.
    void searchNow();
    // The model's search changed, or its page did: the field shows the model's search, unless
    // only the typing waiting for its pause holds something newer for the same page.
    void followSearch();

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
    std::optional<Clock::TimerId> pendingSearch;
    // The page the typing waiting for its pause was typed on.
    std::optional<Pane> typedOn;
    // The search the field last handed over or was given.
    QString searched;
};
