#include "Views/Main/PageArea.h"

#include "Model/AppModel.h"
#include "Model/Navigation.h"
#include "Views/Main/Page.h"
#include "Views/Main/PageTable.h"

#include <QVBoxLayout>

PageArea::PageArea(AppModel &model, QWidget *parent) : QWidget(parent), model(model)
{
    setObjectName(QStringLiteral("page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal : {&Navigation::searchChanged, &Navigation::selectionChanged})
        connect(&model.navigation(), signal, this, &PageArea::follow);
    follow();
}

void PageArea::follow()
{
    const Place next = model.navigation().here();
    if (current && shown && PageTable::samePage(next, *current)) {
        if (!next.query.isEmpty())
            shown->setSearchText(next.query);
        current = next;
        return;
    }
    current = next;
    Page *page = PageTable::make(model, next);
    connect(page, &Page::changed, this, &PageArea::pageChanged);
    page->setObjectName(QStringLiteral("currentPage"));
    layout()->addWidget(page);
    delete shown.data();
    shown = page;
    emit pageChanged();
}

Page *PageArea::page() const
{
    return shown;
}

QString PageArea::title() const
{
    return shown ? shown->title() : QString();
}

QString PageArea::subtitle() const
{
    return shown ? shown->subtitle() : QString();
}

QList<QAction *> PageArea::toolbarActions() const
{
    return shown ? shown->toolbarActions() : QList<QAction *>();
}

#include "moc_PageArea.cpp"
