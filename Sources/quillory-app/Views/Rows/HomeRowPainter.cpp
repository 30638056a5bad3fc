/*
 * Draws a two-line row with a small picture in front and a trailing text or clear button, and
 * lists the texts it stands for. The layout works inwards from both ends: the picture has a fixed
 * width on the left, the trailing text its measured width on the right, and the title and second
 * line share what remains. The row's height comes from the fonts alone, so it is the same whatever
 * a row holds. The clear button's place is worked out in one function from the row's rectangle,
 * not from what the row shows.
 */
#include "Views/Rows/HomeRowPainter.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/ListRow.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal outerX = 6;
constexpr qreal padX = 10;
constexpr qreal padY = 5;
constexpr qreal leadWidth = 20;
constexpr qreal leadHeight = 28;
constexpr qreal homeSpacing = 10;
constexpr qreal homeLineGap = 1;
constexpr qreal trailSpace = 6;
constexpr qreal tallest = 52;
constexpr qreal cornerRadius = 8;
constexpr int clearSize = 20;
constexpr int clearInset = 8;
constexpr qreal homeDotSize = 7;

// Two fonts are kept because a single static one would hold on to the weight of the first call.
const QFont &titleFont(bool strong)
{
    static const QFont plain = pixelFont(13);
    static const QFont bold = pixelFont(13, QFont::DemiBold);
    return strong ? bold : plain;
}

const QFont &smallFont()
{
    static const QFont font = pixelFont(11.5);
    return font;
}

// Lets symbols be rendered at the density of the surface being painted; without a device it counts
// as 1.
qreal ratio(const QPainter &painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

// Each kind of picture has its own size and is centred in the frame, so they line up from row to
// row. The initials circle is 22 wide and so reaches 1 past the 20 wide frame on both sides.
void paintLead(QPainter &painter, const HomeRow::Lead &lead, const QRectF &frame, const QPalette &colors)
{
    const QPointF centre = frame.center();
    if (const auto *bar = std::get_if<HomeRow::Bar>(&lead)) {
        const QRectF shape(centre.x() - 1.5, centre.y() - 12, 3, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::withOpacity(Color::fromHex(bar->colorHex, Color::secondary(colors)), bar->opacity));
        painter.drawRoundedRect(shape, 1.5, 1.5);
    } else if (const auto *ring = std::get_if<HomeRow::Ring>(&lead)) {
        const qreal width = 1.5;
        painter.setPen(QPen(Color::fromHex(ring->colorHex, Color::secondary(colors)), width));
        painter.setBrush(Qt::NoBrush);
        // A pen draws half its width to either side of the outline. Pulling the outline in by 0.75
        // all round keeps the ring's outer edge at 13.
        painter.drawEllipse(QRectF(centre.x() - 6.5, centre.y() - 6.5, 13, 13).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    } else if (const auto *icon = std::get_if<HomeRow::Icon>(&lead)) {
        AppIcon::paint(painter, QRectF(centre.x() - 10, centre.y() - 10, 20, 20), icon->bundleID, colors);
    } else if (const auto *person = std::get_if<HomeRow::PersonDot>(&lead)) {
        const QRectF circle(centre.x() - 11, centre.y() - 11, 22, 22);
        Avatar::paint(painter, circle, person->name, pixelFont(9, QFont::DemiBold));
        if (person->unread) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x0A, 0x84, 0xFF));
            // Painted after the circle, so the dot lies over its corner, sticking out 3 to the
            // left and 1 above.
            painter.drawEllipse(QRectF(circle.left() - 3, circle.top() - 1, homeDotSize, homeDotSize));
        }
    } else if (const auto *symbol = std::get_if<HomeRow::Symbol>(&lead)) {
        const int size = 12;
        const QColor ink = symbol->red ? Color::red() : Color::secondary(colors);
        painter.drawPixmap(QPointF(centre.x() - size / 2.0, centre.y() - size / 2.0), Symbols::pixmap(symbol->name, size, ink, ratio(painter)));
    }
}

// The xmark on a faint disc.
void paintClear(QPainter &painter, const QRect &button, const QPalette &colors)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::withOpacity(Color::primary(colors), 0.08));
    painter.drawEllipse(QRectF(button));
    // Rounds to 10, a whole size for the pixmap, which leaves 5 on every side within the button of
    // 20.
    const int glyph = qRound(9.5);
    const QPixmap mark = Symbols::pixmap(QStringLiteral("xmark"), glyph, Color::secondary(colors), ratio(painter));
    painter.drawPixmap(QPointF(button.left() + (button.width() - glyph) / 2.0, button.top() + (button.height() - glyph) / 2.0), mark);
}

} // namespace

