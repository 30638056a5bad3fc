/*
 * A layout that fills equal columns row by row, with their count and width from
 * AdaptiveColumns::fit. arrange does the work for two callers: heightForWidth wants only the
 * height, while setGeometry has the items placed as well, so both follow the same sums. Empty
 * items, such as hidden widgets, take no cell.
 */
#include "Views/Parts/AdaptiveGrid.h"

#include <QWidget>

#include <algorithm>

AdaptiveGrid::AdaptiveGrid(int minimum, int maximum, int spacing, int rowSpacing, QWidget *parent)
    : QLayout(parent), minimum(minimum), maximum(maximum), columnSpacing(spacing), rowSpacing(rowSpacing)
{
    // arrange uses the whole rectangle and takes no account of margins, so they are set to zero.
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGrid::~AdaptiveGrid()
{
    // The layout owns its items but not the widgets in them, which stay with their parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AdaptiveGrid::addItem(QLayoutItem *item)
{
    items.append(item);
}

int AdaptiveGrid::count() const
{
    return int(items.size());
}

QLayoutItem *AdaptiveGrid::itemAt(int index) const
{
    // Gives null for an index out of range, which is how Qt's walks over a layout find the end.
    return items.value(index);
}

QLayoutItem *AdaptiveGrid::takeAt(int index)
{
    // This null is also what ends the destructor's loop.
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.takeAt(index);
}

Qt::Orientations AdaptiveGrid::expandingDirections() const
{
    return Qt::Horizontal;
}

bool AdaptiveGrid::hasHeightForWidth() const
{
    return true;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize AdaptiveGrid::sizeHint() const
{
    // Three columns when nothing says otherwise.
    const int width = 3 * maximum + 2 * columnSpacing;
    // A maximum of 200 with spacing 10 asks for a width of 620.
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSize() const
{
    // One column wide but only one row high: the height the grid takes comes from
    // heightForWidth at the width it gets, so a scroll area around it keeps no room for every
    // item stacked in a single column.
    int height = 0;
    for (QLayoutItem *item : items) {
        if (!item->isEmpty())
            height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(minimum) : item->minimumSize().height());
    }
    return {minimum, height};
}

void AdaptiveGrid::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGrid::arrange(const QRect &rect, bool apply) const
{
    const AdaptiveColumns::Columns grid = AdaptiveColumns::fit(rect.width(), minimum, maximum, columnSpacing);
    int top = rect.top();
    int total = 0;
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : items) {
        if (!item->isEmpty())
            shown << item;
    }
    // Each pass is one row: 7 items in 3 columns start rows at 0, 3 and 6, the last holding a
    // single item.
    for (qsizetype start = 0; start < shown.size(); start += grid.count) {
        const qsizetype end = std::min(shown.size(), start + grid.count);
        int height = 0;
        for (qsizetype at = start; at < end; ++at) {
            QLayoutItem *item = shown[at];
            // The tallest item sets the height of the row, and all items in the row are given that
            // height.
            height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(grid.width) : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype at = start; at < end; ++at) {
                const int left = rect.left() + int(at - start) * (grid.width + columnSpacing);
                shown[at]->setGeometry(QRect(left, top, grid.width, height));
            }
        }
        top += height + rowSpacing;
        // Row spacing counts only between rows: heights of 50 and 40 with a spacing of 10 total
        // 100, although top has moved on by 110.
        total += height + (start > 0 ? rowSpacing : 0);
    }
    return total;
}
