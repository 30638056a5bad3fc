/*
 * Draws a clock face for one zone at one instant, from the inside of the circle to its rim, the
 * hands and the centre dot. Both functions get the wall time through timeIn() and call it night by
 * the same hours, so a change to these limits has to be made in both.
 */
#include "Views/Clocks/Dial.h"

#include "Views/Parts/Color.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

QTime timeIn(const QTimeZone &zone, Date now)
{
    return now.toDateTime().toTimeZone(zone).time();
}

} // namespace

bool Dial::isNight(const QTimeZone &zone, Date now)
{
    const int hour = timeIn(zone, now).hour();
    return hour < 6 || hour >= 18;
}

void Dial::paint(QPainter &painter, const QRectF &area, const QTimeZone &zone, Date now, const QColor &rim)
{
    const QTime time = timeIn(zone, now);
    // An invalid QTime reports -1 for its hour and minute; the clamp draws it as midnight.
    const int hour = std::max(time.hour(), 0);
    const int minute = std::max(time.minute(), 0);
    const bool night = hour < 6 || hour >= 18;
    const qreal r = std::min(area.width(), area.height()) / 2;
    const QPointF centre = area.center();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal level = night ? 0.16 : 0.96;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(float(level), float(level), float(level)));
    painter.drawEllipse(area);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Color::withOpacity(rim, 0.18), 1));
    // Half a pixel inwards on each side keeps the one pixel wide outline inside the area.
    painter.drawEllipse(area.adjusted(0.5, 0.5, -0.5, -0.5));

    const QColor hands = night ? Qt::white : Qt::black;
    const auto hand = [&](double angle, qreal length, qreal width) {
        painter.setPen(QPen(hands, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre, centre + QPointF(std::cos(angle) * length, std::sin(angle) * length));
    };
    constexpr double turn = 2 * std::numbers::pi;
    // Angle 0 points right and y grows downwards, so angles run clockwise, and the quarter turn
    // taken off moves the start to twelve. At 15:30 the hour hand stands at 3.5 / 12 of a turn,
    // 105 degrees from twelve.
    hand(((hour % 12) + minute / 60.0) / 12 * turn - turn / 4, 0.5 * r, 1.6);
    hand(minute / 60.0 * turn - turn / 4, 0.78 * r, 1.1);

    // Drawn last so that the dot covers the point where the hands meet.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::orange());
    painter.drawEllipse(centre, 1.2, 1.2);
    painter.restore();
}
