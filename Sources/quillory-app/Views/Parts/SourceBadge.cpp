/*
 * Paints an app's icon with one line of text beside it. The layout rests on measure: paint takes
 * its box from it and sizeHint turns it into whole pixels, so the widget and a badge painted
 * straight into another view come out alike.
 */
#include "Views/Parts/SourceBadge.h"

#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>

namespace {

constexpr qreal iconGap = 6;

QFont badgeFont()
{
    return pixelFont(11.5, QFont::Medium);
}

} // namespace

SourceBadge::SourceBadge(Item item, qreal size, QWidget *parent) : QWidget(parent), item(std::move(item)), iconSize(size)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SourceBadge::text(const Item &item)
{
    const QString app = appName(item.source);
    // With an app named "Chat", the container "Chat Archive" stands alone, while "Team" becomes
    // "Chat · Team".
    if (!app.isEmpty() && item.container.startsWith(app))
        return item.container;
    QStringList parts;
    for (const QString &part : {app, item.container}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QSizeF SourceBadge::measure(const Item &item, qreal size)
{
    const QFontMetricsF metrics(badgeFont());
    return {size + iconGap + metrics.horizontalAdvance(text(item)), std::max(size, metrics.height())};
}

QSizeF SourceBadge::paint(QPainter &painter, QPointF origin, const Item &item, qreal size, const QPalette &palette)
{
    const QSizeF whole = measure(item, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    AppIcon::paint(painter, QRectF(origin.x(), origin.y() + (whole.height() - size) / 2, size, size), bundleID(item.source), palette);
    painter.setFont(badgeFont());
    painter.setPen(Color::secondary(palette));
    painter.drawText(QRectF(origin.x() + size + iconGap, origin.y(), whole.width() - size - iconGap, whole.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text(item));
    painter.restore();
    return whole;
}

QSize SourceBadge::sizeHint() const
{
    // toSize rounds to the nearest pixel, so a width of 80.4 would become 80 and fall short of the
    // text; the extra pixel makes it 81.
    return measure(item, iconSize).toSize() + QSize(1, 0);
}

void SourceBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QPointF(), item, iconSize, palette());
}

#include "moc_SourceBadge.cpp"
