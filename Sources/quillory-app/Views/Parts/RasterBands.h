#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QPainterPath;
class QScrollBar;
class QToolBar;

// The raster engine hands a blend of 96 lines or more to its thread pool in pieces and waits for
// them. For the translucent fills of panels and chips and the gradients and lines of a scroll
// bar, which are light work, that hand-off costs more than the blend itself. A line drawn with
// a one-pixel pen blends a line of its own for each pixel, so a tool bar's lines across the
// window are handed over too. These draw such shapes in bands under that size, which gives the
// same pixels.
namespace RasterBands {

// The tallest band the engine blends on the painting thread.
inline constexpr int height = 95;

// The part of `rect`, in the painter's coordinates, that the paint under way can change: all of
// it unless the paint is held to a region drawn again (a widget's update of part of itself).
QRect painted(const QPainter &painter, const QRect &rect);

// A plain fill of the rectangle, band by band.
void fill(QPainter &painter, const QRect &rect, const QColor &colour);
// The fill of a shape, clipped to bands; an antialiased edge gives a span for each pixel it
// crosses, so these bands are a few lines high.
void fill(QPainter &painter, const QPainterPath &shape, const QColor &colour);

// Has the scroll bar drawn band by band, as it is drawn otherwise in every state.
void drawInBands(QScrollBar &bar);
// Has the tool bar's own lines drawn in columns no wider than a band.
void drawInBands(QToolBar &bar);

} // namespace RasterBands
