#pragma once

#include "Date.h"

#include <QPalette>
#include <QRect>

class FileThumbStore;
class QPainter;
struct GridRow;

// Paints the cells of a grid row that are in view: Stream cells by the card painter, photos as
// tiles that ask for their pictures only when painted. The cell under the pointer is lit, the
// picked card drawn as picked, and the keyboard's cell ringed.
namespace GridPainter {

struct State {
    // Cell indexes; -1 for none.
    int hover = -1;
    int focus = -1;
};

// The grid's top-left corner is `area`'s; `visible` is the part of the list in view, in the same
// coordinates. The item cards' file dots take their pictures from `files`.
void paint(QPainter &painter, const QRect &area, const QRect &visible, const GridRow &grid, State state, Date now, const QPalette &palette,
           FileThumbStore &files);

} // namespace GridPainter
