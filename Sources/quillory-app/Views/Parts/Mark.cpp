/*
 * Finds how an app's mark looks and draws it. The `of` functions turn a source or a bundle ID into
 * a Look, plain data that can be compared, and paint draws such a Look centred in whatever
 * rectangle it is given.
 */
#include "Views/Parts/Mark.h"

#include "Model/NamedApp.h"
#include "Model/RunningModel.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"

#include <QPainterPath>

Mark::Look Mark::of(Source source)
{
    return {markSymbol(source), markHex(source), markInkIsDark(source)};
}

Mark::Look Mark::of(const QString &bundleID)
{
    // The order decides: a known source wins over a named app, and the outside app is asked for
    // only when the platform's list has none.
    if (const std::optional<Source> source = SourceInfo::of(bundleID))
        return of(*source);
    std::optional<NamedApp> named = NamedApps::find(NamedApps::platform(), bundleID);
    if (!named)
        named = RunningModel::outsideApp(bundleID);
    if (named)
        return {named->symbol, named->hex, named->darkInk};
    return {SourceInfo::otherMarkSymbol, SourceInfo::otherMarkHex, false};
}

void Mark::paint(QPainter &painter, const QRectF &rect, const Look &look, const QPalette &palette)
{
    // The shorter side sets the size: a 60 by 40 rectangle gets a 40 square starting 10 from its
    // left, with corners of radius 10.4 and a symbol of 22, rounded from 22.4.
    const qreal size = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    const QColor fill = Color::fromHex(look.hex, Color::secondary(palette));
    const QColor ink = look.darkInk ? QColor::fromRgbF(0, 0, 0, 0.78f) : QColor(Qt::white);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(square, 0.26 * size, 0.26 * size);
    painter.fillPath(background, fill);

    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int symbolSize = std::max(1, qRound(0.56 * size));
    const QPixmap symbol = Symbols::pixmap(look.symbol, symbolSize, ink, ratio);
    // Without a pixmap the coloured square stands alone. Otherwise the whole pixmap is drawn into
    // the target, however many pixels it has.
    if (!symbol.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(square.center().x() - symbolSize / 2.0, square.center().y() - symbolSize / 2.0, symbolSize, symbolSize);
        painter.drawPixmap(target, symbol, QRectF(symbol.rect()));
    }
    painter.restore();
}
