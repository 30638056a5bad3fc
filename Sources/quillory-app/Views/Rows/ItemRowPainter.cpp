/*
 * Draws, measures and words an item row from one set of lines, so that the three agree. lines()
 * gathers the texts, font and measures; paintLines() draws them and returns the icon's rectangle,
 * which the app icon and then the unread dot are placed by. The row must hold an ItemRow, as the
 * pointer from as<ItemRow>() is used without a check.
 */
#include "Views/Rows/ItemRowPainter.h"

#include "Views/Parts/AppIcon.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>

namespace {

constexpr qreal insetX = 12;
constexpr qreal iconSize = 22;
constexpr qreal lineGap = 2;
constexpr qreal trailGap = 6;

} // namespace

ItemRowPainter::ItemRowPainter(std::function<Date()> now) : now(std::move(now)) {}

// now() is called here and not when the rows are set, so each repaint words the trail against the
// time it gives then.
RowPainter::Lines ItemRowPainter::lines(const ListRow &row, bool worded) const
{
    const ItemRow &shown = *row.as<ItemRow>();
    // The trail is always set for painting: an item without a time keeps the gap before it.
    return {shown.title(), RowMetrics::titleFont(shown.item.unread), shown.secondLine(),
            worded ? std::optional<QString>(shown.trailText(now())) : std::nullopt, iconSize, insetX, lineGap, trailGap};
}

void ItemRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    const ItemRow &shown = *row.as<ItemRow>();
    const QRectF icon = paintLines(painter, area, option, lines(row), shown.selected);
    AppIcon::paint(painter, icon, bundleID(shown.item.source), option.palette);
    if (shown.item.unread) {
        const qreal dot = RowMetrics::unreadDot;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x0A, 0x84, 0xFF));
        // Drawn after the icon so that it lies on top, reaching 2 past the icon's right edge and 1
        // below its bottom.
        painter.drawEllipse(QRectF(icon.right() - dot + 2, icon.bottom() - dot + 1, dot, dot));
    }
}

QStringList ItemRowPainter::texts(const ListRow &row) const
{
    const ItemRow &shown = *row.as<ItemRow>();
    const Lines drawn = lines(row);
    return {appName(shown.item.source), drawn.title, drawn.second, drawn.trail.value_or(QString()),
            shown.item.unread ? unreadWord : QString()};
}

qreal ItemRowPainter::height(const ListRow &row, qreal) const
{
    const ItemRow &shown = *row.as<ItemRow>();
    // An unread item with a second line uses index 2 + 1 = 3, a read one without uses 0. The
    // reference lets the height be stored in place; a negative value marks one not yet measured.
    qreal &kept = heights[(shown.item.unread ? 2 : 0) + (shown.secondLine().isEmpty() ? 0 : 1)];
    // Wording every row's date against the clock only to measure a long list would be wasted.
    if (kept < 0)
        kept = linesHeight(lines(row, false));
    return kept;
}
