#include "Views/Parts/Mark.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"

#include <QPainterPath>

void Mark::paint(QPainter &painter, const QRectF &rect, std::optional<Source> source, const QPalette &palette)
{
    const qreal size = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    const QColor fill = Color::fromHex(source ? markHex(*source) : QStringLiteral("#8E8E93"), Color::secondary(palette));
    const QColor ink = source && markInkIsDark(*source) ? QColor::fromRgbF(0, 0, 0, 0.78f) : QColor(Qt::white);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(square, 0.26 * size, 0.26 * size);
    painter.fillPath(background, fill);

    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int symbolSize = std::max(1, qRound(0.56 * size));
    const QPixmap symbol = Symbols::pixmap(source ? markSymbol(*source) : QStringLiteral("app.fill"), symbolSize, ink, ratio);
    if (!symbol.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(square.center().x() - symbolSize / 2.0, square.center().y() - symbolSize / 2.0, symbolSize, symbolSize);
        painter.drawPixmap(target, symbol, QRectF(symbol.rect()));
    }
    painter.restore();
}
