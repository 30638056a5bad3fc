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

// A new honeycomb button: the glyph alone, no frame, never takes the keyboard focus.
QAbstractButton *button(QWidget *parent = nullptr);
// The first honeycomb button in the window, depth first, each widget before those inside it;
// null when there is none.
QAbstractButton *find(QWidget *window);
// Whether the widget can draw a focus frame: it takes the keyboard focus and is not a line edit
// without a frame.
bool drawsFocusFrame(const QWidget &widget);
// Takes the keyboard focus from every widget in `view` that could draw a focus frame, the view
// first: a cover shows none. The web engine's view keeps the focus it takes for its page, which
// draws none, and so does everything inside it.
void noFocusRings(QWidget *view);

} // namespace Honeycomb
