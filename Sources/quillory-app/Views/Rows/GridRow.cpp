/*
 * Works out where the cards or photo tiles of a grid stand, and answers from that one geometry how
 * tall the grid is, which cell lies under a point and which lines meet a band. A layout is built
 * afresh from the grid and a width and keeps no cells, so its indexes may run past the last one;
 * callers check against the cell count. Names, hints and tooltips are chosen by the kind of cell.
 */
#include "Views/Rows/GridRow.h"

#include "Views/Parts/PhotoThumb.h"
#include "Views/Rows/CardPainter.h"
#include "Views/Rows/StackCard.h"
#include "Views/Rows/StreamCard.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// 1.4 × 100 is a hair under 140 in binary; the columns may still be 140 wide.
constexpr double slack = 1e-9;

AdaptiveColumns::Columns columnsOf(const GridRow &grid, int width)
{
    if (grid.style == GridRow::Style::cards)
        return AdaptiveColumns::fit(width, GridRow::cardMinimum, GridRow::cardMaximum, GridRow::cardSpacing);
    // The least width rounds up and the greatest down, so whole-pixel columns keep within both
    // limits: a size of 90.5 allows 91 to 126.
    return AdaptiveColumns::fit(width, int(std::ceil(grid.size - slack)), int(std::floor(GridRow::photoWidest * grid.size + slack)),
                                GridRow::photoSpacing);
}

} // namespace

GridRow::Layout::Layout(const GridRow &grid, int width) : columns(columnsOf(grid, width))
{
    if (grid.style == Style::cards) {
        cellHeight = cardHeight;
        spacing = cardSpacing;
        below = int(CardPainter::peekDepth);
        return;
    }
    cellHeight = columns.width;
    spacing = photoSpacing;
    // Three columns of 120 take 360 + 16 = 376; in a width of 400 that leaves 12 on the left.
    const int used = columns.count * columns.width + (columns.count - 1) * spacing;
    left = std::max(0, (width - used) / 2);
}

QRect GridRow::Layout::cell(qsizetype index) const
{
    return {left + int(index % columns.count) * (columns.width + spacing), int(index / columns.count) * (cellHeight + spacing), columns.width,
            cellHeight};
}

std::optional<qsizetype> GridRow::Layout::indexAt(const QPoint &point) const
{
    if (point.x() < left || point.y() < 0)
        return std::nullopt;
    const int column = (point.x() - left) / (columns.width + spacing);
    if (column >= columns.count)
        return std::nullopt;
    const qsizetype index = qsizetype(point.y() / (cellHeight + spacing)) * columns.count + column;
    // The division counts a gap as part of the cell before it. With columns of 120 from x 12, x
    // 135 gives column 0, but that cell ends at 131, so there is no hit.
    if (!cell(index).contains(point))
        return std::nullopt;
    return index;
}

std::pair<qsizetype, qsizetype> GridRow::Layout::linesIn(int top, int bottom) const
{
    const int step = cellHeight + spacing;
    // A line's cells may draw below it (a stack's sheets): the line above the band counts too.
    const qsizetype first = std::max(0, top - below) / step;
    const qsizetype last = std::max(0, bottom) / step;
    return {first * columns.count, (last + 1) * columns.count};
}

// Seven cells in three columns make (7 + 2) / 3 = 3 lines. The last line has no gap after it, only
// the room below. The cap is applied before the value is narrowed to int.
int GridRow::Layout::height(qsizetype count) const
{
    if (count <= 0)
        return 0;
    const qsizetype lines = (count + columns.count - 1) / columns.count;
    return int(std::min<qsizetype>(lines * (cellHeight + spacing) - spacing + below, QWIDGETSIZE_MAX));
}

int GridRow::find(const QString &id) const
{
    for (int at = 0; at < cells.size(); ++at) {
        if (cells[at].id() == id)
            return at;
    }
    return -1;
}

std::optional<qsizetype> GridRow::cellAt(const QPoint &point, int width) const
{
    const Layout layout(*this, width);
    const std::optional<qsizetype> index = layout.indexAt(point);
    // The empty places after the last cell have an index too, but no cell.
    if (!index || *index >= cells.size())
        return std::nullopt;
    // A photo's corners are rounded off the tile, and so off where it takes the pointer.
    if (style == Style::photos && !PhotoThumb::shape(QRectF(layout.cell(*index)), photoCorner, true).contains(QPointF(point)))
        return std::nullopt;
    return index;
}

int GridRow::height(int width) const
{
    return Layout(*this, width).height(cells.size());
}

qreal GridRow::corner() const
{
    return style == Style::cards ? cardCorner : photoCorner;
}

QString GridRow::name(const GridCell &cell, Date now) const
{
    if (const Item *item = cell.item())
        return style == Style::photos ? PhotoThumb::tooltip(*item) : StreamCard::title(*item);
    if (const ItemStack *stack = cell.stack())
        return StackCard::accessibleName(*stack, now);
    return Stream::DueCard::label();
}

QString GridRow::help(const GridCell &cell) const
{
    return cell.stack() ? StackCard::accessibleHint() : QString();
}

QString GridRow::tooltip(const GridCell &cell) const
{
    if (const ItemStack *stack = cell.stack())
        return StackCard::tooltip(*stack);
    if (const Item *item = cell.item(); item && style == Style::photos)
        return PhotoThumb::tooltip(*item);
    return {};
}
