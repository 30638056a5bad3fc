#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QAbstractButton;
class QPainter;
class QWidget;

// The keyboard's mark on the controls that paint themselves: a ring in the accent along the
// control's shape, so that it reads apart from the faint fill under the pointer. Such controls
// take focus by Tab only (Qt::TabFocus): a click acts without taking the keyboard from where it
// was.
namespace FocusRing {

// Makes a painted button one Tab stops at (a click does not take the focus), pressed by Return and
// Enter as by Space.
void reach(QAbstractButton &button);

// Rings `shape` (rounded by `radius`) when `control` has the keyboard's focus; the ring lies
// inside the shape, so that the control's own rectangle never clips it. A control filled with
// the accent gives its own ink instead.
void paint(QPainter &painter, const QWidget &control, const QRectF &shape, qreal radius, std::optional<QColor> ink = std::nullopt);
// The ring itself, drawn whatever has the focus: for what paints parts of one widget (a list's rows).
void draw(QPainter &painter, const QRectF &shape, qreal radius, const QColor &ink);

// Keeps `control` where Tab reaches it but never shows it focused: neither `paint` nor the style
// marks it. For a window that must look like something other than this app.
void withhold(QWidget &control);
// Whether `withhold` was applied to `control`.
bool withheld(const QWidget &control);

} // namespace FocusRing
