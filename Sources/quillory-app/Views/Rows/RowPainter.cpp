/*
 * Lays out and draws the common row shape from a Lines value, while linesHeight measures the same
 * value to tell how tall the row must be. paintLines runs the whole path: paintShape for the fill
 * and focus ring, then the trailing text, the title and the second line, and it returns the
 * rectangle left for the mark, which it does not draw. Nothing is kept between calls, so measuring
 * and drawing agree as long as both are given the same Lines.
 */
#include "Views/Rows/RowPainter.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

qreal RowPainter::linesHeight(const Lines &lines)
{
    // Must stay the same sum as `block` in paintLines, or the lines would no longer fit the
    // measured row. With a title 17 high, a gap of 2 and a small line of 14, the text takes 33 and
    // wins over a mark of 32.
    const qreal text = QFontMetricsF(lines.titleFont).height()
                     + (lines.second.isEmpty() ? 0 : lines.lineGap + QFontMetricsF(RowMetrics::smallFont()).height());
    return std::max(lines.mark, text) + 2 * RowMetrics::innerY;
}

QRectF RowPainter::paintShape(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, bool selected)
{
    const QRectF shape = area.adjusted(RowMetrics::outerMargin, 0, -RowMetrics::outerMargin, 0);
    std::optional<QColor> fill;
    // Selection is tested first, so a selected row under the pointer keeps the accent; with
    // neither state, `fill` stays unset and no path is painted.
    if (selected)
        fill = Color::withOpacity(Color::accent(option.palette), 0.16);
    else if (option.state & QStyle::State_MouseOver)
        fill = Color::withOpacity(Color::primary(option.palette), 0.05);
    if (fill) {
        QPainterPath path;
        path.addRoundedRect(shape, RowMetrics::cornerRadius, RowMetrics::cornerRadius);
        painter.fillPath(path, *fill);
    }
    paintFocus(painter, shape, option);
    return shape;
}

void RowPainter::paintFocus(QPainter &painter, const QRectF &shape, const QStyleOptionViewItem &option)
{
    if (option.state & QStyle::State_HasFocus)
        paintRing(painter, shape, RowMetrics::cornerRadius, option.palette);
}

void RowPainter::paintRing(QPainter &painter, const QRectF &shape, qreal corner, const QPalette &palette)
{
    constexpr qreal ring = 2;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Color::accent(palette), ring));
    // A pen is centred on its path, so half its width, 1, comes off each side to put the stroke's
    // outer edge on the shape's edge. The corner shrinks as much, say from 8 to 7, so that both
    // curves share a centre.
    const qreal inset = ring / 2;
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), corner - inset, corner - inset);
    painter.restore();
}

QRectF RowPainter::paintLines(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const Lines &lines, bool selected)
{
    const QPalette &palette = option.palette;
    const QRectF shape = paintShape(painter, area, option, selected);
    const QRectF content = shape.adjusted(lines.insetX, RowMetrics::innerY, -lines.insetX, -RowMetrics::innerY);
    const QRectF mark(content.left(), content.center().y() - lines.mark / 2, lines.mark, lines.mark);
    const QFont &smallFont = RowMetrics::smallFont();
    const QFontMetricsF small(smallFont);
    qreal right = content.right();
    // An unset trail takes no room, while a set but empty one draws nothing and still gives up
    // `trailGap`. `right` ends up as the limit for both lines of text.
    if (lines.trail) {
        const qreal width = lines.trail->isEmpty() ? 0 : OneLine::advance(smallFont, *lines.trail);
        if (width > 0) {
            painter.setFont(smallFont);
            painter.setPen(Color::tertiary(palette));
            OneLine::drawRight(painter, QRectF(content.left(), content.top(), right - content.left(), content.height()), *lines.trail);
        }
        right -= width + lines.trailGap;
    }
    const qreal left = mark.right() + RowMetrics::gap;
    // A long trail can push `right` past `left` in a narrow row; the width then stops at 0 instead
    // of turning negative.
    const qreal width = std::max<qreal>(0, right - left);
    const QFontMetricsF title(lines.titleFont);
    const qreal block = title.height() + (lines.second.isEmpty() ? 0 : lines.lineGap + small.height());
    qreal y = content.center().y() - block / 2;
    painter.setFont(lines.titleFont);
    painter.setPen(Color::primary(palette));
    OneLine::drawElided(painter, QRectF(left, y, width, title.height()), lines.title);
    if (!lines.second.isEmpty()) {
        y += title.height() + lines.lineGap;
        painter.setFont(smallFont);
        painter.setPen(Color::secondary(palette));
        OneLine::drawElided(painter, QRectF(left, y, width, small.height()), lines.second);
    }
    return mark;
}
