/*
 * Paints a checkable button as a pill with a knob, the checked state choosing the fill and the
 * knob's side. The toggling by mouse and keyboard comes from QAbstractButton.
 */
#include "Views/Parts/Switch.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"

#include <QPainter>

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize Switch::sizeHint() const
{
    return {32, 18};
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(0x34, 0xC7, 0x59) : Color::withOpacity(Color::primary(palette()), 0.15));
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    // The knob keeps 2 pixels from the track's edge. At 32 by 18 the track spans 0.5 to 31.5 and
    // the knob is 13 wide, so its left is 2.5 when off and 16.5 when on.
    const qreal left = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(left, track.top() + 2, knob, knob));
    FocusRing::paint(painter, *this, QRectF(rect()), height() / 2.0);
}
