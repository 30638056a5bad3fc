/*
 * Paints a plan's steps from cached geometry instead of making a widget for each. setSteps
 * compares the new steps with those shown, measure works out whole-pixel heights and tops for the
 * current width, and rowRect, paintEvent and heightForWidth read them. measuredWidth is the width
 * the cache was made for, -1 meaning none. askedHeight separately keeps one answer for a width
 * that a layout merely tries. rowHeight and paintRow must agree on fonts, gaps and column width,
 * or text is cut off or leaves holes.
 */
#include "Views/Plans/StepList.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Plans/StepRow.h"
#include "Views/Rows/RowMetrics.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int padX = 12;
constexpr int padY = 9;
constexpr int gap = 12;
constexpr int icon = 20;
constexpr int lineGap = 3;
// The least space between the text column and the outcome label.
constexpr int minSpace = 8;
// Equals padX + icon + gap, 12 + 20 + 12, so the divider starts where the text column does; change
// them together.
constexpr int dividerIndent = 44;
constexpr int labelIcon = 12;

QFont titleFont() { return pixelFont(13, QFont::Medium); }
QFont placeFont() { return pixelFont(12); }
QFont whyFont() { return pixelFont(11.5); }
QFont stateFont() { return pixelFont(11.5); }

QColor ink(StepRow::Ink ink, const QPalette &palette)
{
    // Without a default case a compiler can warn about an Ink left out; the return after the
    // switch serves only values outside the enum.
    switch (ink) {
    case StepRow::Ink::secondary: return Color::secondary(palette);
    case StepRow::Ink::tertiary: return Color::tertiary(palette);
    case StepRow::Ink::green: return Color::green();
    case StepRow::Ink::red: return Color::red();
    case StepRow::Ink::orange: return Color::orange();
    }
    return Color::secondary(palette);
}

// The width the outcome label takes: its icon, a small gap, its title.
qreal stateWidth(const StepRow::State &state)
{
    const qreal text = QFontMetricsF(stateFont()).horizontalAdvance(state.title);
    // A symbol adds 12 + 4 pixels; paintRow shifts the title by the same amount.
    return state.symbol ? labelIcon + 4 + text : text;
}

// The wrapped text's height in the width.
qreal wrappedHeight(const QString &text, const QFont &font, qreal width)
{
    // The 1e6 leaves the height open, so only the width wraps the text. A column squeezed to zero
    // or below is measured as 1 wide.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e6), Qt::TextWordWrap, text).height();
}

// The width of the text column of a row of that width.
qreal columnWidth(const PlanStep &step, qreal width)
{
    // For a row 400 wide, 400 - 24 - 20 - 12 - 8 leaves 336, less the label. The label's width
    // depends on the state, so a step that changes state can wrap its reason differently and
    // change its height.
    return width - 2 * padX - icon - gap - minSpace - stateWidth(StepRow::state(step.state));
}

} // namespace

StepList::StepList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stepList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StepList::setSteps(const QList<PlanStep> &steps)
{
    // Heights are kept by position, so they can be reused only for the same ids in the same order.
    // std::equal gets no end for the second list, which is why the sizes are compared first.
    const bool sameRows = steps.size() == shown.size() && std::equal(steps.cbegin(), steps.cend(), shown.cbegin(), [](const PlanStep &a, const PlanStep &b) {
        return a.id == b.id;
    });
    // The remembered height depends on texts and states too, so it goes even when the ids match.
    askedHeight.reset();
    if (!sameRows || measuredWidth < 0) {
        shown = steps;
        // measure returns early for a width it knows, so the width is voided to force new heights.
        measuredWidth = -1;
        measure();
        updateGeometry();
        update();
        return;
    }
    bool moved = false;
    for (qsizetype at = 0; at < steps.size(); ++at) {
        if (steps.at(at) == shown.at(at))
            continue;
        shown[at] = steps.at(at);
        const int height = qCeil(rowHeight(shown.at(at), measuredWidth));
        if (height != heights.at(at)) {
            heights[at] = height;
            moved = true;
        } else {
            // With its height unchanged the row moves nothing below it, and repainting it alone is
            // enough.
            update(rowRect(at));
        }
    }
    if (moved) {
        measure();
        updateGeometry();
        update();
    }
}

