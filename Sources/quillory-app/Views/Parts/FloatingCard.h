#pragma once

#include <QPainter>
#include <QPalette>
#include <QRectF>

// A card that floats over the window: a soft shadow dropped below it, the window's fill and a
// faint outline inside its rounded shape. The shadow needs `reach` px of room around the card.
namespace FloatingCard {

struct Shadow {
    // How far the shadow spreads beyond the card.
    int reach = 16;
    // The shadow's opacity under the card.
    qreal opacity = 0.22;
    // How far it is moved down.
    qreal drop = 6;
};

void paint(QPainter &painter, const QRectF &card, qreal radius, const Shadow &shadow, const QPalette &palette);

} // namespace FloatingCard
