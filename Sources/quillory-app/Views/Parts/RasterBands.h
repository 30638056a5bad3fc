#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QScrollBar;

// The raster engine hands a blend of 96 lines or more to its thread pool in pieces and waits for
// them. For the tall translucent fills of panels and the gradients and lines of a scroll bar,
// which are thin or light work, that hand-off costs more than the blend itself. These draw such
// shapes in bands under that height, which gives the same pixels.
namespace RasterBands {

// The tallest band the engine blends on the painting thread.
inline constexpr int height = 95;

// A plain fill of the rectangle, band by band.
void fill(QPainter &painter, const QRect &rect, const QColor &colour);

// Has the scroll bar drawn band by band, as it is drawn otherwise in every state.
void drawInBands(QScrollBar &bar);

} // namespace RasterBands
