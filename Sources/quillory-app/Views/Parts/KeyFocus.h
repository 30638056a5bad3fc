#pragma once

#include <QRectF>

class QAbstractButton;
class QPainter;
class QPalette;
class QWidget;

// Keyboard focus on the window's own painted buttons: Tab reaches them (a click does not take
// the focus), Return and Enter press them as Space does, and the focus shows as a ring in the
// accent, unlike the pointer's light, only while the keyboard moved it there.
namespace KeyFocus {

// Makes the button one Tab stops at and Return presses.
void reach(QAbstractButton &button);
// Whether the widget shows its focus ring now: it has the focus and the keyboard put it there.
bool ringed(const QWidget &widget);
// The ring along the inside of a rounded shape.
void paintRing(QPainter &painter, const QRectF &shape, qreal radius, const QPalette &palette);
// The ring, when the widget shows one.
void paintRing(QPainter &painter, const QWidget &widget, const QRectF &shape, qreal radius);

} // namespace KeyFocus
