#pragma once

#include "Date.h"

#include <QPalette>
#include <QRectF>
#include <QString>

class QPainter;

// The heading of one day: "Today", "Tomorrow" or the weekday's full name at 15 semibold, then
// the month and day at 13 in the secondary colour, on one baseline.
namespace DayHeader {

// The day word: by the offset for today and tomorrow, else the weekday in the display zone.
QString word(Date day, int offset);
QString date(Date day);

qreal height();
// The word and the date at the top left of the rectangle.
void paint(QPainter &painter, const QRectF &rect, const QString &word, const QString &date, const QPalette &palette);

} // namespace DayHeader
