/*
 * Lays a plan's title out in at most two lines and draws the state's dot and the summary line
 * below it. height() and paint() share textWidth(), layoutTitle() and titleHeight() and count the
 * same insets and gap. A change to one has to be made in the other, or the text no longer fits the
 * row's height.
 */
#include "Views/Rows/PlanRowPainter.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/OneLine.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/StateDot.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr qreal insetX = 10;
constexpr qreal padY = 4;
// Between the shape and the row's rectangle above and below.
constexpr qreal shapeY = 1;
constexpr qreal lineGap = 3;
constexpr qreal dotGap = 5;

const QFont &titleFont()
{
    // Built at first use and then kept: a QFont needs the application object, which does not exist
    // yet when globals are set up.
    static const QFont font = pixelFont(13, QFont::Medium);
    return font;
}

const QFont &lineFont()
{
    static const QFont font = pixelFont(11.5);
    return font;
}

qreal textWidth(qreal rowWidth)
{
    // The margin and inset come off both sides. The floor of 20 keeps a very narrow row from
    // giving the layout a zero or negative width.
    return std::max<qreal>(20, rowWidth - 2 * (RowMetrics::outerMargin + insetX));
}

// A plan's title in at most two lines of the width.
QList<QTextLine> layoutTitle(QTextLayout &layout, qreal width)
{
    // These lines are handles into `layout`, so the caller has to keep it alive for as long as it
    // uses them.
    QList<QTextLine> lines;
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(line);
    }
    layout.endLayout();
    return lines;
}

qreal titleHeight(const QList<QTextLine> &lines)
{
    // The first line's height stands for both, as they share a font: two lines of 16 make 32. With
    // no lines, one line of the font is still reserved, and paint() moves down by the same amount.
    return lines.isEmpty() ? QFontMetricsF(titleFont()).height() : lines.size() * lines.first().height();
}

} // namespace

qreal PlanRowPainter::height(const ListRow &row, qreal width) const
{
    QTextLayout layout(row.as<PlanRow>()->plan.title, titleFont());
    const qreal title = titleHeight(layoutTitle(layout, textWidth(width)));
    // The inset that paint() starts below the top is counted twice, for the bottom as well.
    return 2 * (padY + RowMetrics::outerMargin) + title + lineGap + QFontMetricsF(lineFont()).height();
}

void PlanRowPainter::paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const
{
    const PlanRow &shown = *row.as<PlanRow>();
    const QString &title = shown.plan.title;
    paintShape(painter, area.adjusted(0, shapeY, 0, -shapeY), option, shown.picked);

    const qreal left = area.left() + RowMetrics::outerMargin + insetX;
    const qreal width = textWidth(area.width());
    qreal y = area.top() + RowMetrics::outerMargin + padY;
    QTextLayout layout(title, titleFont());
    const QList<QTextLine> lines = layoutTitle(layout, width);
    painter.setFont(titleFont());
    painter.setPen(Color::primary(option.palette));
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QTextLine &line = lines.at(at);
        // The second line ends the title, cut short when more follows.
        const bool cut = at == 1 && line.textStart() + line.textLength() < title.size();
        // A cut line is given all the rest of the title, not just what fitted, so that
        // drawElided() has too much text and shortens it. If the second line covers characters 20
        // to 39 of 60, then 40 < 60 and the text from 20 to the end is passed. trimmed() drops the
        // space left where the title was broken.
        const QString text = (cut ? title.mid(line.textStart()) : title.mid(line.textStart(), line.textLength())).trimmed();
        OneLine::drawElided(painter, QRectF(left, y, width, line.height()), text);
        y += line.height();
    }
    if (lines.isEmpty())
        y += titleHeight(lines);
    y += lineGap;

    const qreal lineHeight = QFontMetricsF(lineFont()).height();
    // Half the dot's size in from the left and half the line's height down, which centres the dot
    // on the summary line.
    StateDot::paint(painter, QPointF(left + StateDot::size / 2, y + lineHeight / 2), shown.plan.state, option.palette);
    const qreal textLeft = left + StateDot::size + dotGap;
    painter.setFont(lineFont());
    painter.setPen(Color::secondary(option.palette));
    // The dot and its gap come off the width, so the summary ends at the same right edge as the
    // title.
    OneLine::drawElided(painter, QRectF(textLeft, y, width - (textLeft - left), lineHeight), shown.line);
}

QStringList PlanRowPainter::texts(const ListRow &row) const
{
    const PlanRow &plan = *row.as<PlanRow>();
    // The state is painted only as a dot, so its raw value gives it in words here.
    return {plan.plan.title, rawValue(plan.plan.state), plan.line};
}
