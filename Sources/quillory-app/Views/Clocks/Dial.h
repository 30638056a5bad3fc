#pragma once

#include "Date.h"

#include <QTimeZone>

class QPainter;
class QRectF;
class QColor;

// The small analogue face of a world clock: hour and minute hands, no second hand, dark from
// 18:00 to 05:59 in its zone and light otherwise.
namespace Dial {

bool isNight(const QTimeZone &zone, Date now);
// Draws the face in `area` (22 by 22 in a row); `rim` is the primary colour of the palette.
void paint(QPainter &painter, const QRectF &area, const QTimeZone &zone, Date now, const QColor &rim);

} // namespace Dial
