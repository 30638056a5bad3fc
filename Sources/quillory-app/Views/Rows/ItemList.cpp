/*
 * Reports the summed height of its rows to the layout that holds it, as its own scroll bars are
 * off. The sum is kept in `measured` with the viewport width it was taken at: new rows drop it,
 * and a new width no longer matches. Each such change also calls updateGeometry(), without which
 * the layout would keep the old height.
 */
#include "Views/Rows/ItemList.h"

#include "Model/ItemActions.h"

#include <QResizeEvent>

ItemList::ItemList(const RowParts &parts, QWidget *parent) : RowListView(parts, parts.actions(), false, parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Its rows stand on the panel that holds it, as a long list's rows stand on theirs.
    viewport()->setAutoFillBackground(false);
}

QList<ListRow> ItemList::toRows(const QList<ItemRow> &rows)
{
    QList<ListRow> listed;
    listed.reserve(rows.size());
    for (const ItemRow &row : rows)
        listed.append(ListRow{row});
    return listed;
}

void ItemList::setRows(QList<ListRow> rows)
{
    // Dropped before the base class takes the rows, so that a height asked for meanwhile is not
    // served from the old sum.
    measured.reset();
    RowListView::setRows(std::move(rows));
    updateGeometry();
}

void ItemList::rowsReplaced()
{
    measured.reset();
    updateGeometry();
}

int ItemList::heightForWidth(int) const
{
    // The argument is not used: the rows are measured at the viewport's present width, whatever
    // width the layout asks about.
    const int width = viewport()->width();
    if (measured && measured->first == width)
        return measured->second;
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        height += rowHeight(row);
    height += 2 * frameWidth();
    measured = {width, height};
    return height;
}

QSize ItemList::sizeHint() const
{
    return {RowListView::sizeHint().width(), heightForWidth(width())};
}

void ItemList::resizeEvent(QResizeEvent *event)
{
    RowListView::resizeEvent(event);
    // Row heights follow the width: wrapped titles.
    if (event->size().width() != lastWidth) {
        // A change of height alone, such as the layout granting the height asked for, does not ask
        // again; otherwise each grant would start another round.
        lastWidth = event->size().width();
        updateGeometry();
    }
}

#include "moc_ItemList.cpp"
