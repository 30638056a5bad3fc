/*
 * Works out what a photo tile shows and paints it. paint() first fixes the tile's rectangle, then
 * takes a Look from the item and draws in layers: gradient, picture or placeholder mark, video
 * badge, heart. Later layers cover earlier ones, and one rounded clip cuts them all. The item's
 * title marks a video, its kind a favourite, and its snippet gives the video's length. Nothing is
 * kept between calls, and the painter's state is restored at the end.
 */
#include "Views/Parts/PhotoThumb.h"

#include "Model/When.h"
#include "Symbols.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Around the badge and the heart, and inside the badge.
constexpr double inset = 6;
constexpr double badgePadX = 6;
constexpr double badgePadY = 3;
constexpr double badgeGap = 3;
constexpr int playSide = 8;
constexpr int heartSide = 10;
constexpr int photoSide = 18;

QFont badgeFont()
{
    // DejaVu Sans, the font every page is drawn in, has digits of one width, so a running
    // length keeps its place.
    return pixelFont(10.5, QFont::DemiBold);
}

qreal ratioOf(const QPainter &painter)
{
    // A painter without a device counts as one pixel per unit.
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

// The symbol in a square of `side` at `at`.
void paintSymbol(QPainter &painter, const QRectF &at, const QString &name, int side, const QColor &ink)
{
    const QPixmap picture = Symbols::pixmap(name, side, ink, ratioOf(painter));
    // The source rectangle is in the pixmap's own pixels and the target in the painter's units, so
    // the whole symbol lands in `at` at any pixel ratio.
    painter.drawPixmap(at, picture, QRectF(picture.rect()));
}

void paintBadge(QPainter &painter, const QRectF &tile, const QString &length)
{
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    // The gap belongs to the text's width, so a badge without a length is just the symbol and its
    // padding: 6 + 8 + 6 = 20 wide.
    const double textWidth = length.isEmpty() ? 0 : badgeGap + metrics.horizontalAdvance(length);
    // The font's height counts even without a length, so badges are equally tall with or without
    // one.
    const double contentHeight = std::max<double>(playSide, metrics.height());
    const QSizeF size(2 * badgePadX + playSide + textWidth, 2 * badgePadY + contentHeight);
    const QRectF badge(QPointF(tile.left() + inset, tile.bottom() - inset - size.height()), size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, qRound(0.45 * 255)));
    painter.drawRoundedRect(badge, size.height() / 2, size.height() / 2);
    const double middle = badge.center().y();
    const QRectF play(badge.left() + badgePadX, middle - playSide / 2.0, playSide, playSide);
    paintSymbol(painter, play, QStringLiteral("play.fill"), playSide, Qt::white);
    if (length.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The box starts after the gap but its width includes the gap, so it is 3 wider than the
    // text's advance and reaches into the right padding.
    painter.drawText(QRectF(play.right() + badgeGap, badge.top(), textWidth, badge.height()), Qt::AlignLeft | Qt::AlignVCenter, length);
}

void paintHeart(QPainter &painter, const QRectF &tile)
{
    const QRectF heart(tile.right() - inset - heartSide, tile.top() + inset, heartSide, heartSide);
    // A soft shadow of radius 2: the mark in faint black around its own place.
    const QColor shade(0, 0, 0, qRound(0.4 * 255 / 3));
    // Each copy has alpha 34 of 255. Where all five overlap they add up to about half black, and
    // at the rim fewer overlap, so the shadow fades outwards. The white heart must come last, or
    // the shade would dim it.
    for (const QPointF by : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1), QPointF(0, 0)})
        paintSymbol(painter, heart.translated(by), QStringLiteral("heart.fill"), heartSide, shade);
    paintSymbol(painter, heart, QStringLiteral("heart.fill"), heartSide, Qt::white);
}

} // namespace

bool PhotoThumb::isVideo(const Item &item)
{
    return item.title == QLatin1String("Video");
}

bool PhotoThumb::isFavorite(const Item &item)
{
    return item.kind == QLatin1String("favorite");
}

QString PhotoThumb::tooltip(const Item &item)
{
    if (isVideo(item))
        return QStringLiteral("Video, ") + item.snippet;
    if (item.modified)
        return When::longDay(*item.modified);
    return QStringLiteral("Photo");
}

PhotoThumb::Look PhotoThumb::look(const Item &item, bool hasPicture)
{
    const QColor color = Avatar::color(item.id);
    Look look{.from = Color::withOpacity(color, 0.55), .to = Color::withOpacity(color, 0.25), .photoMark = !hasPicture};
    look.video = isVideo(item);
    // Only a video's snippet is taken as a length; a photo's is left out of the look.
    if (look.video)
        look.length = item.snippet;
    look.favorite = isFavorite(item);
    look.tooltip = tooltip(item);
    return look;
}

QRectF PhotoThumb::tileRect(const QRectF &frame, bool square)
{
    if (!square)
        return frame;
    // A 120 by 80 frame gives a side of 80, with 20 left free at the left and right.
    const double side = std::min(frame.width(), frame.height());
    return {frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side)};
}

QPainterPath PhotoThumb::shape(const QRectF &frame, double corner, bool square)
{
    QPainterPath path;
    path.addRoundedRect(tileRect(frame, square), corner, corner);
    return path;
}

void PhotoThumb::paint(QPainter &painter, const QRectF &frame, const Item &item, const std::optional<QImage> &picture, double corner,
                       bool square)
{
    const QRectF tile = tileRect(frame, square);
    // A tile without width or height stops here, before the painter is touched.
    if (tile.isEmpty())
        return;
    const Look shown = look(item, picture.has_value());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Intersecting keeps a clip the caller has set, such as a list's visible part; replacing it
    // would let the tile paint outside. The save above lets restore() bring the caller's clip
    // back.
    painter.setClipPath(shape(frame, corner, square), Qt::IntersectClip);

    // The gradient is drawn under a loaded picture too, so it shows through transparent parts of
    // the picture.
    QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
    gradient.setColorAt(0, shown.from);
    gradient.setColorAt(1, shown.to);
    painter.fillRect(tile, gradient);
    if (picture) {
        // Scaled to fill the tile; the clip crops what stands over.
        const QSizeF own = QSizeF(picture->size()) / picture->devicePixelRatio();
        // A 400 by 200 picture in a 100 by 100 tile becomes 200 by 100; centred, it stands over by
        // 50 on the left and right.
        const QSizeF filled = own.scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(tile.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), *picture);
    } else {
        const QRectF mark(tile.center() - QPointF(photoSide / 2.0, photoSide / 2.0), QSizeF(photoSide, photoSide));
        paintSymbol(painter, mark, QStringLiteral("photo"), photoSide, QColor(255, 255, 255, qRound(0.7 * 255)));
    }
    // The badge sits at the bottom left and the heart at the top right, so a favourite video can
    // show both.
    if (shown.video)
        paintBadge(painter, tile, shown.length);
    if (shown.favorite)
        paintHeart(painter, tile);
    painter.restore();
}
