#pragma once

class QAbstractButton;
class QWidget;

// The small button that leads back from every cover: a click starts the verified reveal.
namespace Honeycomb {

// The button's object name, by which checks find it.
inline constexpr const char *id = "quillory.honeycomb";
// The object name of the strip that carries it atop the calculator and the blank cover, which
// stands for the window's title bar.
inline constexpr const char *titleBar = "quillory.titlebar";
// The widest the button may be.
inline constexpr int maxWidth = 24;

// A new honeycomb button: the glyph alone, no frame; Tab reaches it, a click leaves the keyboard
// focus where it was.
QAbstractButton *button(QWidget *parent = nullptr);
// The first honeycomb button in the window, depth first, each widget before those inside it;
// null when there is none.
QAbstractButton *find(QWidget *window);
// Whether the widget can draw a focus frame: it takes the keyboard focus, is not a line edit
// without a frame and has not had its ring withheld.
bool drawsFocusFrame(const QWidget &widget);
// Withholds the focus frame of every widget in `view` that could draw one, the view first: a cover
// shows none, though Tab still reaches each control. The web engine's view draws none for its
// page, and is left as it is with everything inside it.
void noFocusRings(QWidget *view);

} // namespace Honeycomb
