/*
 * Fits one line of text to the label's width. fit works out the font and text to draw, and
 * painting, the tooltip and the shown... accessors each ask it afresh, so no stored result can go
 * stale after a resize or a new text. text() itself is never changed.
 */
#include "Views/Parts/ElidedLabel.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <cmath>

namespace {

// The font at another size, in the unit the font was given in.
QFont resized(QFont font, qreal size, bool pixels)
{
    if (pixels)
        font.setPixelSize(int(size));
    else
        font.setPointSizeF(size);
    return font;
}

} // namespace

ElidedLabel::ElidedLabel(qreal smallest, QWidget *parent) : QLabel(parent), smallest(smallest)
{
    // fit measures the text as plain characters, so markup must not be interpreted.
    setTextFormat(Qt::PlainText);
}

ElidedLabel::Fit ElidedLabel::fit() const
{
    const qreal width = contentsRect().width();
    const QString whole = text();
    if (QFontMetricsF(font()).horizontalAdvance(whole) <= width)
        return {font(), whole};
    // A font set in points reports a pixel size of -1, which tells the two units apart.
    const bool pixels = font().pixelSize() > 0;
    const qreal size = pixels ? font().pixelSize() : font().pointSizeF();
    // Pixel sizes go down a pixel at a time; point sizes in half points.
    const qreal step = pixels ? 1.0 : 0.5;
    // At 13 pixels and a share of 0.8 the floor is 10.4, raised to 11, so 12 and 11 are tried.
    // With a share of 1 the loop never runs and the text is cut at full size.
    const qreal floor = pixels ? std::ceil(size * smallest) : size * smallest;
    QFont smaller = font();
    for (qreal tried = size - step; tried >= floor; tried -= step) {
        smaller = resized(font(), tried, pixels);
        if (QFontMetricsF(smaller).horizontalAdvance(whole) <= width)
            return {smaller, whole};
    }
    // Here `smaller` is the last size tried, or the label's own font if none was.
    return {smaller, QFontMetricsF(smaller).elidedText(whole, Qt::ElideRight, width)};
}

QString ElidedLabel::shownText() const
{
    return fit().text;
}

QFont ElidedLabel::shownFont() const
{
    return fit().font;
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Any width will do: what does not fit is cut.
    return {0, QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    const Fit shown = fit();
    QPainter painter(this);
    painter.setFont(shown.font);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown.text, foregroundRole());
}
