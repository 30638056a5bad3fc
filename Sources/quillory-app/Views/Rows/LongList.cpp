/*
 * Sets the column of a scrolling page and keeps an optional lead widget standing over its rows.
 * The lead is a child of the viewport and not a row, so the view does not lay it out: resizing,
 * scrolling, geometry updates and the lead's own layout requests each end in placeLead(). That
 * puts it at the column's place for the current scroll offset and emits leadResized() when its
 * height has changed.
 */
#include "Views/Rows/LongList.h"

#include "Model/ItemActions.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Rows/RowMetrics.h"

#include <QEvent>
#include <QScrollBar>

LongList::LongList(const RowParts &parts, int widest, QWidget *parent) : RowListView(parts, parts.actions(), true, parent), widest(widest)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RasterBands::drawInBands(*verticalScrollBar());
    // Rows are as wide as the view, and their heights follow its width.
    setResizeMode(QListView::Adjust);
    // The page's own background, as behind any other page.
    viewport()->setBackgroundRole(QPalette::Window);
    setBackgroundRole(QPalette::Window);
}

QRect LongList::contentRect(const QRect &row) const
{
    // With margins of 28 and a `widest` of 600, a row 800 wide gets min(744, 600) = 600, and one
    // 500 wide gets 444. A row narrower than both margins gets 0, not a negative width.
    const int width = std::max(0, std::min(row.width() - 2 * RowMetrics::pageMarginX, widest));
    return QRect(row.left() + RowMetrics::pageMarginX, row.top(), width, row.height());
}

void LongList::setLead(QWidget *widget, int top)
{
    if (lead)
        lead->removeEventFilter(this);
    lead = widget;
    leadTop = top;
    // Matches no real height, so placeLead() announces the new lead even when it is as tall as the
    // last one.
    leadShown = -1;
    if (!lead)
        return;
    lead->setParent(viewport());
    lead->installEventFilter(this);
    // setParent() hides a widget, so it has to be shown again.
    lead->show();
    placeLead();
}

int LongList::leadHeight() const
{
    if (!lead)
        return 0;
    const int width = contentRect(QRect(0, 0, viewport()->width(), 0)).width();
    return lead->hasHeightForWidth() ? lead->heightForWidth(width) : lead->sizeHint().height();
}

void LongList::placeLead()
{
    if (!lead)
        return;
    const QRect column = contentRect(QRect(0, 0, viewport()->width(), 0));
    const int height = leadHeight();
    // A lead 20 below the top stands at y = -30 once the list is scrolled by 50.
    lead->setGeometry(column.left(), leadTop - verticalOffset(), column.width(), height);
    if (height != leadShown) {
        // Stored before the signal: a listener that sets rows in answer can lead back here, and
        // must then find the height unchanged.
        leadShown = height;
        emit leadResized();
    }
}

bool LongList::eventFilter(QObject *watched, QEvent *event)
{
    // The lead's contents may want another height. The event is only watched, and still goes on to
    // the base class.
    if (watched == lead && event->type() == QEvent::LayoutRequest)
        placeLead();
    return RowListView::eventFilter(watched, event);
}

void LongList::resizeEvent(QResizeEvent *event)
{
    RowListView::resizeEvent(event);
    placeLead();
}

void LongList::scrollContentsBy(int dx, int dy)
{
    RowListView::scrollContentsBy(dx, dy);
    placeLead();
}

void LongList::updateGeometries()
{
    RowListView::updateGeometries();
    placeLead();
}

#include "moc_LongList.cpp"
