/*
 * Draws a Home row by hand and handles its hover, click and context menu. The HomeRow in shown
 * supplies the texts, the lead picture and the functions to run; setRow replaces it and adds or
 * removes the clear button to match. Hovering swaps the trailing text for that button, so hover
 * and clearer together steer both the button's visibility and the painting. The functions a row
 * runs may destroy the view, so they are copied first and no member is touched after them.
 */
#include "Views/Home/HomeRowView.h"

#include "Model/AppModel.h"
#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/PixelFont.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

constexpr qreal outerX = 6;
constexpr qreal padX = 10;
constexpr qreal padY = 5;
constexpr qreal leadWidth = 20;
constexpr qreal leadHeight = 28;
constexpr qreal spacing = 10;
constexpr qreal lineGap = 1;
constexpr qreal trailSpace = 6;
// The cap on a row's height, insets included.
constexpr qreal tallest = 52;
constexpr int clearSize = 20;
constexpr qreal clearInset = 8;
constexpr qreal dotSize = 7;

QFont titleFont(bool strong)
{
    return pixelFont(13, strong ? QFont::DemiBold : QFont::Normal);
}

QFont smallFont()
{
    return pixelFont(11.5);
}

// The xmark on a faint disc.
class ClearButton final : public QToolButton {
public:
    explicit ClearButton(QWidget *parent) : QToolButton(parent)
    {
        setObjectName(QStringLiteral("clearRow"));
        setAutoRaise(true);
        // Keeps the button out of the Tab order and lets a click on it leave the focus where it
        // was.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Clear"));
        setFixedSize(clearSize, clearSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::withOpacity(Color::primary(palette()), 0.08));
        painter.drawEllipse(QRectF(rect()));
        // Rounds to 10, so in the 20 wide button the glyph sits 5 in from each side.
        const int glyph = qRound(9.5);
        const QPixmap mark = Symbols::pixmap(QStringLiteral("xmark"), glyph, Color::secondary(palette()), devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0), mark);
    }
};

} // namespace

HomeRowView::HomeRowView(AppModel &model, HomeRow row, QWidget *parent) : QWidget(parent), model(&model)
{
    setObjectName(QStringLiteral("homeRow"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRow(std::move(row));
}

// Can be called again on a live row. The button is kept when both the old and the new row can be
// cleared; its click handler reads shown.clear at the click, so it runs the new row's function.
void HomeRowView::setRow(HomeRow row)
{
    shown = std::move(row);
    setAccessibleName(shown.shownTitle());
    if (shown.clear && !clearer) {
        clearer = new ClearButton(this);
        connect(clearer, &QToolButton::clicked, this, [this] {
            // The clear may take this row away: run a copy.
            const std::function<void()> clear = shown.clear;
            if (clear)
                clear();
        });
    } else if (!shown.clear && clearer) {
        delete clearer;
        clearer = nullptr;
    }
    // Applies the current hover state to a button that may have just been made: a new child stays
    // hidden until it is shown, and it has no position yet.
    setHover(hover);
    update();
}

// Measured with the strong title font for all rows, so a row keeps its height when it turns from
// strong to plain. Text up to 28 tall gives 28 + 2 * 5 = 38; above 42 the cap of 52 holds.
qreal HomeRowView::rowHeight()
{
    const qreal lines = QFontMetricsF(titleFont(true)).height() + lineGap + QFontMetricsF(smallFont()).height();
    return std::min(std::max(leadHeight, lines) + 2 * padY, tallest);
}

QSize HomeRowView::sizeHint() const
{
    return QSize(300, int(std::ceil(rowHeight())));
}

// The width may shrink to 0, since the texts are elided to whatever room there is.
QSize HomeRowView::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(rowHeight())));
}

void HomeRowView::setHover(bool on)
{
    hover = on;
    if (clearer) {
        clearer->setVisible(hover);
        placeClearer();
    }
    update();
}

// Right-aligned inside the row's background and centred in its height: in a row 300 wide the
// button starts at 300 - 6 - 8 - 20 = 266.
void HomeRowView::placeClearer()
{
    if (clearer)
        clearer->move(int(width() - outerX - clearInset - clearSize), int((height() - clearSize) / 2));
}

void HomeRowView::resizeEvent(QResizeEvent *)
{
    placeClearer();
}

void HomeRowView::enterEvent(QEnterEvent *)
{
    setHover(true);
}

void HomeRowView::leaveEvent(QEvent *)
{
    setHover(false);
}

// The base class isn't called, as it would ignore the event and pass it on to the parent. A press
// of another button sets pressed to false and so calls off a left click under way.
void HomeRowView::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
}

// A click needs the left press and its release both on this row; letting go outside does nothing.
void HomeRowView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before the action runs, because the row may no longer exist afterwards.
    pressed = false;
    if (click && shown.action) {
        // The action may rebuild the card and this row with it: run a copy.
        const std::function<void()> action = shown.action;
        action();
    }
}

