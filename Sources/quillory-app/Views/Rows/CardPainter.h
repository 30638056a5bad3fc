#pragma once

#include "Date.h"
#include "Views/Rows/GridCell.h"

#include <QPainter>
#include <QPalette>
#include <QRectF>

class FileThumbStore;

// Paints the Stream's cells into their rectangles: the item card, the stack card with the two
// sheets peeking out beneath it, and the due card. Everything shown is worked out from the
// cell and the time at paint time, so a tick of the clock needs only a repaint.
namespace CardPainter {

struct State {
    bool selected = false;
    bool hover = false;
};

// An item card's file dots take their pictures from the grid's store.
void paint(QPainter &painter, const QRectF &rect, const GridCell &cell, Date now, State state, const QPalette &palette,
           FileThumbStore &pictures);

// Room below a card for the stack's peeking sheets.
inline constexpr qreal peekDepth = 10;

} // namespace CardPainter
