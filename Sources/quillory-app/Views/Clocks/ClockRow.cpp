/*
 * Gives rows one fixed height, hands out the rectangles for their content and repaints them as the
 * pointer comes and goes, since the hover fill is decided from underMouse() at paint time.
 */
#include "Views/Clocks/ClockRow.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal outer = 6;
constexpr qreal padX = 10;
constexpr qreal padY = 5;
constexpr qreal radius = 8;

} // namespace

ClockRow::ClockRow(bool hovers, QWidget *parent) : QAbstractButton(parent), hovers(hovers)
{
    // Tab reaches the row, but a click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ClockRow::sizeHint() const
{
    return {300, rowHeight};
}

QRectF ClockRow::inner() const
{
    // A row 300 px wide gives x from 16 to 284 and y from 5 to 35.
    return QRectF(rect()).adjusted(outer + padX, padY, -outer - padX, -padY);
}

QRectF ClockRow::slot() const
{
    const QRectF content = inner();
    // Centred vertically on the content: in a row 40 px high the slot runs from y 6 to 34.
    return {content.left(), content.center().y() - slotHeight / 2, slotWidth, slotHeight};
}

void ClockRow::paintBackground(QPainter &painter) const
{
    const QRectF area = QRectF(rect()).adjusted(outer, 0, -outer, 0);
    if (hovers && underMouse()) {
        QPainterPath shape;
        shape.addRoundedRect(area, radius, radius);
        painter.fillPath(shape, Color::withOpacity(Color::primary(palette()), 0.05));
    }
    FocusRing::paint(painter, *this, area, radius);
}

void ClockRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void ClockRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

#include "moc_ClockRow.cpp"
