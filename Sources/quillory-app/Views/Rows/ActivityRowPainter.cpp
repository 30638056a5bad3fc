/*
 * Lays out an activity row as three columns on one line: time, app icon and title. The clock is a
 * function asked at each paint() and texts() call, so the time's wording follows the present
 * moment. height() uses the same fonts and insets as paint(), so a change to one has to be carried
 * to the other.
 */
#include "Views/Rows/ActivityRowPainter.h"

#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal insetX = 14;
constexpr qreal insetY = 6;
constexpr qreal gap = 10;

const QFont &timeFont()
{
    static const QFont font = pixelFont(12);
    return font;
}

const QFont &textFont()
{
    static const QFont font = pixelFont(13);
    return font;
}

} // namespace

ActivityRowPainter::ActivityRowPainter(std::function<Date()> now) : now(std::move(now)) {}

void ActivityRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    // The row must be an ItemRow, as the result is used without a check.
    const ItemRow &shown = *row.as<ItemRow>();
    paintShape(painter, area, option, shown.selected);
    const QRectF content = area.adjusted(insetX, insetY, -insetX, -insetY);
    painter.setFont(timeFont());
    painter.setPen(Color::secondary(option.palette));
    OneLine::drawElided(painter, QRectF(content.left(), content.top(), timeWidth, content.height()), shown.trailText(now()));
    const qreal iconLeft = content.left() + timeWidth + gap;
    AppIcon::paint(painter, QRectF(iconLeft, content.center().y() - iconSize / 2, iconSize, iconSize), bundleID(shown.item.source),
                   option.palette);
    // For an area starting at 0, the time starts at 14, the icon at 86 and the text at 114.
    const qreal textLeft = iconLeft + iconSize + gap;
    painter.setFont(textFont());
    painter.setPen(Color::primary(option.palette));
    // A very narrow row gives the title a width of zero, not a negative one.
    OneLine::drawElided(painter, QRectF(textLeft, content.top(), std::max<qreal>(content.right() - textLeft, 0), content.height()),
                        shown.title());
}

qreal ActivityRowPainter::height(const ListRow &, qreal) const
{
    // Worked out once, since the fonts and icon size are fixed. A tallest part of 18 gives a row
    // of 30.
    static const qreal tallest = std::max({iconSize, QFontMetricsF(timeFont()).height(), QFontMetricsF(textFont()).height()});
    return std::ceil(tallest) + 2 * insetY;
}

QStringList ActivityRowPainter::texts(const ListRow &row) const
{
    const ItemRow &shown = *row.as<ItemRow>();
    return {shown.trailText(now()), appName(shown.item.source), shown.title()};
}
