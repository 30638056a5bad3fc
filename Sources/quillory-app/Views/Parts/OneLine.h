#pragma once

#include <QRectF>
#include <QString>

class QFont;
class QPainter;

// One line of text in the painter's font and pen, at the vertical centre of its box: cut short
// with an ellipsis to the box's width from its left edge, or whole at its right edge. Shaping a
// line (and eliding it) costs several times more than drawing it, and lists draw the same lines
// again and again (under the pointer, when scrolled, when their rows are set anew), so each line
// is laid out once and kept, the most recent few thousand of them. The pixels are those of
// drawText with the same box and alignment.
namespace OneLine {

// As drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, the text elided to rect's width).
void drawElided(QPainter &painter, const QRectF &rect, const QString &text);
// The whole text's advance in the font.
qreal advance(const QFont &font, const QString &text);
// As drawText(the advance's width ending at rect's right, Qt::AlignRight | Qt::AlignVCenter, text).
void drawRight(QPainter &painter, const QRectF &rect, const QString &text);

} // namespace OneLine