QRect StepList::rowRect(qsizetype row) const
{
    if (row < 0 || row >= tops.size())
        return {};
    return QRect(0, tops.at(row), width(), heights.at(row));
}

qreal StepList::rowHeight(const PlanStep &step, int width) const
{
    // Title and place are elided to one line each; only the reason wraps and makes the height
    // depend on the width.
    qreal lines = QFontMetricsF(titleFont()).height() + lineGap + QFontMetricsF(placeFont()).height();
    if (!step.why.isEmpty())
        lines += lineGap + wrappedHeight(step.why, whyFont(), columnWidth(step, width));
    // The icon is painted one pixel below the padding, hence icon + 1: no row is lower than 18 +
    // 21 = 39 pixels.
    return 2 * padY + std::max<qreal>(icon + 1, lines);
}

void StepList::measure()
{
    const int width = this->width();
    if (width == measuredWidth && tops.size() == shown.size())
        return;
    const bool widthChanged = width != measuredWidth;
    measuredWidth = width;
    if (widthChanged || heights.size() != shown.size()) {
        heights.clear();
        heights.reserve(shown.size());
        for (const PlanStep &step : std::as_const(shown))
            heights.append(qCeil(rowHeight(step, width)));
    }
    tops.clear();
    tops.reserve(shown.size());
    // Tops add up from the upper padding p: heights of 50 and 60 give tops p and p + 50, and the
    // rows end at p + 110. heightForWidth counts the padding twice to leave the same space below.
    int top = RowMetrics::panelPadding;
    for (int height : std::as_const(heights)) {
        tops.append(top);
        top += height;
    }
}

int StepList::heightForWidth(int width) const
{
    int total = 2 * RowMetrics::panelPadding;
    if (width == measuredWidth && heights.size() == shown.size()) {
        for (int height : heights)
            total += height;
        return total;
    }
    // A layout may try widths it never sets. Their answer is kept apart, so a trial leaves the
    // geometry used for painting alone.
    if (askedHeight && askedHeight->first == width)
        return askedHeight->second;
    // Rounded up row by row as in measure, so the sum still holds once this width is set.
    for (const PlanStep &step : shown)
        total += qCeil(rowHeight(step, width));
    askedHeight = std::pair{width, total};
    return total;
}

QSize StepList::sizeHint() const
{
    // A widget not laid out yet can be very narrow, and its reasons would wrap into a tall column;
    // the hint assumes at least 400.
    const int width = std::max(this->width(), 400);
    return QSize(width, heightForWidth(width));
}

void StepList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize of the height alone, such as a layout makes after updateGeometry, changes no
    // wrapping and needs no measuring.
    if (width() != measuredWidth) {
        measure();
        updateGeometry();
    }
}

void StepList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both caches rest on font metrics, so both are dropped before measuring again at the same
        // width.
        askedHeight.reset();
        measuredWidth = -1;
        measure();
        updateGeometry();
    }
}

void StepList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Panel::paintFill(painter, panel, RowMetrics::panelRadius, false, palette());
    const QRect dirty = event->rect();
    // The first row that reaches into the dirty part, found by its top.
    const auto first = std::upper_bound(tops.cbegin(), tops.cend(), dirty.top());
    // With tops 10, 60 and 110 and a dirty part starting at 70, upper_bound stops at 110 and one
    // step back is the row at 60. Above the first top that step would give -1, hence the maximum
    // with 0.
    for (qsizetype at = std::max<qsizetype>(0, (first - tops.cbegin()) - 1); at < shown.size(); ++at) {
        const QRect row = rowRect(at);
        if (row.top() > dirty.bottom())
            break;
        if (!row.intersects(dirty))
            continue;
        // The divider lies inside the top of the lower row, so repainting one row restores its own
        // line. The first row has none.
        if (at > 0) {
            painter.setPen(QPen(Color::quaternary(palette()), 1));
            painter.drawLine(QPointF(dividerIndent, row.top() + 0.5), QPointF(width(), row.top() + 0.5));
        }
        paintRow(painter, shown.at(at), QRectF(row));
        ++painted;
    }
    // Drawn after the rows, so that they cannot cover the border.
    Panel::paintBorder(painter, panel, RowMetrics::panelRadius, false, palette());
}

