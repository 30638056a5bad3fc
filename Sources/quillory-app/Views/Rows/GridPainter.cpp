/*
 * Draws those cells of a grid that meet the visible part of the list. The grid's layout at this
 * width says where they stand; the visible part is moved into the grid's coordinates to choose
 * them, and each chosen cell is moved back to be drawn.
 */
#include "Views/Rows/GridPainter.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/PhotoThumb.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Rows/CardPainter.h"
#include "Views/Rows/GridRow.h"
#include "Views/Rows/RowPainter.h"

#include <QPainter>

namespace GridPainter {

void paint(QPainter &painter, const QRect &area, const QRect &visible, const GridRow &grid, State state, Date now, const QPalette &palette,
           FileThumbStore &files)
{
    const GridRow::Layout layout(grid, area.width());
    const QRect band = visible.intersected(area).translated(-area.topLeft());
    if (band.isEmpty())
        return;
    const auto [first, end] = layout.linesIn(band.top(), band.bottom());
    // The layout counts in whole lines and knows nothing of how many cells there are, so a
    // half-filled last line is cut off here.
    for (qsizetype at = first; at < std::min(end, grid.cells.size()); ++at) {
        const QRect cell = layout.cell(at);
        // The cell is extended by the room below it, so a stack scrolled just out of view still
        // gets its peeking sheets drawn.
        if (!cell.adjusted(0, 0, 0, layout.below).intersects(band))
            continue;
        const QRectF shown = QRectF(cell.translated(area.topLeft()));
        const GridCell &value = grid.cells[at];
        if (grid.style == GridRow::Style::cards) {
            const CardPainter::State look{grid.picked == value.id(), state.hover == at};
            CardPainter::paint(painter, shown, value, now, look, palette, files);
        } else if (const Item *item = value.item()) {
            const std::optional<QImage> picture = grid.pictures ? grid.pictures->picture(*item) : std::nullopt;
            PhotoThumb::paint(painter, shown, *item, picture, GridRow::photoCorner, true);
        }
        // Drawn after the cell so that the ring lies on top.
        if (state.focus == at) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            FocusRing::draw(painter, shown, grid.corner(), Color::accent(palette));
            painter.restore();
        }
    }
}

} // namespace GridPainter
