#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QPalette;
class WebTab;

// How one tab of the strip is drawn: its icon and title, a raised capsule when current, a faint
// one under the pointer, and the close button while the pointer is over it.
namespace TabCell {

inline constexpr qreal sidePadding = 26;
inline constexpr qreal iconSide = 15;
inline constexpr qreal closeSide = 18;
inline constexpr qreal closeInset = 6;

// The current tab's capsule: white, faint on a dark palette and nearly opaque on a light one.
QColor raised(const QPalette &palette);
// Where the close button sits in a cell.
QRectF closeRect(const QRectF &cell);
void paint(QPainter &painter, const QRectF &cell, const WebTab &tab, const QPalette &palette, bool active, bool hovered,
           bool overClose);

} // namespace TabCell
