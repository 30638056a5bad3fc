#include "Views/Main/RootView.h"

#include "Model/AppModel.h"
#include "UndoManager.h"
#include "Views/Main/BackForward.h"
#include "Views/Main/HideButton.h"
#include "Views/Main/RefreshLine.h"
#include "Views/Main/SideButtons.h"
#include "Views/Parts/ZoneButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

RootView::RootView(AppModel &model, QMainWindow &window, UndoManager &undo)
    : QWidget(&window), model(model), split(new QSplitter(Qt::Horizontal, this)), sidebar(new QWidget(split)),
      detail(new QWidget(split)), search(new QLineEdit), bar(new QToolBar(&window)), title(new QLabel),
      refresh(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // The sidebar column; the sidebar itself mounts here.
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setMinimumWidth(sidebarMinimum);
    sidebar->setMaximumWidth(sidebarMaximum);
    // The page area: the page of the current pane, or the search results, mounts in "page";
    // the problem bar and the time-block line below it in "pageFoot".
    detail->setObjectName(QStringLiteral("detail"));
    auto *column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *page = new QWidget(detail);
    page->setObjectName(QStringLiteral("page"));
    auto *foot = new QWidget(detail);
    foot->setObjectName(QStringLiteral("pageFoot"));
    column->addWidget(page, 1);
    column->addWidget(foot, 0);
    refresh = new RefreshLine(model, detail);

    split->addWidget(sidebar);
    split->addWidget(detail);
    split->setCollapsible(0, true);
    split->setCollapsible(1, false);
    split->setStretchFactor(1, 1);
    split->setSizes({sidebarIdeal, 1200 - sidebarIdeal});
    connect(split, &QSplitter::splitterMoved, this, [this] { this->model.setSidebarShown(split->sizes().value(0) > 0); });
    connect(&model, &AppModel::sidebarShownChanged, this, [this] { showSidebar(this->model.sidebarShown()); });
    showSidebar(model.sidebarShown());

    // Title bars here hold one line, so the page's title stands at the toolbar's leading edge.
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    QFont heading = title->font();
    heading.setBold(true);
    title->setFont(heading);
    title->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(title);
    bar->addWidget(new BackForward(model, bar));
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(new ZoneButton(model, bar));
    bar->addWidget(new HideButton(model, bar));
    search->setPlaceholderText(QStringLiteral("Search everything"));
    search->setClearButtonEnabled(true);
    search->setMaximumWidth(260);
    bar->addWidget(search);
    window.addToolBar(Qt::TopToolBarArea, bar);

    search->setText(model.search());
    connect(search, &QLineEdit::textEdited, this, [this](const QString &text) { this->model.setSearch(text); });
    connect(&model, &AppModel::searchChanged, this, [this] {
        if (search->text() != this->model.search())
            search->setText(this->model.search());
    });
    connect(&model, &AppModel::findRequestChanged, this, [this] { search->setFocus(Qt::ShortcutFocusReason); });

    for (auto signal : {&AppModel::selectionChanged, &AppModel::searchChanged, &AppModel::projectsChanged})
        connect(&model, signal, this, &RootView::updateTitle);
    updateTitle();

    // A hidden start shows no content until the reveal.
    split->setVisible(!model.opensHidden());
    connect(&model, &AppModel::opensHiddenChanged, this, [this] { split->setVisible(!this->model.opensHidden()); });

    model.undo = &undo;
    new SideButtons(model, &window);
}

void RootView::showSidebar(bool shown)
{
    const QList<int> sizes = split->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), sidebarIdeal + 1);
    if (shown && sizes.value(0) == 0)
        split->setSizes({sidebarIdeal, total - sidebarIdeal});
    else if (!shown && sizes.value(0) > 0)
        split->setSizes({0, total});
}

void RootView::updateTitle()
{
    title->setText(model.name(model.here()));
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh->move((detail->width() - refresh->width()) / 2, detail->height() - refresh->height() - 18);
}
