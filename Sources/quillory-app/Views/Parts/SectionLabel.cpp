/*
 * Draws a one-line caption, cut short with an ellipsis when its place is too narrow. The widget
 * paints through the same static function that callers with only a painter can use, and both
 * drawing and size hints take their font from font(), so what is measured is what is drawn.
 */
#include "Views/Parts/SectionLabel.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QFontMetrics>
#include <QtMath>

SectionLabel::SectionLabel(const QString &text, QWidget *parent) : QWidget(parent), caption(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionLabel::setText(const QString &text)
{
    if (caption == text)
        return;
    caption = text;
    // The width in sizeHint follows the text, so the layout must ask again; a repaint alone would
    // keep the old width.
    updateGeometry();
    update();
}

QFont SectionLabel::font()
{
    return pixelFont(12, QFont::Medium);
}

void SectionLabel::paint(QPainter &painter, const QRectF &rect, const QString &text, const QPalette &palette)
{
    painter.save();
    painter.setFont(font());
    painter.setPen(Color::secondary(palette));
    // Measured as the painter draws, whatever its device's pixel density.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, qFloor(rect.width()));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.restore();
}

QSize SectionLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(caption), metrics.height()};
}

QSize SectionLabel::minimumSizeHint() const
{
    // No least width: a layout may squeeze the caption, and paint then elides it.
    return {0, QFontMetrics(font()).height()};
}

void SectionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), caption, palette());
}

#include "moc_SectionLabel.cpp"
