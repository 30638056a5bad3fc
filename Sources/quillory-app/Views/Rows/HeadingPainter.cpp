/*
 * Draws a heading in the manner of its style and reports its height and texts by the same style.
 * The app, day and caption styles are handed to shared parts, while the group and empty styles are
 * laid out here, with fonts and sizes that painting and measuring share. A new style needs a case
 * in all three methods: without one it paints nothing, has no texts and is zero tall.
 */
#include "Views/Rows/HeadingPainter.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/DayHeader.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionHead.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>

namespace {

constexpr qreal dotSize = 9;
constexpr qreal spacing = 8;

// A group's count, zero when it has none.
QString groupCount(const HeadingRow &heading)
{
    return QString::number(heading.count.value_or(0));
}

// A group's heading: the dot, the name and the count, centred on one line.
void paintGroup(QPainter &painter, const QRectF &area, const HeadingRow &heading, const QPalette &palette)
{
    // Moves right past each part as it is drawn. Without a dot the name starts at the left edge.
    qreal x = area.left();
    const qreal middle = area.center().y();
    painter.setRenderHint(QPainter::Antialiasing);
    if (heading.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::fromHex(heading.color, Color::secondary(palette)));
        painter.drawEllipse(QRectF(x, middle - dotSize / 2, dotSize, dotSize));
        x += dotSize + spacing;
    }
    const QFontMetricsF name(RowMetrics::headingFont());
    const QFontMetricsF number(RowMetrics::countFont());
    const QString count = groupCount(heading);
    const qreal countWidth = number.horizontalAdvance(count);
    // The count gets its room first and the name takes what is left. In a width of 200, with the
    // dot's 17 and a count 15 wide, the name may use 200 - 17 - 8 - 15 = 160. A shorter name keeps
    // its own width, so the count follows it closely and does not move to the trailing edge.
    const qreal nameWidth = std::min(name.horizontalAdvance(heading.label), std::max<qreal>(0, area.right() - x - spacing - countWidth));
    painter.setFont(RowMetrics::headingFont());
    painter.setPen(Color::primary(palette));
    painter.drawText(QRectF(x, middle - name.height() / 2, nameWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     name.elidedText(heading.label, Qt::ElideRight, nameWidth));
    x += nameWidth + spacing;
    painter.setFont(RowMetrics::countFont());
    painter.setPen(Color::secondary(palette));
    // Centred on the same middle as the name, by line height and not by baseline.
    painter.drawText(QRectF(x, middle - number.height() / 2, countWidth, number.height()), Qt::AlignLeft | Qt::AlignVCenter, count);
}

constexpr qreal emptyInset = 2;

QFont emptyDaysFont()
{
    return pixelFont(13, QFont::Medium);
}

QFont emptyNoteFont()
{
    return pixelFont(12.5);
}

// Days with nothing on them and the note that says so, on the first line's baseline.
void paintEmpty(QPainter &painter, const QRectF &area, const HeadingRow &heading, const QPalette &palette)
{
    const QFontMetricsF days(emptyDaysFont());
    const QFontMetricsF note(emptyNoteFont());
    // The larger ascent sets the baseline, so neither font reaches above the inset. The height of
    // this style is summed from the same ascents and must stay in step.
    const qreal baseline = area.top() + emptyInset + std::max(days.ascent(), note.ascent());
    painter.setFont(emptyDaysFont());
    painter.setPen(Color::secondary(palette));
    const QString named = days.elidedText(heading.label, Qt::ElideRight, area.width());
    painter.drawText(QPointF(area.left(), baseline), named);
    // Measured from the elided names, so the note starts right behind what is drawn.
    const qreal x = area.left() + days.horizontalAdvance(named) + spacing;
    painter.setFont(emptyNoteFont());
    painter.setPen(Color::tertiary(palette));
    painter.drawText(QPointF(x, baseline), note.elidedText(heading.detail, Qt::ElideRight, std::max<qreal>(0, area.right() - x)));
}

} // namespace

void HeadingPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    // The row must hold a heading, as the result is dereferenced at once.
    const HeadingRow &heading = *row.as<HeadingRow>();
    switch (heading.style) {
    case HeadingRow::Style::app:
        SectionHead::paint(painter, area, {heading.label, heading.bundleID, heading.symbol, heading.count}, option.palette);
        break;
    case HeadingRow::Style::group:
        paintGroup(painter, area, heading, option.palette);
        break;
    case HeadingRow::Style::day:
        DayHeader::paint(painter, area, heading.label, heading.detail, option.palette);
        break;
    case HeadingRow::Style::caption:
        SectionLabel::paint(painter, area, heading.label, option.palette);
        break;
    case HeadingRow::Style::empty:
        paintEmpty(painter, area, heading, option.palette);
        break;
    }
}

QStringList HeadingPainter::texts(const ListRow &row) const
{
    const HeadingRow &heading = *row.as<HeadingRow>();
    switch (heading.style) {
    case HeadingRow::Style::app:
        // A count without a text becomes an empty string, so this style gives two entries either
        // way.
        return {heading.label, SectionHead::countText(heading.count).value_or(QString())};
    case HeadingRow::Style::group:
        // Uses the same count text as the painting, so a group without a count reads "0" here as
        // well.
        return {heading.label, groupCount(heading)};
    case HeadingRow::Style::day:
    case HeadingRow::Style::empty:
        return {heading.label, heading.detail};
    case HeadingRow::Style::caption:
        return {heading.label};
    }
    // Reached only if the style is none of the listed values.
    return {};
}

qreal HeadingPainter::height(const ListRow &row, qreal) const
{
    switch (row.as<HeadingRow>()->style) {
    case HeadingRow::Style::app:
        return SectionHead::lineHeight();
    case HeadingRow::Style::group:
        // The tallest part decides, as all are centred on one line. The dot counts only when it is
        // drawn.
        return std::max({QFontMetricsF(RowMetrics::headingFont()).height(), QFontMetricsF(RowMetrics::countFont()).height(),
                         row.as<HeadingRow>()->dot ? dotSize : 0});
    case HeadingRow::Style::day:
        return DayHeader::height();
    case HeadingRow::Style::caption:
        return QFontMetricsF(SectionLabel::font()).height();
    case HeadingRow::Style::empty: {
        const QFontMetricsF days(emptyDaysFont());
        const QFontMetricsF note(emptyNoteFont());
        // Both on one baseline: the taller ascent over the deeper descent.
        return 2 * emptyInset + std::max(days.ascent(), note.ascent()) + std::max(days.descent(), note.descent());
    }
    }
    return 0;
}
