/*
 * Assembles the window's content and keeps it in step with the model. A splitter holds the sidebar
 * and the page column, and a toolbar carries the title, the page's own items and the search field.
 * Typed text goes to the navigation after a pause, and navigation changes come back to the field,
 * so the search code tells its own text from a change made elsewhere. The sidebar's width and its
 * shown flag follow each other in the same two-way manner.
 */
#include "Views/Main/RootView.h"

#include "Model/AppModel.h"
#include "Model/Blanks.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"
#include "Symbols.h"
#include "UndoManager.h"
#include "Views/AddLine/AddDrop.h"
#include "Views/AddLine/DropCloser.h"
#include "Views/AddLine/ToolbarAdd.h"
#include "Views/Days/BlockedLine.h"
#include "Views/Main/ModelParts.h"
#include "Views/Main/BackForward.h"
#include "Views/Main/HideButton.h"
#include "Views/Main/PageArea.h"
#include "Views/Main/PageTable.h"
#include "Views/Main/RefreshLine.h"
#include "Views/Main/SideButtons.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/Placeholder.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Parts/ZoneButton.h"
#include "Views/Projects/ProjectPrompts.h"
#include "Views/Rows/ProblemBar.h"
#include "Views/Sidebar/FolderPrompts.h"
#include "Views/Sidebar/SidebarView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// The sidebar and the detail widget take the splitter as parent, and the page area takes the
// detail widget. Members are initialised in the order of their declaration, so split must be
// declared before those two, and detail before pages.
RootView::RootView(AppModel &model, QMainWindow &window, UndoManager &undo)
    : QWidget(&window), model(model), split(new QSplitter(Qt::Horizontal, this)), sidebar(new SidebarView(ModelParts::sidebar(model), split)),
      detail(new QWidget(split)),
      pages(new PageArea({.changes = model.changes(),
                          .navigation = model.navigation(),
                          .make = [&model](const Place &place) { return PageTable::make(model, place); }},
                         detail)),
      search(new QLineEdit), bar(new QToolBar(&window)),
      title(new QLabel), subtitle(new QLabel), refresh(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    sidebar->setObjectName(QStringLiteral("sidebar"));
    // The page area: the page, and at its foot the problem bar.
    detail->setObjectName(QStringLiteral("detail"));
    auto *column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pages, 1);
    column->addWidget(new ProblemBar({.problem = [&model] { return model.problem(); },
                                       .dismiss = [&model] { model.setProblem(std::nullopt); },
                                       .follow = [&model](QObject *context, const std::function<void()> &changed) {
                                           PageRefresh::forward(model, &AppModel::problemChanged, context, changed);
                                       }},
                                      detail),
                       0, Qt::AlignHCenter);
    column->addWidget(new BlockedLine(model.timeBlocks(), model.time(), detail));
    // Not added to the column: it floats over the page, and is placed by its own update and by
    // resizeEvent.
    refresh = new RefreshLine(model.sources(), detail);
    new AddDrop(ModelParts::sharedLine(model), [&model] { return model.onHome(); }, detail);

    split->addWidget(sidebar);
    split->addWidget(detail);
    // The sidebar may be dragged down to width 0, which is how a hidden sidebar is expressed here;
    // the page may not.
    split->setCollapsible(0, true);
    split->setCollapsible(1, false);
    split->setStretchFactor(1, 1);
    split->setSizes({SidebarView::ideal, 1200 - SidebarView::ideal});
    // A drag sets the flag, and the flag's change calls showSidebar, which finds the width already
    // in agreement and does nothing, so the round ends there.
    connect(split, &QSplitter::splitterMoved, this, [this] { this->model.sidebar().setSidebarShown(split->sizes().value(0) > 0); });
    PageRefresh::forward(model.sidebar(), &SideLayouts::sidebarShownChanged, this, [this] { showSidebar(this->model.sidebar().sidebarShown()); });
    showSidebar(model.sidebar().sidebarShown());

    // Title bars here hold one line, so the page's title stands at the toolbar's leading edge.
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    QFont heading = title->font();
    heading.setBold(true);
    title->setFont(heading);
    title->setObjectName(QStringLiteral("pageTitle"));
    // Titles carry names from other apps, agents and the search field: never markup.
    title->setTextFormat(Qt::PlainText);
    QFont small = subtitle->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    subtitle->setFont(small);
    subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    auto *titles = new QWidget(bar);
    auto *lines = new QVBoxLayout(titles);
    lines->setContentsMargins(8, 0, 8, 0);
    lines->setSpacing(0);
    lines->addWidget(title);
    lines->addWidget(subtitle);
    bar->addWidget(titles);
    bar->addWidget(new BackForward(model.navigation(), model.projectBook(), bar));
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // The page's own items stand before the window's.
    pageItems = bar->addSeparator();
    // The separator is never seen: it marks the spot before which showPage inserts the page's
    // items.
    pageItems->setVisible(false);
    bar->addWidget(new ZoneButton(model.time(), model.changes(), bar));
    bar->addWidget(new HideButton(model.keys(), model.changes(), bar));
    // The toolbar's add line, off Home only: Home has its own.
    auto *addSpace = new QWidget(bar);
    addSpace->setFixedWidth(12);
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, so the
    // actions are kept, and the space goes together with the line.
    const QList<QAction *> addLine{bar->addWidget(addSpace), bar->addWidget(new ToolbarAdd(ModelParts::toolbarAdd(model), bar))};
    const auto showAddLine = [this, addLine] {
        for (QAction *action : addLine)
            action->setVisible(!this->model.onHome());
    };
    PageRefresh::forward(model.changes(), PageRefresh::Change::navigation, this, showAddLine);
    showAddLine();
    search->setObjectName(QStringLiteral("search"));
    setPlaceholder(*search, QStringLiteral("Search everything"));
    // The field's clear button draws the application's own symbol, as the project page's does,
    // rather than the style's, which looks through the whole icon theme first. It shows while
    // there is text, and clearing leaves the search at once.
    QAction *clear = search->addAction(Symbols::icon(QStringLiteral("xmark.circle.fill"), Color::tertiary(palette())),
                                       QLineEdit::TrailingPosition);
    clear->setVisible(false);
    connect(search, &QLineEdit::textChanged, clear, [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
    connect(clear, &QAction::triggered, this, [this] {
        search->clear();
        // Clearing in code does not emit textEdited, so the search has to be ended by hand.
        searchNow();
    });
    search->setMaximumWidth(260);
    RasterBands::drawInBands(*bar);
    bar->addWidget(search);
    window.addToolBar(Qt::TopToolBarArea, bar);
    // The buttons here that draw only a symbol: the field's clear button, and the toolbar's button
    // for the items a narrow window has no room for.
    for (QToolButton *button : search->findChildren<QToolButton *>())
        setHelp(*button, QStringLiteral("Clear"));
    // This is the name Qt gives its own overflow button; if none is found, the step is skipped.
    if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        setHelp(*more, QStringLiteral("More"));

    searched = model.navigation().search();
    search->setText(searched);
    // textEdited fires for the user's edits only. With textChanged, the text that followSearch
    // puts in the field would start another search.
    connect(search, &QLineEdit::textEdited, this, &RootView::searchAfterPause);
    connect(search, &QLineEdit::returnPressed, this, &RootView::searchNow);
    PageRefresh::forward(model.changes(), PageRefresh::Change::navigation, this, [this] { followSearch(); });
    PageRefresh::forward(model, &AppModel::findRequestChanged, this, [this] { search->setFocus(Qt::ShortcutFocusReason); });

    connect(pages, &PageArea::pageChanged, this, &RootView::showPage);
    // The page area made its first page in its constructor, before this connection existed, so
    // that signal was missed and the toolbar is filled by hand.
    showPage();

    // A hidden start shows no content until the reveal.
    split->setVisible(!model.opensHidden());
    PageRefresh::forward(model, &AppModel::opensHiddenChanged, this, [this] { split->setVisible(!this->model.opensHidden()); });

    model.undo = &undo;
    new SideButtons(model.navigation(), &window);
    new FolderPrompts(model.sidebar(), &window);
    new DropCloser(model.bar(), window);
    new ProjectPrompts(model.projectBook(), &window);
}

// Puts off the search until typing rests: each edit cancels the wait before it and starts a new
// one, so quick typing of "tax" sends one search, not three.
void RootView::searchAfterPause()
{
    // Leaving no search shows the page again at once: there is nothing to wait for.
    if (Blanks::only(search->text())) {
        searchNow();
        return;
    }
    // The pane is noted only at the first edit of a run, so followSearch can tell whether the user
    // has moved since typing began.
    if (pendingSearch)
        Clock::current().cancel(*pendingSearch);
    else
        typedOn = model.navigation().selection();
    // The wait is over when this runs, so it is forgotten first; otherwise searchNow would try to
    // cancel it.
    pendingSearch = Clock::current().after(typingPause, this, [this] {
        pendingSearch.reset();
        searchNow();
    });
}

void RootView::searchNow()
{
    // A search sent by Return or the clear button replaces the waiting one, which would otherwise
    // send the text a second time.
    if (pendingSearch)
        Clock::current().cancel(*std::exchange(pendingSearch, std::nullopt));
    // Noted before the navigation is told, so that a followSearch set off by the call compares
    // with the text just sent.
    searched = search->text();
    model.navigation().setSearch(searched);
}

void RootView::followSearch()
{
    const QString &now = model.navigation().search();
    // With "tax" typed but not yet sent, a navigation change that leaves both search and pane as
    // they were must not wipe the field. If either differs, the move wins: the wait is dropped and
    // the field takes the navigation's text.
    if (pendingSearch && now == searched && model.navigation().selection() == typedOn)
        return;
    if (pendingSearch)
        Clock::current().cancel(*std::exchange(pendingSearch, std::nullopt));
    searched = now;
    // Setting the same text again would still move the cursor to the end, so it is left alone.
    if (search->text() != now)
        search->setText(now);
}

// Acts only when the width disagrees with the flag, so a sidebar dragged to another width keeps
// it. Sizes of 300 and 900 become 0 and 1200 on hiding; showing it again gives the ideal width,
// not the earlier 300.
void RootView::showSidebar(bool shown)
{
    const QList<int> sizes = split->sizes();
    // Before the first layout both sizes can be 0; the lower bound then still leaves the page a
    // width of 1.
    const int total = std::max(sizes.value(0) + sizes.value(1), SidebarView::ideal + 1);
    if (shown && sizes.value(0) == 0)
        split->setSizes({SidebarView::ideal, total - SidebarView::ideal});
    else if (!shown && sizes.value(0) > 0)
        split->setSizes({0, total});
}

void RootView::showPage()
{
    title->setText(pages->title());
    subtitle->setText(pages->subtitle());
    subtitle->setVisible(!pages->subtitle().isEmpty());
    // A page's items go with it; those of a page still shown are taken off here.
    for (const QPointer<QAction> &item : std::as_const(mounted)) {
        // The pointers are guarded because an item may have been deleted along with its page since
        // it was mounted.
        if (item)
            bar->removeAction(item);
    }
    mounted.clear();
    const QList<QAction *> items = pages->toolbarActions();
    // Only the page's own items are inserted and remembered, so the next call removes these and
    // leaves the window's items in place.
    bar->insertActions(pageItems, items);
    for (QAction *item : items)
        mounted.append(item);
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The same placing as in RefreshLine::update, repeated because that runs only when the note
    // changes. In a detail area of 900 by 700, a line of 200 by 34 goes to 350, 648.
    refresh->move((detail->width() - refresh->width()) / 2, detail->height() - refresh->height() - 18);
}

#include "moc_RootView.cpp"
