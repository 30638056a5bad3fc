/*
 * Shows one alarm as a painted row with a real switch child at its right edge. The constructor
 * works out the displayed line once from the card and the alarm, and painting reads only that
 * line. Layout and painting depend on each other: resizeEvent places the switch, and paintEvent
 * ends the text before it. Toggling and the context menu both go back through the row's own
 * AlarmsCard.
 */
#include "Views/Clocks/AlarmRow.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/Spoken.h"
#include "Views/Parts/Switch.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

AlarmRow::AlarmRow(const AlarmsCard &card, const KAlarm &alarm, QWidget *parent)
    : ClockRow(false, parent), card(card), alarm(alarm), line(card.alarmLine(alarm)), onOff(new Switch(this))
{
    setObjectName(QStringLiteral("alarmRow"));
    setText(line.time);
    setAccessibleName(Spoken::join({line.time, line.detail}));
    onOff->setChecked(alarm.on);
    onOff->setAccessibleName(line.time);
    // Connected after setChecked, so showing the alarm's present state does not call setAlarm. The
    // members are reached through this because the constructor's parameters have the same names.
    connect(onOff, &QAbstractButton::toggled, this, [this](bool on) { this->card.setAlarm(this->alarm.id, on); });
}

void AlarmRow::resizeEvent(QResizeEvent *event)
{
    ClockRow::resizeEvent(event);
    const QSize size = onOff->sizeHint();
    const QRectF content = inner();
    onOff->setGeometry(int(content.right()) - size.width(), int(content.center().y() - size.height() / 2.0), size.width(), size.height());
}

void AlarmRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();

    const QRectF place = slot();
    const QColor mark = line.on ? Color::orange() : Color::tertiary(colors);
    const QPixmap symbol = Symbols::pixmap(QStringLiteral("alarm"), 14, mark, devicePixelRatioF());
    painter.drawPixmap(QRectF(place.center() - QPointF(7, 7), QSizeF(14, 14)), symbol, symbol.rect());

    const qreal left = place.right() + 10;
    // The text stops 6 before the switch; in a very narrow row the width is held at 0 rather than
    // going negative.
    const qreal room = std::max<qreal>(onOff->geometry().left() - 6 - left, 0);
    const QFont timeFont = pixelFont(13, QFont::DemiBold);
    const QFont detailFont = pixelFont(11.5);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF detailMetrics(detailFont);
    // Centres both lines and the gap of 1 as one block: with heights of 16 and 14 the block is 31
    // high and starts 15.5 above the middle.
    const qreal top = inner().center().y() - (timeMetrics.height() + 1 + detailMetrics.height()) / 2;
    painter.setFont(timeFont);
    painter.setPen(line.on ? Color::primary(colors) : Color::secondary(colors));
    painter.drawText(QRectF(left, top, room, timeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line.time);
    painter.setFont(detailFont);
    painter.setPen(Color::secondary(colors));
    painter.drawText(QRectF(left, top + timeMetrics.height() + 1, room, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(line.detail, Qt::ElideRight, room));
}

void AlarmRow::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, so the menu must outlive this handler; it has no parent and deletes
    // itself when closed.
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(*menu, card.alarmMenu(alarm));
    menu->popup(event->globalPos());
}

#include "moc_AlarmRow.cpp"
