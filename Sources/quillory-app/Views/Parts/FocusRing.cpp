#include "Views/Parts/FocusRing.h"

#include "Views/Parts/Color.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qreal ring = 2;

} // namespace

void FocusRing::paint(QPainter &painter, const QWidget &control, const QRectF &shape, qreal radius, std::optional<QColor> ink)
{
    if (control.hasFocus())
        draw(painter, shape, radius, ink.value_or(Color::accent(control.palette())));
}

void FocusRing::draw(QPainter &painter, const QRectF &shape, qreal radius, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, ring));
    const qreal inset = ring / 2;
    const qreal rounded = std::max<qreal>(radius - inset, 0);
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), rounded, rounded);
    painter.restore();
}
