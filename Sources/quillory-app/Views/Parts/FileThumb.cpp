/*
 * Draws one file tile in two stages: look works out what the tile shows from the file, its side
 * and what is known of the picture, and paint carries that out. decode turns stored bytes into an
 * image that such a picture can hold. No state is kept here between calls, so a tile moves on from
 * its loading fill only when it is painted again with a changed Picture.
 */
#include "Views/Parts/FileThumb.h"

#include "Symbols.h"
#include "Thumbnailer.h"
#include "TypeRegistry.h"
#include "Views/Parts/Color.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

FileThumb::Look FileThumb::look(const Attached &file, double side, const Picture &picture)
{
    Look look;
    // A side of exactly 40 still counts as small: it gets radius 6 and, below, no symbol.
    look.radius = side > 40 ? 9 : 6;
    if (picture.image) {
        look.fill = Look::Fill::picture;
        look.play = TypeRegistry::conforms(file.type, QStringLiteral("public.movie"));
        return look;
    }
    // Until the load has ended the look keeps its defaults, the loading fill without symbol or
    // badge, so no badge shows for a picture that may still come.
    if (!picture.tried)
        return look;
    look.fill = Look::Fill::plain;
    if (side > 40)
        look.symbol = !file.path && !file.thumb ? QStringLiteral("arrow.down.circle") : QStringLiteral("doc");
    const QString ext = file.ext();
    look.badge = ext.isEmpty() ? QStringLiteral("FILE") : ext.left(4);
    return look;
}

void FileThumb::paint(QPainter &painter, const QRectF &square, const Attached &file, const Picture &picture, const QPalette &palette)
{
    // The tile stays square in any rectangle: one of 60 by 40 gives a side of 40, centred, with 10
    // left free on either side.
    const double side = std::min(square.width(), square.height());
    const QRectF box(square.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const Look shown = look(file, side, picture);
    const QColor primary = Color::primary(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, shown.radius, shown.radius);
    painter.setClipPath(clip, Qt::IntersectClip);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if (shown.fill == Look::Fill::picture) {
        // Scaled to fill the square; the clip crops what stands over.
        const QImage &image = *picture.image;
        // Only the proportions matter for the fill: an image of 200 by 100 on a box of 50 is drawn
        // at 100 by 50, and the clip cuts 25 from the left and the right.
        const QSizeF own = QSizeF(image.size()) / image.devicePixelRatio();
        const QSizeF filled = own.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
        if (shown.play) {
            // A fifth of the side but at least 9: a side of 100 gives 20, one of 32 gives 9.
            const int size = int(std::lround(std::max(side * 0.2, 9.0)));
            const QRectF mark(box.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size));
            // A soft dark edge keeps the white mark readable on a light picture.
            const QPixmap shade = Symbols::pixmap(QStringLiteral("play.fill"), size + 2, QColor(0, 0, 0, 102), ratio);
            painter.drawPixmap(mark.adjusted(-1, -1, 1, 1).toRect(), shade);
            painter.drawPixmap(mark.toRect(), Symbols::pixmap(QStringLiteral("play.fill"), size, Qt::white, ratio));
        }
    } else {
        painter.fillRect(box, Color::withOpacity(primary, 0.06));
    }
    if (shown.fill == Look::Fill::plain) {
        const QColor secondary = Color::secondary(palette);
        QFont font = painter.font();
        font.setPixelSize(std::max(1, int(std::lround(std::max(side * 0.14, 8.0)))));
        font.setWeight(QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const double gap = side * 0.05;
        const double symbolSide = shown.symbol ? side * 0.24 : 0;
        // Symbol, gap and badge are centred as one block; without a symbol the badge line alone is
        // centred.
        const double height = symbolSide + (shown.symbol ? gap : 0) + metrics.height();
        double y = box.center().y() - height / 2;
        if (shown.symbol) {
            const int pixels = std::max(1, int(std::lround(symbolSide)));
            const QRectF at(box.center().x() - pixels / 2.0, y, pixels, pixels);
            painter.drawPixmap(at.toRect(), Symbols::pixmap(*shown.symbol, pixels, secondary, ratio));
            y += symbolSide + gap;
        }
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignCenter, shown.badge);
    }
    painter.setClipping(false);
    // The border, on the inside of the rounded square.
    painter.setPen(QPen(Color::withOpacity(primary, 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inward keeps the one pixel pen wholly inside the box, and the radius shrinks by
    // the same half so that the curve still follows the tile's corner.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), shown.radius - 0.5, shown.radius - 0.5);
    painter.restore();
}

std::optional<QImage> FileThumb::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is asked before the read, so that an image over the limit is turned down without
    // its pixels being decoded.
    if (!reader.canRead() || !Thumbnailer::withinLimit(reader.size()))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
