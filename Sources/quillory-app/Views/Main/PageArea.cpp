#include "Views/Main/PageArea.h"

#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Page.h"

#include <QThread>
#include <QVBoxLayout>

#include <utility>

PageArea::PageArea(Parts parts, QWidget *parent) : QWidget(parent), navigation(parts.navigation), make(std::move(parts.make))
{
    setObjectName(QStringLiteral("page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sweep.setSingleShot(true);
    connect(&sweep, &QTimer::timeout, this, &PageArea::letGo);
    PageRefresh::forward(parts.changes, PageRefresh::Change::navigation, this, [this] { follow(); });
    follow();
}

void PageArea::follow()
{
    const Place next = navigation.here();
    if (current && shown && PageTable::samePage(next, *current)) {
        if (!next.query.isEmpty())
            shown->setSearchText(next.query);
        current = next;
        return;
    }
    current = next;
    Page *page = make(next);
    connect(page, &Page::changed, this, &PageArea::pageChanged);
    page->setObjectName(QStringLiteral("currentPage"));
    layout()->addWidget(page);
    if (Page *left = shown) {
        disconnect(left, nullptr, this, nullptr);
        left->hide();
        layout()->removeWidget(left);
        leaving.append(left);
        sweep.start(0);
    }
    shown = page;
    emit pageChanged();
}

void PageArea::letGo()
{
    // A page often asks for the move itself, from a click, a menu, a drag or a drop whose handler
    // is still running, maybe inside a loop of its own (a menu's, a drag's): the page it left goes
    // only from the application's own loop, once every such handler has returned.
    if (QThread::currentThread()->loopLevel() > 1) {
        sweep.start(laterMs);
        return;
    }
    const QList<QPointer<Page>> gone = std::exchange(leaving, {});
    for (const QPointer<Page> &page : gone)
        delete page.data();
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
