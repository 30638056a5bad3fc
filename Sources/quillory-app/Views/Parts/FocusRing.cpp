/*
 * Gives controls that paint themselves a focus ring, and can take the signs of focus away from a
 * control. reach makes a button a Tab stop and hands its keys to one shared event filter; paint
 * checks the focus and leaves the ring to draw. withhold sets a dynamic property, which paint
 * reads through withheld, and a shared style that draws without focus. Filter and style are made
 * on first use and belong to the application object, which must exist by then.
 */
#include "Views/Parts/FocusRing.h"

#include "Views/Parts/Color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qreal ring = 2;
constexpr const char *withheldRing = "quillory.focusRingWithheld";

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
        // Enter on the number pad carries the keypad modifier, so that one is let through; Return
        // with Ctrl, Shift or another modifier goes on to the button as usual.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // The cast holds because reach is what installs this filter, and it takes nothing but a
        // QAbstractButton.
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

// The application's style, drawing every control as if it had not the keyboard's focus.
class Unfocused final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            return;
        // Buttons and line edits light their frame for the focus instead of drawing a ring.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option))
            drawCalm(element, *button, painter, widget);
        else if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option))
            drawCalm(element, *frame, painter, widget);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    template <typename Option>
    void drawCalm(PrimitiveElement element, const Option &option, QPainter *painter, const QWidget *widget) const
    {
        // The caller's option is const, so a copy is changed; copying it as its own type keeps the
        // fields that the base style reads after its cast.
        Option calm = option;
        calm.state &= ~(State_HasFocus | State_KeyboardFocusChange);
        QProxyStyle::drawPrimitive(element, &calm, painter, widget);
    }
};

QStyle *unfocused()
{
    static QPointer<QStyle> shared;
    if (!shared) {
        // Built from the style's name, because a proxy made on the application's own style object
        // would take ownership of it.
        shared = new Unfocused(QApplication::style()->name());
        // A widget does not own the style it is given, so the application object does, and one
        // instance can serve many controls.
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

} // namespace

void FocusRing::reach(QAbstractButton &button)
{
    button.setFocusPolicy(Qt::TabFocus);
    button.installEventFilter(&returnPresses());
}

void FocusRing::paint(QPainter &painter, const QWidget &control, const QRectF &shape, qreal radius, std::optional<QColor> ink)
{
    if (control.hasFocus() && !withheld(control))
        draw(painter, shape, radius, ink.value_or(Color::accent(control.palette())));
}

void FocusRing::draw(QPainter &painter, const QRectF &shape, qreal radius, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, ring));
    const qreal inset = ring / 2;
    // A pen of 2 is inset by 1 to stay within the shape: radius 8 becomes 7, and a radius below 1
    // becomes 0, never negative.
    const qreal rounded = std::max<qreal>(radius - inset, 0);
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), rounded, rounded);
    painter.restore();
}

void FocusRing::withhold(QWidget &control)
{
    if (withheld(control))
        return;
    control.setProperty(withheldRing, true);
    control.setStyle(unfocused());
}

bool FocusRing::withheld(const QWidget &control)
{
    return control.property(withheldRing).toBool();
}
