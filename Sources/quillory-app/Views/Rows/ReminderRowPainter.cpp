/*
 * Draws a reminder row and measures it by the same geometry: contentOf() takes the margins off the
 * area, then layoutOf() gives the due wording its full width and the title what is left. paint()
 * and height() both go through these two, so the title wraps alike in each. The clock is read on
 * each call; as the due wording can change with it, so can the title's width and the row's height.
 */
#include "Views/Rows/ReminderRowPainter.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/TextLines.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>

namespace {

constexpr qreal reminderInsetX = 14;
constexpr qreal reminderInsetY = 8;
constexpr qreal gap = 10;
constexpr qreal dot = 8;
constexpr qreal reminderLineGap = 2;
constexpr qreal trailGap = 6;
constexpr int titleLines = 2;

const QFont &reminderTitleFont()
{
    static const QFont font = pixelFont(13.5);
    return font;
}

const QFont &smallFont()
{
    static const QFont font = pixelFont(11.5);
    return font;
}

// Where the texts and the due wording go: inset, dot, gap, texts, at least 6, due wording, inset.
struct Layout {
    qreal textLeft = 0;
    qreal textWidth = 0;
    QString due;
    qreal dueWidth = 0;
};

Layout layoutOf(const ReminderRow &row, const QRectF &content, Date now)
{
    Layout result;
    result.due = row.due(now);
    result.dueWidth = result.due.isEmpty() ? 0 : QFontMetricsF(smallFont()).horizontalAdvance(result.due);
    result.textLeft = content.left() + dot + gap;
    // With content from 20 to 320 the texts start at 20 + 8 + 10 = 38. A due wording 50 wide
    // leaves them 320 - 38 - 56 = 226; without one the trailing gap goes too and they get 282. The
    // floor of 0 covers rows too narrow for both.
    result.textWidth = std::max<qreal>(0, content.right() - result.textLeft - (result.dueWidth > 0 ? trailGap + result.dueWidth : 0));
    return result;
}

QRectF contentOf(const QRectF &area)
{
    return area.adjusted(RowMetrics::outerMargin + reminderInsetX, reminderInsetY, -RowMetrics::outerMargin - reminderInsetX, -reminderInsetY);
}

} // namespace

ReminderRowPainter::ReminderRowPainter(std::function<Date()> now, std::function<bool(const Item &)> overdue)
    : now(std::move(now)), overdue(std::move(overdue))
{
}

void ReminderRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    const ReminderRow &shown = *row.as<ReminderRow>();
    const QPalette &palette = option.palette;
    paintShape(painter, area, option, false);
    const QRectF content = contentOf(area);
    const Layout layout = layoutOf(shown, content, now());
    const QFontMetricsF title(reminderTitleFont());
    const QFontMetricsF small(smallFont());

    // The dot's bottom sits 1 below the first line's baseline.
    const qreal baseline = content.top() + title.ascent();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::fromHex(shown.reminder.colorHex, Color::secondary(palette)));
    // The ellipse is placed by its top, hence the dot's size taken off: with the baseline at 20 it
    // runs from 13 to 21.
    painter.drawEllipse(QRectF(content.left(), baseline + 1 - dot, dot, dot));

    qreal y = content.top();
    painter.setFont(reminderTitleFont());
    painter.setPen(Color::primary(palette));
    for (const QString &line : textLines(shown.reminder.title, reminderTitleFont(), layout.textWidth, titleLines)) {
        painter.drawText(QRectF(layout.textLeft, y, layout.textWidth, title.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        // Steps by the height without the leading, just as height() multiplies it by the number of
        // lines; the two must change together.
        y += title.height();
    }
    if (const QString detail = shown.detail(); !detail.isEmpty()) {
        painter.setFont(smallFont());
        painter.setPen(Color::secondary(palette));
        OneLine::drawElided(painter, QRectF(layout.textLeft, y + reminderLineGap, layout.textWidth, small.height()), detail);
    }
    if (layout.dueWidth > 0) {
        painter.setFont(smallFont());
        // The colour is chosen only when there is a wording to draw, so a reminder without one is
        // never asked about here.
        painter.setPen(overdue(shown.reminder) ? Color::red() : Color::tertiary(palette));
        // On the title's first baseline.
        painter.drawText(QPointF(content.right() - layout.dueWidth, baseline), layout.due);
    }
}

QStringList ReminderRowPainter::texts(const ListRow &row) const
{
    const ReminderRow &shown = *row.as<ReminderRow>();
    const QString due = shown.due(now());
    // The list has four entries whatever the row shows, with empty strings for missing parts. The
    // overdue word needs a due wording, so a row with showDue off does not get it.
    return {shown.reminder.title, shown.detail(), due, !due.isEmpty() && overdue(shown.reminder) ? overdueWord : QString()};
}

qreal ReminderRowPainter::height(const ListRow &row, qreal width) const
{
    const ReminderRow &shown = *row.as<ReminderRow>();
    // The height of 100 is arbitrary: layoutOf() reads only the left and right edges of the
    // content.
    const QRectF content = contentOf(QRectF(0, 0, width, 100));
    const Layout layout = layoutOf(shown, content, now());
    const qreal title = QFontMetricsF(reminderTitleFont()).height() * textLines(shown.reminder.title, reminderTitleFont(), layout.textWidth, titleLines).size();
    const qreal detail = shown.detail().isEmpty() ? 0 : reminderLineGap + QFontMetricsF(smallFont()).height();
    return title + detail + 2 * reminderInsetY;
}
