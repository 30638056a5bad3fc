/*
 * Puts off building a page's groups until scrolling brings them near. setParts fills the column
 * with empty blocks of the estimated heights, and buildVisible swaps a block for its real widget
 * once it is in reach. Scrolling, a resize of the viewport and a pass that built something all
 * lead back to buildVisible, which leaves the slots already built as they are.
 */
#include "Views/Parts/LazyColumn.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

LazyColumn::LazyColumn(QScrollArea &area, QWidget *parent) : QWidget(parent), area(&area), column(new QVBoxLayout(this))
{
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::buildVisible);
    area.viewport()->installEventFilter(this);
}

void LazyColumn::setParts(QList<Part> given)
{
    for (Slot &slot : parts)
        delete slot.shown;
    parts.clear();
    for (Part &part : given) {
        auto *stand = new QWidget(this);
        stand->setFixedHeight(part.estimate);
        column->addWidget(stand);
        parts.append(Slot{std::move(part), stand, false});
    }
    column->activate();
    buildVisible();
}

QWidget *LazyColumn::part(qsizetype at) const
{
    return at >= 0 && at < parts.size() && parts[at].built ? parts[at].shown : nullptr;
}

qsizetype LazyColumn::built() const
{
    return std::count_if(parts.cbegin(), parts.cend(), [](const Slot &slot) { return slot.built; });
}

void LazyColumn::buildVisible()
{
    if (!area || parts.isEmpty())
        return;
    QWidget *viewport = area->viewport();
    // Where the visible part lies in this column, a screen further down included.
    const QPoint top = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0)));
    // For a viewport 600 high whose top lies at 1000 in the column, this covers 1000 to 2199: a
    // part whose y comes to 999 is passed over, and one starting at 2200 ends the walk.
    const QRect near(top.x(), top.y(), viewport->width(), 2 * std::max(viewport->height(), 1));
    bool changed = false;
    // Heights from the parts themselves: the layout may not have placed them yet.
    int y = 0;
    for (Slot &slot : parts) {
        const int height = slot.built ? slot.shown->sizeHint().height() : slot.part.estimate;
        const int from = y;
        y += height;
        if (slot.built || y < near.top())
            continue;
        if (from > near.bottom())
            break;
        QWidget *made = slot.part.build();
        // replaceWidget hands back the old layout item, which is ours to delete; the block it held
        // remains a child of the column and has to go separately.
        delete column->replaceWidget(slot.shown, made);
        delete slot.shown;
        slot.shown = made;
        slot.built = true;
        changed = true;
    }
    if (changed) {
        column->activate();
        // Built parts may be shorter than their estimates and bring more into view.
        QTimer::singleShot(0, this, &LazyColumn::buildVisible);
    }
}

bool LazyColumn::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the viewport handles the event, so the build waits for the event
    // loop, when the area has taken its new size.
    if (area && watched == area->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &LazyColumn::buildVisible);
    return QWidget::eventFilter(watched, event);
}

#include "moc_LazyColumn.cpp"
