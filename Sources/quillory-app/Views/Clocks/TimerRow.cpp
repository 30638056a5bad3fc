/*
 * Shows one timer and keeps it up to date. Data takes one path: tick() works out `line` from the
 * timer and the process clock, and paintEvent() only draws what `line` holds, so text or progress
 * that should change with time belongs in tick(). The row keeps its own copies of the card and the
 * timer, so changes made to the caller's timer don't reach it. Pointer events swap the time left
 * for the stop button.
 */
#include "Views/Clocks/TimerRow.h"

#include "Clock.h"
#include "Symbols.h"
#include "Views/Clocks/ClockTexts.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/Help.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/Spoken.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int stopSize = 20;

} // namespace

TimerRow::TimerRow(const AlarmsCard &card, const KTimer &timer, QWidget *parent)
    : ClockRow(true, parent), card(card), timer(timer), stop(new QToolButton(this))
{
    setObjectName(QStringLiteral("timerRow"));
    stop->setObjectName(QStringLiteral("stopTimer"));
    setHelp(*stop, ClockTexts::stopTheTimer());
    stop->setAutoRaise(true);
    // Shown under the pointer only; the row's menu, which the keyboard opens, stops it too.
    stop->setFocusPolicy(Qt::NoFocus);
    // The style sheet's corner radius of 10 is half this size, which makes the background a
    // circle.
    stop->setFixedSize(stopSize, stopSize);
    stop->setIcon(Symbols::icon(QStringLiteral("xmark"), Color::secondary(palette())));
    stop->setIconSize(QSize(10, 10));
    // HexArgb keeps the opacity of 0.08 in the colour's name; the default format would drop it.
    stop->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 10px; background: %1; }")
                            .arg(Color::withOpacity(Color::primary(palette()), 0.08).name(QColor::HexArgb)));
    // Hidden explicitly, so that showing the row doesn't show the button along with it.
    stop->hide();
    connect(stop, &QToolButton::clicked, this, [this] { this->card.stopTimer(this->timer.id); });
    // Ends with the row.
    Clock::current().every(1, this, [this] { tick(); });
    // Fills `line` at once; otherwise the row would be drawn empty until the first second has
    // passed.
    tick();
}

void TimerRow::tick()
{
    line = AlarmsCard::timerLine(timer, Clock::current().now());
    // The spoken name is set again on each tick, since it contains the time left.
    setAccessibleName(Spoken::join({line.title, line.detail, line.left}));
    update();
}

void TimerRow::enterEvent(QEnterEvent *event)
{
    ClockRow::enterEvent(event);
    stop->show();
}

void TimerRow::leaveEvent(QEvent *event)
{
    ClockRow::leaveEvent(event);
    stop->hide();
}

void TimerRow::resizeEvent(QResizeEvent *event)
{
    ClockRow::resizeEvent(event);
    // Leaves 14 pixels to the right of the button and centres it vertically: in a row of 300 by 40
    // it lands at 266, 10. The position depends on the size, so it is worked out again on each
    // resize.
    stop->move(width() - 6 - 8 - stopSize, (height() - stopSize) / 2);
}

void TimerRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();
    const QColor state = line.done ? Color::green() : Color::orange();

    const QRectF place = slot();
    // The square of 18 is drawn in by 1.25, half the pen's width, so the stroke stays inside it.
    const QRectF ring = QRectF(place.center() - QPointF(9, 9), QSizeF(18, 18)).adjusted(1.25, 1.25, -1.25, -1.25);
    painter.setPen(QPen(Color::withOpacity(Color::primary(colors), 0.12), 2.5));
    painter.drawEllipse(ring);
    // The arc covers the fraction handed over by the card's timer line: 0.25 gives a span of
    // -1440, a quarter turn. At zero only the faint ring remains.
    if (line.fraction > 0) {
        painter.setPen(QPen(state, 2.5, Qt::SolidLine, Qt::RoundCap));
        // From twelve o'clock, clockwise; Qt counts sixteenths of a degree, anticlockwise.
        painter.drawArc(ring, 90 * 16, -int(std::round(line.fraction * 360 * 16)));
    }

    const QRectF content = inner();
    const QFont leftFont = pixelFont(15, QFont::Medium);
    // Measured even while the pointer hides the time, so that the title and detail don't change
    // their length when the pointer comes and goes.
    const qreal leftWidth = QFontMetricsF(leftFont).horizontalAdvance(line.left);
    if (!underMouse()) {
        painter.setFont(leftFont);
        painter.setPen(state);
        painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter, line.left);
    }

    const qreal left = place.right() + 10;
    // What remains between the ring and the time left: with the content ending at 290, a time 50
    // wide and a start at 50 it is 184. In a very narrow row it stops at 0 rather than turning
    // negative.
    const qreal room = std::max<qreal>(content.right() - leftWidth - 6 - left, 0);
    const QFont titleFont = pixelFont(13);
    const QFont detailFont = pixelFont(11.5);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    // Centres both text lines as one block with a pixel between them: heights of 16 and 14 make
    // 31, so it starts 15.5 above the middle.
    const qreal top = content.center().y() - (titleMetrics.height() + 1 + detailMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(Color::primary(colors));
    painter.drawText(QRectF(left, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(line.title, Qt::ElideRight, room));
    painter.setFont(detailFont);
    painter.setPen(line.done ? Color::green() : Color::secondary(colors));
    painter.drawText(QRectF(left, top + titleMetrics.height() + 1, room, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(line.detail, Qt::ElideRight, room));
}

void TimerRow::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu has to live on the heap and delete itself when it
    // closes.
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(*menu, card.timerMenu(timer));
    menu->popup(event->globalPos());
}

#include "moc_TimerRow.cpp"
