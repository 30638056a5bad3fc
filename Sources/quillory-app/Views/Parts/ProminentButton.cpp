/*
 * Paints a push button as an accent-coloured capsule with a centred label, in place of the style's
 * own drawing, and takes its size from the label's metrics.
 */
#include "Views/Parts/ProminentButton.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int inset = 4;
// The small control's own padding around the label, besides the inset.
constexpr int padding = 7;
}

ProminentButton::ProminentButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // pixelFont rounds to whole pixels, so 12.5 becomes 13.
    setFont(pixelFont(12.5, QFont::DemiBold, font()));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ProminentButton::sizeHint() const
{
    // Each side adds 4 + 7 pixels, so a label 30 pixels wide asks for 52.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * (inset + padding), metrics.height() + 6};
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Disabled is tested before pressed, so a disabled button only fades and never darkens.
    QColor fill = Color::accent(palette());
    if (!isEnabled())
        fill = Color::withOpacity(fill, 0.45);
    else if (isDown())
        fill = fill.darker(115);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, fill);
    painter.setPen(isEnabled() ? QColor(Qt::white) : Color::withOpacity(Qt::white, 0.7));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_ProminentButton.cpp"
