#pragma once

#include <QEasingCurve>
#include <QRect>

class QObject;
class QScrollBar;
class QWidget;

// Small animations of the views. Offscreen (the tests, the benchmarks) they are off, so what a
// view shows never depends on how long a test waited: each animation jumps to its end value.
namespace Motion {

bool on();

// Moves the scroll bar to `value` over `seconds` along `curve`; at once when motion is off or
// the time is zero. A move still running on the bar is replaced.
void scroll(QScrollBar &bar, int value, double seconds, QEasingCurve::Type curve = QEasingCurve::OutCubic);
// Fades a widget that has just appeared in from clear over `seconds`; nothing when motion is off.
// A fade still running on the widget is replaced.
void fadeIn(QWidget &widget, double seconds);
// Fades a widget out over `seconds` and then hides it; at once when motion is off. Showing it
// again with fadeIn before the end keeps it.
void fadeOut(QWidget &widget, double seconds);
// Shows the widget fading in, or fades it out and hides it, over `seconds`.
void setShown(QWidget &widget, bool shown, double seconds);
// Fades a widget out over `seconds` and then deletes it; at once when motion is off.
void fadeAway(QWidget &widget, double seconds);
// Moves the widget to `to` over `seconds`; at once when motion is off. A move already running
// towards the same place goes on; one towards another place is replaced.
void place(QWidget &widget, const QRect &to, double seconds, QEasingCurve::Type curve = QEasingCurve::OutCubic);

} // namespace Motion
