/*
 * Lets QTextLayout break the text and copies out the lines one at a time, until the text ends or
 * the last permitted line is reached.
 */
#include "Views/Parts/TextLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

QStringList textLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList lines;
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF metrics(font);
    for (QTextLine line = layout.createLine(); line.isValid() && maxLines > 0; line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        if (lines.size() == maxLines - 1) {
            // The last line is given the whole rest of the text, not just its own part, so the
            // eliding sees whether more is left.
            lines.append(metrics.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // A maxLines of 0 also ends here, so the list has at least one line.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}
