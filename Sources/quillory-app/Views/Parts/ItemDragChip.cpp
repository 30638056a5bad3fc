/*
 * Renders an item as a capsule-shaped pixmap and runs a drag with it. drag() makes the mime data
 * first, which also records the item as the one being dragged, then draws the chip with the source
 * widget's palette and pixel ratio and waits in exec. Layout is in logical pixels; just the
 * pixmap's buffer is scaled up.
 */
#include "Views/Parts/ItemDragChip.h"

#include "Views/Parts/AppIcon.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QDrag>
#include <QPainter>
#include <QWidget>
#include <QPainterPath>

namespace {

constexpr qreal chipIcon = 18;
constexpr qreal chipGap = 8;
constexpr qreal chipWidest = 280;
constexpr qreal chipPadX = 12;
constexpr qreal chipPadY = 8;

} // namespace

QPixmap ItemDragChip::pixmap(const Item &item, const QPalette &palette, qreal devicePixelRatio)
{
    const QFont font = pixelFont(13, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QString title = item.title.isEmpty() ? QStringLiteral("Untitled") : item.title;
    // The limit covers icon, gap and title but not the padding: the title gets at most 280 - 18 -
    // 8 = 254, and the padding then makes the widest chip 280 + 2 * 12 = 304.
    const qreal titleWidth = std::min(metrics.horizontalAdvance(title), chipWidest - chipIcon - chipGap);
    const QSizeF size(chipIcon + chipGap + titleWidth + 2 * chipPadX, std::max(chipIcon, metrics.height()) + 2 * chipPadY);

    QPixmap chip((size * devicePixelRatio).toSize());
    chip.setDevicePixelRatio(devicePixelRatio);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCapsule(painter, size, palette);
    const QRectF icon(chipPadX, (size.height() - chipIcon) / 2, chipIcon, chipIcon);
    AppIcon::paint(painter, icon, bundleID(item.source), palette);
    painter.setFont(font);
    painter.setPen(Color::primary(palette));
    painter.drawText(QRectF(icon.right() + chipGap, 0, titleWidth, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title, Qt::ElideRight, titleWidth));
    return chip;
}

void ItemDragChip::paintCapsule(QPainter &painter, const QSizeF &size, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // Half a pixel in, so the outline, 1 wide and centred on the path, stays within `size`.
    capsule.addRoundedRect(QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5), size.height() / 2, size.height() / 2);
    painter.fillPath(capsule, Color::withOpacity(palette.color(QPalette::Window), 0.92));
    painter.setPen(QPen(Color::withOpacity(Color::primary(palette), 0.12), 1));
    painter.drawPath(capsule);
    painter.restore();
}

void ItemDragChip::drag(QWidget &source, const Item &item)
{
    auto *drag = new QDrag(&source);
    // release() gives up the pointer because QDrag takes ownership of its mime data.
    drag->setMimeData(dragProvider(item).release());
    const QPixmap chip = pixmap(item, source.palette(), source.devicePixelRatioF());
    drag->setPixmap(chip);
    // The pixmap's width is in device pixels, the hot spot in logical ones: at ratio 2, a width of
    // 200 gives 100 / 2 = 50.
    drag->setHotSpot(QPoint(chip.width() / 2, chip.height() / 2) / chip.devicePixelRatio());
    drag->exec(Qt::CopyAction);
}
