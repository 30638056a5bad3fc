#pragma once

#include "Views/Parts/Page.h"
#include "Views/Projects/ProjectMembers.h"
#include "Views/Projects/ProjectPage.h"
#include "Views/Parts/MenuEntry.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowParts.h"

#include <QPointer>

class AddToProjectSheet;
class FlashLine;
class ItemQueries;
class LongList;
class PageRefresh;
class ProjectBook;
class QAction;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QuickAdd;
class TaskQueue;
class Unavailable;

// The page of one project: one long list led by the add line, the search row and the flash line,
// which scroll with it, then the empty panel or the no-match line, Up next, a section per app and
// the suggestions; or "No project here". It takes drops of items, addresses and text anywhere
// on it. Drawn again once per turn of the event loop when the index, the private marks, the
// projects or the day change, and at each keystroke in the search field, which reads the members
// only when the index's revision or the private marks changed since; the suggestions are worked
// out again, from the event loop, only when the project's id, name or the index's revision
// changed.
class ProjectView final : public Page {
    Q_OBJECT

public:
    // What the page reads and acts through: its rows, the project's page, the item queries, the
    // tasks its tab buttons start, the project's menu, and the maker of its own add line.
    struct Parts {
        RowParts rows;
        ProjectPage::Parts page;
        ItemQueries &items;
        TaskQueue &tasks;
        std::function<QList<MenuEntry>(const Project &project)> menu;
        std::function<QuickAdd *(const Project &project)> addLine;
    };

    ProjectView(const Parts &parts, const QString &id, QWidget *parent = nullptr);
    ~ProjectView() override;

    QString title() const override { return pageTitle; }
    QString subtitle() const override { return pageSubtitle; }
    // Open tabs, Save Safari's tabs, Add and More, while the project shows.
    QList<QAction *> toolbarActions() const override;

    const QString &id() const { return view.id(); }
    LongList &list() const { return *rows; }
    QLineEdit &searchField() const { return *search; }
    FlashLine &flash() const { return *flashLine; }
    PageRefresh &refresher() const { return *refresh; }
    // The add line, while the project shows.
    QuickAdd *addLine() const;
    // The add-to-project sheet while it is open.
    AddToProjectSheet *sheet() const;
    // Whether a drag the page takes is over it.
    bool dropping() const;
    // The suggestions last worked out, and how many times they were.
    const QList<Item> &maybe() const { return suggested; }
    int suggestionRuns() const { return suggestionCount; }

    void openTabs();
    void saveTabs();
    void openSheet();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void setTitles(const QString &title, const QString &subtitle);
    void setToolbar(const ProjectPage::Shown *page);
    void suggest(const Project &project);
    QList<ListRow> body(const ProjectPage::Shown &page);
    ListRow suggestions();
    void setDropping(bool on);

    const Parts parts;
    QPointer<ProjectBook> book;
    const ProjectPage view;
    ProjectMembers members;
    QString pageTitle;
    QString pageSubtitle;
    QStackedWidget *stack;
    Unavailable *placeholder;
    QWidget *content;
    QVBoxLayout *head;
    // The search row's panel.
    QWidget *searchRow;
    QLineEdit *search;
    QToolButton *clear;
    QWidget *flashRow;
    QLabel *flashText;
    LongList *rows;
    QWidget *highlight;
    FlashLine *flashLine;
    PageRefresh *refresh;
    QAction *openTabsItem;
    QAction *saveTabsItem;
    QAction *addItem;
    QAction *moreItem;
    QPointer<QuickAdd> quickAdd;
    // The name the add line was made for: a rename makes it anew.
    QString addLineName;
    QPointer<AddToProjectSheet> adding;
    // The shown project, for the toolbar's actions and drops.
    std::optional<Project> shownProject;
    // What the last drawing showed, which suggestions worked out after it are added to.
    std::optional<ProjectPage::Shown> drawn;
    QList<Item> suggested;
    QStringList suggestedLines;
    QString suggestedKey;
    int suggestionCount = 0;
};
