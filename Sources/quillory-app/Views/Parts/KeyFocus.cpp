/*
 * Makes buttons usable from the keyboard and draws the ring that marks the focused widget. reach()
 * lets Tab focus a button and installs one shared event filter that turns Return into a click; the
 * widget form of paintRing draws just when ringed() holds.
 */
#include "Views/Parts/KeyFocus.h"

#include "Views/Parts/Color.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Presses the button it watches on Return and Enter.
class ReturnPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter arrives with KeypadModifier, so that one is let through; Ctrl+Return
        // and the like go on to the button unhandled.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // The cast holds because reach(), which takes a QAbstractButton, is the one place that
        // installs this filter.
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

ReturnPresses &returnPresses()
{
    static auto *shared = new ReturnPresses(QCoreApplication::instance());
    return *shared;
}

} // namespace

void KeyFocus::reach(QAbstractButton &button)
{
    button.setFocusPolicy(Qt::TabFocus);
    button.installEventFilter(&returnPresses());
}

bool KeyFocus::ringed(const QWidget &widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void KeyFocus::paintRing(QPainter &painter, const QRectF &shape, qreal radius, const QPalette &palette)
{
    constexpr qreal ring = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Color::accent(palette), ring));
    // Inside the shape, so that the widget's edge never clips it.
    const qreal inset = ring / 2;
    // A radius of 9 gives 8 along the pen's centre line, so the ring's outer edge follows the
    // shape's own corner.
    const qreal inner = std::max<qreal>(0, radius - inset);
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), inner, inner);
    painter.restore();
}

void KeyFocus::paintRing(QPainter &painter, const QWidget &widget, const QRectF &shape, qreal radius)
{
    if (ringed(widget))
        paintRing(painter, shape, radius, widget.palette());
}
