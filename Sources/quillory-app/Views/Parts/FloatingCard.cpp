/*
 * Paints a floating card from back to front, the shadow rings first and then the fill and outline,
 * and restores the painter's state at the end.
 */
#include "Views/Parts/FloatingCard.h"

#include "Views/Parts/Color.h"

#include <QPainterPath>

void FloatingCard::paint(QPainter &painter, const QRectF &card, qreal radius, const Shadow &shadow, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Rings of falling opacity stand in for a blur.
    for (int ring = shadow.reach; ring > 0; ring -= 2) {
        const qreal spread = ring / 2.0;
        QPainterPath path;
        path.addRoundedRect(card.adjusted(-spread, -spread + shadow.drop, spread, spread + shadow.drop), radius + spread, radius + spread);
        // With reach 16 and opacity 0.22 the outermost ring has alpha 0 and the innermost, at 2,
        // has 12; the rings overlap, so the shadow darkens towards the card.
        painter.fillPath(path, QColor(0, 0, 0, int(shadow.opacity * 255 * (1 - ring / qreal(shadow.reach)) / 4)));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.fillPath(shape, palette.color(QPalette::Window));
    painter.setPen(QPen(Color::withOpacity(Color::primary(palette), 0.12), 1));
    painter.drawPath(shape);
    painter.restore();
}
