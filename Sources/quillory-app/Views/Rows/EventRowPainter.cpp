/*
 * Draws a calendar event as one list row and tells how tall that row is and which texts it shows.
 * One set of insets, gaps and fonts feeds both the painting and the measuring, so the two have to
 * change together. Painting goes from back to front: the tint, the time column, the colour bar,
 * the title and the detail line, then the focus ring and the map button outside the faded part.
 * The clock handed to the constructor is asked again at every paint, so the time text can follow
 * the present while the row stays the same.
 */
#include "Views/Rows/EventRowPainter.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal insetX = 14;
constexpr qreal insetY = 9;
constexpr qreal gap = 10;
constexpr qreal timeWidth = 64;
constexpr qreal dayTimeWidth = 84;
constexpr qreal barWidth = 3;
constexpr qreal timeLineGap = 2;
constexpr qreal textLineGap = 3;
constexpr qreal badgeGap = 6;
constexpr qreal mapSize = 26;
constexpr qreal mapTrailing = 12;
constexpr qreal mapGlyph = 14;
constexpr qreal pastOpacity = 0.45;

// Made on the first call and then kept. As a plain namespace constant the font would be built
// before the application object exists, which is too early for Qt's fonts.
const QFont &timeFont()
{
    static const QFont font = pixelFont(12.5);
    return font;
}

const QFont &timeSmallFont()
{
    static const QFont font = pixelFont(11);
    return font;
}

const QFont &titleFont()
{
    static const QFont font = pixelFont(14, QFont::Medium);
    return font;
}

const QFont &badgeFont()
{
    static const QFont font = pixelFont(10.5, QFont::DemiBold);
    return font;
}

const QFont &detailFont()
{
    static const QFont font = pixelFont(12);
    return font;
}

// The taller of the time column and the text column. An empty second line adds neither its height
// nor its gap. The row's height and the colour bar both come from here, so the bar spans whichever
// column is taller.
qreal contentHeight(const EventRow &row)
{
    const qreal time = QFontMetricsF(timeFont()).height() + (row.timeSecond().isEmpty() ? 0 : timeLineGap + QFontMetricsF(timeSmallFont()).height());
    const qreal text = QFontMetricsF(titleFont()).height() + (row.detail().isEmpty() ? 0 : textLineGap + QFontMetricsF(detailFont()).height());
    return std::max(time, text);
}

} // namespace

// In the initialiser the inner `now` is the parameter, not the member. The function must be
// callable: an empty one throws when the first time text is asked for.
EventRowPainter::EventRowPainter(std::function<Date()> now) : now(std::move(now)) {}

// Measured from the full row area, not from the inset shape. In an area 400 wide and 44 tall at
// the origin, the square starts at x 400 - 12 - 26 = 362 and y 22 - 13 = 9.
QRectF EventRowPainter::mapRect(const QRectF &area)
{
    return {area.right() - mapTrailing - mapSize, area.center().y() - mapSize / 2, mapSize, mapSize};
}

void EventRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    // The row must hold an event, as the result is dereferenced at once.
    const EventRow &shown = *row.as<EventRow>();
    const QPalette &palette = option.palette;
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    const QColor colour = Color::fromHex(shown.event.colorHex, Color::secondary(palette));

    painter.save();
    // Holds for everything up to the restore below, which is why the focus ring and the map button
    // come after it.
    painter.setOpacity(shown.past ? pastOpacity : 1);
    const QRectF shape = area.adjusted(RowMetrics::outerMargin, 0, -RowMetrics::outerMargin, 0);
    // Stays unset for a plain row without the pointer. A running event keeps its own colour under
    // the pointer and only gets stronger, from 0.14 to 0.2, so the hover does not hide that it is
    // running.
    std::optional<QColor> fill;
    if (shown.current)
        fill = Color::withOpacity(colour, hover ? 0.2 : 0.14);
    else if (hover)
        fill = Color::withOpacity(Color::primary(palette), 0.05);
    if (fill) {
        QPainterPath path;
        path.addRoundedRect(shape, RowMetrics::cornerRadius, RowMetrics::cornerRadius);
        painter.fillPath(path, *fill);
    }

    const QRectF content = shape.adjusted(insetX, insetY, -insetX, -insetY);
    // The time column.
    const qreal columnWidth = shown.showDay ? dayTimeWidth : timeWidth;
    const QFont &first = timeFont();
    const QFontMetricsF firstMetrics(first);
    painter.setFont(first);
    painter.setPen(Color::secondary(palette));
    OneLine::drawElided(painter, QRectF(content.left(), content.top(), columnWidth, firstMetrics.height()), shown.timeFirst(now()));
    if (const QString second = shown.timeSecond(); !second.isEmpty()) {
        const QFontMetricsF metrics(timeSmallFont());
        painter.setFont(timeSmallFont());
        painter.setPen(Color::tertiary(palette));
        painter.drawText(QRectF(content.left(), content.top() + firstMetrics.height() + timeLineGap, columnWidth, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, second);
    }

    // The colour bar, as tall as the row's content.
    const QRectF bar(content.left() + columnWidth + gap, content.top() + 1, barWidth, contentHeight(shown) - 2);
    // A radius of 1.5 is half the bar's width of 3, which makes both ends round.
    QPainterPath barPath;
    barPath.addRoundedRect(bar, 1.5, 1.5);
    painter.fillPath(barPath, colour);

    // The title, "Now", and the detail line.
    const qreal left = bar.right() + gap;
    // The texts stop short of the map button.
    const qreal right = shown.mapPlace() ? mapRect(area).left() - gap : content.right();
    // With a map button the texts end 12 + 26 + 10 = 48 before the area's right edge. In a very
    // narrow row that can lie left of where they start, hence the floor of zero.
    const qreal width = std::max<qreal>(0, right - left);
    const QFontMetricsF title(titleFont());
    const QFontMetricsF badge(badgeFont());
    // The badge's room, with its gap, is set aside before the title is elided, so a long title
    // gives way and "Now" still fits behind it.
    const qreal badgeWidth = shown.current ? badgeGap + badge.horizontalAdvance(EventRow::nowBadge) : 0;
    const QString titleText = title.elidedText(shown.event.title, Qt::ElideRight, std::max<qreal>(0, width - badgeWidth));
    painter.setFont(titleFont());
    painter.setPen(Color::primary(palette));
    painter.drawText(QRectF(left, content.top(), width, title.height()), Qt::AlignLeft | Qt::AlignVCenter, titleText);
    if (shown.current) {
        painter.setFont(badgeFont());
        painter.setPen(Color::red());
        // Starts from the width of the elided title, not the full one, so the badge follows the
        // text that is really drawn.
        painter.drawText(QRectF(left + title.horizontalAdvance(titleText) + badgeGap, content.top(), badgeWidth, title.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, EventRow::nowBadge);
    }
    if (const QString detail = shown.detail(); !detail.isEmpty()) {
        const QFontMetricsF metrics(detailFont());
        painter.setFont(detailFont());
        painter.setPen(Color::secondary(palette));
        OneLine::drawElided(painter, QRectF(left, content.top() + title.height() + textLineGap, width, metrics.height()), detail);
    }
    painter.restore();
    // Full strength on a past event too: it is where the keyboard is.
    paintFocus(painter, shape, option);

    if (shown.mapPlace()) {
        // The glyph of 14 sits centred in the square of 26, 6 in from each side. Its ink follows
        // the pointer being over the row, not over the button itself.
        const QRectF button = mapRect(area);
        const qreal glyph = mapGlyph;
        const QColor ink = hover ? Color::secondary(palette) : Color::tertiary(palette);
        Symbols::icon(QStringLiteral("map"), ink)
            .paint(&painter, QRectF(button.center().x() - glyph / 2, button.center().y() - glyph / 2, glyph, glyph).toRect());
    }
}

// Gives five entries in a fixed order. A part the row lacks stays in as an empty string, so the
// positions do not shift.
QStringList EventRowPainter::texts(const ListRow &row) const
{
    const EventRow &shown = *row.as<EventRow>();
    return {shown.timeFirst(now()), shown.timeSecond(), shown.event.title, shown.current ? EventRow::nowBadge : QString(), shown.detail()};
}

// The width plays no part, since the texts stay on single lines and are not wrapped.
qreal EventRowPainter::height(const ListRow &row, qreal) const
{
    return contentHeight(*row.as<EventRow>()) + 2 * insetY;
}
