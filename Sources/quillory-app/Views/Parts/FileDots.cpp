/*
 * Measures and paints a row of file tiles, followed by a "+N" count when there are more files than
 * tiles. size and paint share the same steps along the row and must change together. paint also
 * takes its height from size, to centre tiles and count on one line, and gets each tile's picture
 * from the store.
 */
#include "Views/Parts/FileDots.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/FileThumb.h"
#include "Views/Parts/FileThumbStore.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

QFont countFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

// The count stands 2 points further off than the tiles do from each other.
constexpr double countGap = FileDots::spacing + 2;

} // namespace

std::optional<QString> FileDots::more(const QList<Attached> &files)
{
    if (files.size() <= shown)
        return std::nullopt;
    return QStringLiteral("+") + QString::number(files.size() - shown);
}

QSizeF FileDots::size(const QList<Attached> &files, double side)
{
    const qsizetype tiles = std::min<qsizetype>(files.size(), shown);
    // A row of n tiles has n - 1 gaps; the max keeps an empty list from counting -1 of them.
    double width = tiles * side + std::max<qsizetype>(tiles - 1, 0) * spacing;
    double height = tiles > 0 ? side : 0;
    if (const std::optional<QString> count = more(files)) {
        const QFontMetricsF metrics(countFont(QFont()));
        width += countGap + metrics.horizontalAdvance(*count);
        // The count may stand taller than small tiles, and then it sets the row's height.
        height = std::max(height, metrics.height());
    }
    return {width, height};
}

void FileDots::paint(QPainter &painter, QPointF at, const QList<Attached> &files, double side, FileThumbStore &pictures,
                     const QPalette &palette)
{
    // Pictures are asked for at the device's pixel ratio, or at 1 when the painter has no device.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const double height = size(files, side).height();
    double x = at.x();
    const qsizetype tiles = std::min<qsizetype>(files.size(), shown);
    for (qsizetype i = 0; i < tiles; ++i) {
        // Centres the tile in the row: a side of 16 in a height of 20 starts 2 down.
        const QRectF square(x, at.y() + (height - side) / 2, side, side);
        FileThumb::paint(painter, square, files[i], pictures.picture(files[i], side, scale), palette);
        x += side + spacing;
    }
    if (const std::optional<QString> count = more(files)) {
        painter.save();
        const QFont font = countFont(painter.font());
        painter.setFont(font);
        painter.setPen(Color::secondary(palette));
        // The loop leaves x one spacing past the last tile. That spacing is taken back before
        // countGap is added, as size reckons it, so the count starts at x + 2.
        const double left = tiles > 0 ? x - spacing + countGap : x;
        painter.drawText(QRectF(left, at.y(), QFontMetricsF(font).horizontalAdvance(*count) + 1, height),
                         Qt::AlignLeft | Qt::AlignVCenter, *count);
        painter.restore();
    }
}