// Measured with the semibold title for all rows, so a row keeps its height when it turns strong.
// With lines of 16 and 14 the texts need 31, more than the picture's 28, and the row is 31 + 10 =
// 41 tall; 52 is the limit.
qreal HomeRowPainter::rowHeight()
{
    const qreal lines = QFontMetricsF(titleFont(true)).height() + homeLineGap + QFontMetricsF(smallFont()).height();
    return std::min(std::max(leadHeight, lines) + 2 * padY, tallest);
}

qreal HomeRowPainter::height(const ListRow &, qreal) const
{
    return std::ceil(rowHeight());
}

// A rectangle taller than a row is cut to the row's height from its top, so the button is centred
// on the row and not on any extra space below it.
QRect HomeRowPainter::rowRect(const QRect &row)
{
    return {row.topLeft(), QSize(row.width(), std::min(row.height(), int(std::ceil(rowHeight()))))};
}

QRect HomeRowPainter::clearRect(const QRect &row)
{
    const QRect own = rowRect(row);
    // The 1 is added because QRect::right() is the last pixel inside, not the edge. For a row 300
    // wide and 41 tall at the origin, the button starts at x 300 - 6 - 8 - 20 = 266 and y 21 / 2 =
    // 10.
    return {int(own.right() + 1 - outerX - clearInset - clearSize), own.top() + (own.height() - clearSize) / 2, clearSize, clearSize};
}

void HomeRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &listed) const
{
    const HomeRow &row = *listed.as<HomeRow>();
    const QPalette &colors = option.palette;
    const bool hover = option.state & QStyle::State_MouseOver;
    const QRectF shape = area.adjusted(outerX, 0, -outerX, 0);
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::withOpacity(Color::primary(colors), 0.05));
        painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    }
    paintFocus(painter, shape, option);
    const QRectF content = shape.adjusted(padX, padY, -padX, -padY);
    paintLead(painter, row.lead, QRectF(content.left(), content.center().y() - leadHeight / 2, leadWidth, leadHeight), colors);

    qreal right = content.right();
    const QFont &small = smallFont();
    const QFontMetricsF smallMetrics(small);
    // Takes both the pointer and a clear function; a row without one keeps its trailing text under
    // the pointer.
    const bool clearing = hover && row.clear;
    if (!row.trail.isEmpty()) {
        const qreal width = OneLine::advance(small, row.trail);
        // The clear button takes the trail's place while it shows.
        if (!clearing) {
            painter.setFont(small);
            painter.setPen(row.trailRed ? Color::red() : Color::tertiary(colors));
            OneLine::drawRight(painter, QRectF(content.left(), content.top(), right - content.left(), content.height()), row.trail);
        }
        // Taken off even while the button hides the text. Otherwise the title would widen and be
        // elided anew whenever the pointer comes and goes.
        right -= width + trailSpace;
    }

    const qreal left = content.left() + leadWidth + homeSpacing;
    const qreal textWidth = std::max<qreal>(0, right - left);
    const QFont &title = titleFont(row.strong);
    const qreal titleHeight = QFontMetricsF(title).height();
    // Centres the two lines as one block, from the height of the title font really used.
    const qreal top = content.center().y() - (titleHeight + homeLineGap + smallMetrics.height()) / 2;
    painter.setFont(title);
    painter.setPen(Color::primary(colors));
    OneLine::drawElided(painter, QRectF(left, top, textWidth, titleHeight), row.shownTitle());
    painter.setFont(small);
    painter.setPen(row.subRed ? Color::red() : Color::secondary(colors));
    OneLine::drawElided(painter, QRectF(left, top + titleHeight + homeLineGap, textWidth, smallMetrics.height()), row.sub);

    // Comes last, so that the button lies on top of the row.
    if (clearing)
        paintClear(painter, clearRect(area.toRect()), colors);
}

// Gives three to five entries, as the app's name and "unread" appear only for a row with an item.
// Positions therefore shift, though empty second and trailing texts stay in.
QStringList HomeRowPainter::texts(const ListRow &row) const
{
    const HomeRow &home = *row.as<HomeRow>();
    QStringList parts;
    if (home.item)
        parts.append(appName(home.item->source));
    parts << home.shownTitle() << home.sub.trimmed() << home.trail;
    // A strong title alone is not enough, since it may also mean new; the item itself has to be
    // unread.
    if (home.strong && home.item && home.item->unread)
        parts.append(QStringLiteral("unread"));
    return parts;
}
