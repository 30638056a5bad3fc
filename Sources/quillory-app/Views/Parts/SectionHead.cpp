/*
 * Draws a section's heading line: an optional app icon, an optional symbol, the caption and, at
 * the right end, a count. layout() works out the places from the content and a rectangle alone,
 * and both paint() and sizeHint() use it, so what is measured agrees with what is drawn. paint()
 * reads only its arguments, so it can draw a heading onto any painter, not just this widget's.
 */
#include "Views/Parts/SectionHead.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionLabel.h"

#include <QFontMetricsF>
#include <QtMath>

namespace {

constexpr qreal spacing = 8;
constexpr qreal iconSize = 18;
constexpr qreal symbolBox = 18;
constexpr int symbolSize = 12;

} // namespace

qreal SectionHead::lineHeight()
{
    // The tallest of icon, caption and count text, so at least 18 whatever the fonts.
    return std::max({iconSize, QFontMetricsF(SectionLabel::font()).height(), QFontMetricsF(pixelFont(12)).height()});
}

SectionHead::SectionHead(Content content, QWidget *parent) : QWidget(parent), shown(std::move(content))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionHead::setContent(const Content &content)
{
    // Equal content returns early and spares a new layout and repaint.
    if (shown == content)
        return;
    shown = content;
    updateGeometry();
    update();
}

std::optional<QString> SectionHead::countText(const std::optional<qint64> &count)
{
    // Zero and negative counts give no text, so layout() reserves no room for them.
    if (!count || *count < 1)
        return std::nullopt;
    return QString::number(*count);
}

SectionHead::Layout SectionHead::layout(const Content &content, const QRectF &rect)
{
    Layout result;
    const qreal middle = rect.center().y();
    qreal x = rect.left();
    // Puts a box at the running left edge, centred on the line, and moves the edge past it. With
    // icon and symbol in a rectangle starting at 0, the icon starts at 0, the symbol at 26 and the
    // caption at 52.
    auto place = [&](qreal width, qreal height) {
        const QRectF box(x, middle - height / 2, width, height);
        x += width + spacing;
        return box;
    };
    if (content.bundleID)
        result.icon = place(iconSize, iconSize);
    if (content.symbol)
        result.symbol = place(symbolBox, symbolBox);
    qreal right = rect.right();
    if (const std::optional<QString> count = countText(content.count)) {
        const QFontMetricsF metrics(pixelFont(12));
        const qreal width = metrics.horizontalAdvance(*count);
        result.count = QRectF(right - width, middle - metrics.height() / 2, width, metrics.height());
        right -= width + spacing;
    }
    // The caption takes the room up to the count; the flexible space is the rest of it.
    const qreal labelHeight = QFontMetricsF(SectionLabel::font()).height();
    // In a rectangle 300 wide with a count 14 wide, the right edge falls to 278, so a caption
    // starting at 52 gets 226. The width stops at 0 when the line is too narrow.
    result.label = QRectF(x, middle - labelHeight / 2, std::max<qreal>(0, right - x), labelHeight);
    return result;
}

void SectionHead::paint(QPainter &painter, const QRectF &rect, const Content &content, const QPalette &palette)
{
    const Layout places = layout(content, rect);
    if (places.icon)
        AppIcon::paint(painter, *places.icon, *content.bundleID, palette);
    if (places.symbol) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const QPixmap symbol = Symbols::pixmap(*content.symbol, symbolSize, Color::secondary(palette), ratio);
        // A missing picture leaves its box empty, and the caption keeps its place.
        if (!symbol.isNull()) {
            // Centres the 12-pixel symbol in its 18-pixel box, 3 pixels in from each side.
            const QPointF corner = places.symbol->center() - QPointF(symbolSize / 2.0, symbolSize / 2.0);
            painter.drawPixmap(QRectF(corner, QSizeF(symbolSize, symbolSize)), symbol, QRectF(symbol.rect()));
        }
    }
    SectionLabel::paint(painter, places.label, content.label, palette);
    if (places.count) {
        painter.save();
        painter.setFont(pixelFont(12));
        painter.setPen(Color::tertiary(palette));
        painter.drawText(*places.count, Qt::AlignRight | Qt::AlignVCenter, *countText(content.count));
        painter.restore();
    }
}

QSize SectionHead::sizeHint() const
{
    // The very wide rectangle only serves to find where the caption starts; its full text width is
    // then added, and the gap and the count if there is one.
    const Layout places = layout(shown, QRectF(0, 0, 100000, lineHeight()));
    qreal width = places.label.left() + QFontMetricsF(SectionLabel::font()).horizontalAdvance(shown.label);
    if (places.count)
        width += spacing + places.count->width();
    return {qCeil(width), qCeil(lineHeight())};
}

QSize SectionHead::minimumSizeHint() const
{
    // A minimum width of 0 lets a narrow page squeeze the heading below its preferred width.
    return {0, qCeil(lineHeight())};
}

void SectionHead::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), shown, palette());
}

#include "moc_SectionHead.cpp"