void StepList::paintRow(QPainter &painter, const PlanStep &step, const QRectF &area) const
{
    const QPalette &colors = palette();
    const QRectF inner = area.adjusted(padX, padY, -padX, -padY);
    AppIcon::paint(painter, QRectF(inner.left(), inner.top() + 1, icon, icon), bundleID(step.source), colors);

    const StepRow::State state = StepRow::state(step.state);
    const qreal labelWidth = stateWidth(state);
    const QRectF label(inner.right() - labelWidth, inner.top(), labelWidth, QFontMetricsF(stateFont()).height());
    const QColor stateInk = ink(state.ink, colors);
    qreal textLeft = label.left();
    if (state.symbol) {
        // The empty source rectangle stands for the whole pixmap.
        painter.drawPixmap(QRectF(label.left(), label.center().y() - labelIcon / 2.0, labelIcon, labelIcon),
                           Symbols::pixmap(*state.symbol, labelIcon, stateInk, painter.device()->devicePixelRatioF()), QRectF());
        textLeft += labelIcon + 4;
    }
    painter.setFont(stateFont());
    painter.setPen(stateInk);
    painter.drawText(QRectF(textLeft, label.top(), label.right() - textLeft, label.height()), Qt::AlignLeft | Qt::AlignVCenter, state.title);

    const qreal left = inner.left() + icon + gap;
    const qreal width = columnWidth(step, area.width());
    qreal y = inner.top();
    const QFontMetricsF title(titleFont());
    painter.setFont(titleFont());
    painter.setPen(Color::primary(colors));
    painter.drawText(QRectF(left, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(StepRow::title(step), Qt::ElideRight, width));
    y += title.height() + lineGap;

    // Where the item is, an arrow, and where the step puts it; the two texts share the width.
    const QFontMetricsF place(placeFont());
    constexpr qreal arrow = 9;
    constexpr qreal arrowGap = 5;
    const qreal textRoom = std::max<qreal>(0, width - arrow - 2 * arrowGap);
    // The first text gets half the room, or more if the second leaves some over. With room for 200
    // and texts of 150 and 80 it gets max(100, 120) = 120 and is elided, while the second keeps
    // its full 80. If both need 150, each gets 100.
    const qreal beforeWidth = std::min(place.horizontalAdvance(step.before), std::max(textRoom / 2, textRoom - place.horizontalAdvance(step.after)));
    painter.setFont(placeFont());
    painter.setPen(Color::secondary(colors));
    painter.drawText(QRectF(left, y, beforeWidth, place.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     place.elidedText(step.before, Qt::ElideRight, beforeWidth));
    const qreal arrowLeft = left + beforeWidth + arrowGap;
    painter.drawPixmap(QRectF(arrowLeft, y + (place.height() - arrow) / 2, arrow, arrow),
                       Symbols::pixmap(QStringLiteral("arrow.right"), int(arrow), Color::tertiary(colors), painter.device()->devicePixelRatioF()),
                       QRectF());
    const qreal afterLeft = arrowLeft + arrow + arrowGap;
    const qreal afterWidth = std::max<qreal>(0, left + width - afterLeft);
    painter.drawText(QRectF(afterLeft, y, afterWidth, place.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     place.elidedText(step.after, Qt::ElideRight, afterWidth));
    y += place.height() + lineGap;

    if (!step.why.isEmpty()) {
        painter.setFont(whyFont());
        painter.setPen(ink(StepRow::whyInk(step), colors));
        // The rectangle runs through the lower padding to the row's edge, which gives the wrapped
        // lines some slack.
        painter.drawText(QRectF(left, y, width, area.bottom() - y), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, step.why);
    }
}

#include "moc_StepList.cpp"
