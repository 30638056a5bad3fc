/*
 * Measures and draws a quoted title with an optional second line below it. The title is wrapped in
 * one place, quoteLinesAt(), which paint() and height() both call with the row's full width, so
 * the height fits the drawn lines as long as both are given the same width.
 */
#include "Views/Rows/QuoteRowPainter.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/TextLines.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal quoteInsetX = 14;
constexpr qreal insetY = 9;
constexpr qreal quoteLineGap = 4;

QString quoted(const ListRow &row)
{
    return QStringLiteral("\u201c") + row.as<ItemRow>()->item.title + QStringLiteral("\u201d");
}

// The width the texts have inside a row's area.
qreal quoteTextWidth(qreal width)
{
    // The floor of 0 keeps a row narrower than its margins from asking for a negative width.
    return std::max<qreal>(0, width - 2 * RowMetrics::outerMargin - 2 * quoteInsetX);
}

} // namespace

const QFont &QuoteRowPainter::quoteFont()
{
    static const QFont font = [] {
        QFont serif = pixelFont(13.5);
        serif.setFamilies({QStringLiteral("serif")});
        serif.setStyleHint(QFont::Serif);
        serif.setItalic(true);
        return serif;
    }();
    return font;
}

QStringList QuoteRowPainter::quoteLinesAt(const ListRow &row, qreal width)
{
    return textLines(quoted(row), quoteFont(), quoteTextWidth(width), quoteLines);
}

void QuoteRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    const ItemRow &shown = *row.as<ItemRow>();
    const QRectF shape = paintShape(painter, area, option, shown.selected);
    const QRectF content = shape.adjusted(quoteInsetX, insetY, -quoteInsetX, -insetY);
    const QFontMetricsF quote(quoteFont());
    qreal y = content.top();
    painter.setFont(quoteFont());
    painter.setPen(Color::primary(option.palette));
    for (const QString &line : quoteLinesAt(row, area.width())) {
        painter.drawText(QRectF(content.left(), y, content.width(), quote.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += quote.lineSpacing();
    }
    const QString second = shown.secondLine();
    if (second.isEmpty())
        return;
    const QFontMetricsF small(RowMetrics::smallFont());
    // The loop has stepped a full line spacing past the last line, so its leading is taken back to
    // leave just the gap. With a height of 18 and a spacing of 20, y moves by 4 - 2 = 2.
    y += quoteLineGap - (quote.lineSpacing() - quote.height());
    painter.setFont(RowMetrics::smallFont());
    painter.setPen(Color::secondary(option.palette));
    OneLine::drawElided(painter, QRectF(content.left(), y, content.width(), small.height()), second);
}

QStringList QuoteRowPainter::texts(const ListRow &row) const
{
    return {quoted(row), row.as<ItemRow>()->secondLine()};
}

qreal QuoteRowPainter::height(const ListRow &row, qreal width) const
{
    const QFontMetricsF quote(quoteFont());
    const qsizetype lines = quoteLinesAt(row, width).size();
    // The last line counts without its leading, which matches the step back in paint(): three
    // lines of height 18 and spacing 20 take 18 + 2 * 20 = 58.
    qreal text = quote.height() + (lines - 1) * quote.lineSpacing();
    if (!row.as<ItemRow>()->secondLine().isEmpty())
        text += quoteLineGap + QFontMetricsF(RowMetrics::smallFont()).height();
    return text + 2 * insetY;
}
