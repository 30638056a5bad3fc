/*
 * Draws one tab cell from back to front: the capsule, then icon and title centred as one group,
 * then the close mark. Nothing is kept between calls, so the caller passes the current and hover
 * flags each time. The strip tests the pointer against the same closeRect that paint draws in,
 * which keeps the picture and the click target together.
 */
#include "Views/Cover/TabCell.h"

#include "Symbols.h"
#include "Views/Cover/WebTab.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// Scales the alpha the colour already has: one at 0.5 faded by 0.55 ends at 0.275.
QColor faded(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

bool dark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QPainterPath capsule(const QRectF &rect)
{
    QPainterPath path;
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

QColor TabCell::raised(const QPalette &palette)
{
    return QColor::fromRgbF(1, 1, 1, dark(palette) ? 0.14f : 0.92f);
}

// The button ends 6 + 18 = 24 points into the cell, inside the 26 of sidePadding, so it stays
// clear of the icon and title.
QRectF TabCell::closeRect(const QRectF &cell)
{
    return QRectF(cell.left() + closeInset, cell.center().y() - closeSide / 2, closeSide, closeSide);
}

void TabCell::paint(QPainter &painter, const QRectF &cell, const WebTab &tab, const QPalette &palette, bool active,
                    bool hovered, bool overClose)
{
    const QColor primary = palette.color(QPalette::WindowText);
    const QColor secondary = faded(primary, 0.55);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (active) {
        // The one-point outline straddles its path, so the half-point inset keeps it within the
        // cell.
        const QPainterPath shape = capsule(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.fillPath(shape.translated(0, 0.5), QColor::fromRgbF(0, 0, 0, 0.08f));
        painter.fillPath(shape, raised(palette));
        painter.setPen(QPen(faded(primary, 0.09), 1));
        painter.drawPath(shape);
    } else if (hovered) {
        painter.fillPath(capsule(cell), faded(primary, 0.06));
    }

    QFont font = painter.font();
    font.setPointSizeF(12.5);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF inner = cell.adjusted(sidePadding, 0, -sidePadding, 0);
    // A cell 200 wide has 148 inside the padding and leaves 148 - 15 - 6 = 127 for the title. In a
    // very narrow cell the width stops at zero.
    const QString elided = metrics.elidedText(tab.title(), Qt::ElideRight, std::max<qreal>(0, inner.width() - iconSide - 6));
    const qreal contentWidth = iconSide + 6 + metrics.horizontalAdvance(elided);
    // Content wider than the padding allows starts at the left edge instead of spilling out on
    // both sides.
    const qreal left = inner.left() + std::max<qreal>(0, (inner.width() - contentWidth) / 2);
    const QRectF iconRect(left, cell.center().y() - iconSide / 2, iconSide, iconSide);
    if (!tab.icon().isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(iconRect, tab.icon());
    } else {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        // The empty source rectangle stands for the whole pixmap.
        painter.drawPixmap(iconRect, Symbols::pixmap(QStringLiteral("globe"), int(iconSide), secondary, ratio), QRectF());
    }
    painter.setPen(active ? primary : secondary);
    painter.drawText(QRectF(iconRect.right() + 6, cell.top(), inner.right() - iconRect.right() - 6, cell.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, elided);

    if (hovered) {
        const QRectF close = closeRect(cell);
        if (overClose) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(faded(primary, 0.1));
            painter.drawEllipse(close);
        }
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const QRectF mark(close.center().x() - 4.5, close.center().y() - 4.5, 9, 9);
        painter.drawPixmap(mark, Symbols::pixmap(QStringLiteral("xmark"), 9, secondary, ratio), QRectF());
    }
    // Puts back font, pen and brush, as the strip paints its cells with one painter.
    painter.restore();
}
