#include "Views/Parts/FocusRing.h"

#include "Views/Parts/Color.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qreal ring = 2;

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
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
            return false;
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

void FocusRing::reach(QAbstractButton &button)
{
    button.setFocusPolicy(Qt::TabFocus);
    button.installEventFilter(&returnPresses());
}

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
