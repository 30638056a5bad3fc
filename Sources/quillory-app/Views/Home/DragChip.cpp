/*
 * Paints a small capsule with a card's icons and title. The widget sizes itself once in the
 * constructor, since the card and icons do not change later. Measuring and painting use the same
 * font, icon size and insets, so a change to one needs the same change in the other.
 */
#include "Views/Home/DragChip.h"

#include "Model/HomeCardInfo.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/IconStack.h"
#include "Views/Parts/PixelFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal iconSize = 18;

QFont titleFont()
{
    return pixelFont(13, QFont::DemiBold);
}

} // namespace

DragChip::DragChip(HomeCardID card, QStringList icons, QWidget *parent) : QWidget(parent), card(card), ids(std::move(icons))
{
    // Without this the corners outside the capsule would be filled with the window's background.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QSize DragChip::sizeHint() const
{
    const qreal text = QFontMetricsF(titleFont()).horizontalAdvance(HomeCards::title(card));
    const qreal height = std::max(iconSize, QFontMetricsF(titleFont()).height());
    // Left inset 12, icons, gap 8, title, right inset 12. Rounding up keeps a fractional title
    // width from being cut.
    return QSize(int(std::ceil(12 + IconStack::width(ids.size(), iconSize) + 8 + text + 12)), int(std::ceil(8 + height + 8)));
}

void DragChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, palette().color(QPalette::Window));
    const qreal iconsWidth = IconStack::width(ids.size(), iconSize);
    IconStack::paint(painter, QPointF(12, (area.height() - iconSize) / 2), ids, iconSize, palette());
    painter.setFont(titleFont());
    painter.setPen(Color::primary(palette()));
    // The rectangle runs past the right edge, which is harmless to left-aligned text that
    // sizeHint() made room for.
    painter.drawText(QRectF(12 + iconsWidth + 8, 0, area.width(), area.height()), Qt::AlignVCenter | Qt::AlignLeft, HomeCards::title(card));
}

#include "moc_DragChip.cpp"