void HomeRowView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!shown.item || !model)
        return;
    // The row's clear function goes to the menu too, so it doesn't depend on the hover button.
    ItemMenu(*model, *shown.item, std::nullopt, shown.clear).popup(this, event->globalPos());
}

// Draws whichever kind of lead the row holds, centred in the frame; a kind not matched here leaves
// the space blank.
void HomeRowView::paintLead(QPainter &painter, const QRectF &frame) const
{
    const QPalette &colors = palette();
    const QPointF centre = frame.center();
    if (const auto *bar = std::get_if<HomeRow::Bar>(&shown.lead)) {
        const QRectF shape(centre.x() - 1.5, centre.y() - 12, 3, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::withOpacity(Color::fromHex(bar->colorHex, Color::secondary(colors)), bar->opacity));
        painter.drawRoundedRect(shape, 1.5, 1.5);
    } else if (const auto *ring = std::get_if<HomeRow::Ring>(&shown.lead)) {
        const qreal width = 1.5;
        painter.setPen(QPen(Color::fromHex(ring->colorHex, Color::secondary(colors)), width));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles the outline, so the circle is pulled in by half its width, 0.75 on
        // each side, to keep the stroke within the 13 wide square.
        painter.drawEllipse(QRectF(centre.x() - 6.5, centre.y() - 6.5, 13, 13).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    } else if (const auto *icon = std::get_if<HomeRow::Icon>(&shown.lead)) {
        AppIcon::paint(painter, QRectF(centre.x() - 10, centre.y() - 10, 20, 20), icon->bundleID, colors);
    } else if (const auto *person = std::get_if<HomeRow::PersonDot>(&shown.lead)) {
        // At 22 the circle stands 1 past each side of the 20 wide lead. The unread dot begins 3
        // further left, 4 outside the lead in all, which still fits in the padX of 10.
        const QRectF circle(centre.x() - 11, centre.y() - 11, 22, 22);
        Avatar::paint(painter, circle, person->name, pixelFont(9, QFont::DemiBold));
        if (person->unread) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x0A, 0x84, 0xFF));
            painter.drawEllipse(QRectF(circle.left() - 3, circle.top() - 1, dotSize, dotSize));
        }
    } else if (const auto *symbol = std::get_if<HomeRow::Symbol>(&shown.lead)) {
        const int size = 12;
        const QColor ink = symbol->red ? Color::red() : Color::secondary(colors);
        painter.drawPixmap(QPointF(centre.x() - size / 2.0, centre.y() - size / 2.0), Symbols::pixmap(symbol->name, size, ink, devicePixelRatioF()));
    }
}

void HomeRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QRectF row = QRectF(rect()).adjusted(outerX, 0, -outerX, 0);
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::withOpacity(Color::primary(colors), 0.05));
        painter.drawRoundedRect(row, 8, 8);
    }
    const QRectF content = row.adjusted(padX, padY, -padX, -padY);
    paintLead(painter, QRectF(content.left(), content.center().y() - leadHeight / 2, leadWidth, leadHeight));

    // The right limit for the title and the line under it, moved in when there is trailing text.
    qreal right = content.right();
    const QFont small = smallFont();
    const QFontMetricsF smallMetrics(small);
    if (!shown.trail.isEmpty()) {
        const qreal width = smallMetrics.horizontalAdvance(shown.trail);
        // The clear button takes the trail's place while it shows.
        if (!(hover && clearer)) {
            painter.setFont(small);
            painter.setPen(shown.trailRed ? Color::red() : Color::tertiary(colors));
            painter.drawText(QRectF(right - width, content.top(), width, content.height()), Qt::AlignRight | Qt::AlignVCenter, shown.trail);
        }
        // Taken off even while the trail is hidden behind the button, so the title isn't elided
        // anew on hover. In a row 300 wide with a trail of 40, right goes from 284 to 238, and
        // from left at 46 the text gets 192.
        right -= width + trailSpace;
    }

    const qreal left = content.left() + leadWidth + spacing;
    // Stays at 0 when the row is too narrow for the lead and the trail.
    const qreal textWidth = std::max<qreal>(0, right - left);
    const QFont title = titleFont(shown.strong);
    const qreal titleHeight = QFontMetricsF(title).height();
    // Centres the two lines as one block, also when sub is empty, so titles line up from row to
    // row.
    const qreal top = content.center().y() - (titleHeight + lineGap + smallMetrics.height()) / 2;
    painter.setFont(title);
    painter.setPen(Color::primary(colors));
    painter.drawText(QRectF(left, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(title).elidedText(shown.shownTitle(), Qt::ElideRight, textWidth));
    painter.setFont(small);
    painter.setPen(shown.subRed ? Color::red() : Color::secondary(colors));
    painter.drawText(QRectF(left, top + titleHeight + lineGap, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     smallMetrics.elidedText(shown.sub, Qt::ElideRight, textWidth));
}

#include "moc_HomeRowView.cpp"
