#include "Views/Main/PageArea.h"

#include "Model/AppModel.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Search/SearchResultsView.h"

#include <QVBoxLayout>

namespace {

// Whether the two places show one page: the one search page takes every text.
bool samePage(const AppModel::Place &a, const AppModel::Place &b)
{
    if (a.query.isEmpty() != b.query.isEmpty())
        return false;
    return !a.query.isEmpty() || a.pane == b.pane;
}

} // namespace

PageArea::PageArea(AppModel &model, QWidget *parent) : QWidget(parent), model(model)
{
    setObjectName(QStringLiteral("page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal : {&AppModel::searchChanged, &AppModel::selectionChanged})
        connect(&model, signal, this, &PageArea::follow);
    // Pages not built here carry the pane's own name, which a project's rename changes.
    connect(&model, &AppModel::projectsChanged, this, [this] {
        if (!list)
            emit pageChanged();
    });
    follow();
}

void PageArea::follow()
{
    const AppModel::Place next = model.here();
    if (current && samePage(next, *current)) {
        if (auto *results = qobject_cast<SearchResultsView *>(shown))
            results->setQuery(next.query);
        current = next;
        return;
    }
    current = next;
    if (!next.query.isEmpty())
        list = new SearchResultsView(model, next.query);
    else if (next.pane.kind == Pane::Kind::app)
        list = new AppListView(model, next.pane.source);
    else
        list = nullptr;
    // The panes whose pages are not built show their name alone.
    QWidget *page = list ? static_cast<QWidget *>(list) : new QWidget;
    if (list)
        connect(list, &ListPage::titleChanged, this, &PageArea::pageChanged);
    page->setObjectName(QStringLiteral("currentPage"));
    layout()->addWidget(page);
    delete shown;
    shown = page;
    emit pageChanged();
}

QString PageArea::title() const
{
    return list ? list->title() : model.name({current->pane, QString()});
}

QString PageArea::subtitle() const
{
    return list ? list->subtitle() : QString();
}

QList<QAction *> PageArea::toolbarActions() const
{
    return list ? list->toolbarActions() : QList<QAction *>();
}

#include "moc_PageArea.cpp"
