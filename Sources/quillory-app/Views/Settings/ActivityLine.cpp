/*
 * Breaks an agent's name and its action into at most two lines and paints each line in two
 * colours. The static lines does the breaking; measured keeps its result for each width, and both
 * heightForWidth and paintEvent read from there, so the height asked for fits what is painted.
 * That store must be emptied whenever something the breaking depends on changes, which setTexts
 * does for the texts and changeEvent for the font.
 */
#include "Views/Settings/ActivityLine.h"

#include "Views/Settings/SettingsText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int mostLines = 2;
constexpr int narrowest = 40;

QString joined(const QString &agent, const QString &line)
{
    // One character is replaced by one, so the length stays the sum of the parts; lines counts on
    // this to find where the agent's part ends.
    QString all = agent + QStringLiteral(" \u00B7 ") + line;
    all.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return all;
}

} // namespace

ActivityLine::ActivityLine(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask for heightForWidth, since the text may need one line or two.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ActivityLine::setTexts(const QString &agent, const QString &line)
{
    if (agent == this->agent && line == this->line)
        return;
    // The old size and line count are taken before the texts change; afterwards they could no
    // longer be measured.
    const QSize hint = sizeHint();
    const qsizetype count = measured(width()).size();
    this->agent = agent;
    this->line = line;
    // Must come before measured is called again below, or the lines of the old texts would be
    // counted and painted.
    cut.clear();
    setAccessibleName(joined(agent, line));
    // Text of the same size is only painted: the column is not laid out again.
    if (sizeHint() != hint || measured(width()).size() != count)
        updateGeometry();
    update();
}

const QList<ActivityLine::Line> &ActivityLine::measured(int width) const
{
    auto known = cut.find(width);
    if (known == cut.end())
        known = cut.insert(width, lines(agent, line, font(), width));
    // A reference into the hash, good only until the next insertion or clear; callers use it at
    // once and do not keep it.
    return *known;
}

QList<ActivityLine::Line> ActivityLine::lines(const QString &agent, const QString &line, const QFont &font, qreal width)
{
    const QString all = joined(agent, line);
    // The agent and the separator together: for "Bot" that is 3 + 3 = 6.
    const qsizetype agentChars = all.size() - line.size();
    const QFontMetricsF metrics(font);
    // A widget not yet laid out may have no width; the breaking still gets at least 1.
    width = std::max<qreal>(1, width);
    QList<Line> shown;
    QTextLayout layout(all, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine next = layout.createLine(); next.isValid(); next = layout.createLine()) {
        next.setLineWidth(width);
        const qsizetype start = next.textStart();
        // The last line takes the rest, cut short when it does not fit.
        const QString text = shown.size() == mostLines - 1 ? metrics.elidedText(all.mid(start).trimmed(), Qt::ElideRight, width)
                                                           : all.mid(start, next.textLength()).trimmed();
        // Counts the agent's characters in this line. With "Bot · opened file" broken before
        // "file", the first line starts at 0 and has 6, the second starts at 13 and 6 - 13 is
        // raised to 0. If the first line is only "Bot ·", trimming leaves 5 characters and the
        // count is lowered to 5, so paintEvent never splits past the end.
        shown.append({text, std::clamp<qsizetype>(agentChars - start, 0, text.size())});
        if (shown.size() == mostLines)
            break;
    }
    layout.endLayout();
    return shown;
}

int ActivityLine::heightForWidth(int width) const
{
    // At least one line high, and never more than mostLines.
    const qsizetype count = std::max<qsizetype>(1, measured(width).size());
    return int(std::ceil(count * QFontMetricsF(font()).lineSpacing()));
}

QSize ActivityLine::sizeHint() const
{
    // The width for everything on a single line; narrower widths get their height from
    // heightForWidth.
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(joined(agent, line)))), int(std::ceil(metrics.lineSpacing())));
}

QSize ActivityLine::minimumSizeHint() const
{
    return QSize(narrowest, int(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

void ActivityLine::changeEvent(QEvent *event)
{
    // Lines cut in another font are cut again.
    if (event->type() == QEvent::FontChange)
        cut.clear();
    QWidget::changeEvent(event);
}

void ActivityLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const QColor agentInk = SettingsText::color(palette(), SettingsPage::Tone::secondary);
    const QColor lineInk = SettingsText::color(palette(), SettingsPage::Tone::plain);
    // drawText with a point places the baseline there, so the first line starts one ascent down.
    qreal baseline = metrics.ascent();
    for (const Line &shown : measured(width())) {
        const QString own = shown.text.first(shown.agent);
        painter.setPen(agentInk);
        painter.drawText(QPointF(0, baseline), own);
        painter.setPen(lineInk);
        // The action's part starts where the agent's ends, by the same font's advance; in a line
        // without agent characters that is 0.
        painter.drawText(QPointF(metrics.horizontalAdvance(own), baseline), shown.text.mid(shown.agent));
        baseline += metrics.lineSpacing();
    }
}

#include "moc_ActivityLine.cpp"
