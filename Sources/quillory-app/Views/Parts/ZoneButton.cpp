/*
 * Shows a globe, with a city and its clock time beside it while another zone is in force, and
 * opens a zone picker below itself on a click. The button's text carries the state between
 * methods: refresh writes it, and sizeHint and paintEvent read it. Refreshing happens at
 * construction and on the zone and minute changes, the latter to keep the clock current. A second
 * click closes the picker, which is hidden first and disposed of when the next one is made.
 */
#include "Views/Parts/ZoneButton.h"

#include "Model/DisplayTime.h"
#include "Model/ModelChanges.h"
#include "Model/When.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/ZoneList.h"
#include "Views/Parts/ZonePicker.h"
#include "Views/Parts/ZoneTexts.h"

#include <QPainter>

namespace {

constexpr int globeSize = 15;
constexpr int gap = 5;

} // namespace

ZoneButton::ZoneButton(DisplayTime &time, ModelChanges &changes, QWidget *parent) : QAbstractButton(parent), time(&time), changes(&changes)
{
    setToolTip(ZoneTexts::help());
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ZoneButton::toggle);
    PageRefresh::forward(changes, PageRefresh::Change::zone, this, [this] { refresh(); });
    new PageRefresh(changes, PageRefresh::Change::minute, [this] { refresh(); }, this);
    refresh();
}

ZonePicker *ZoneButton::picker() const
{
    // A hidden picker counts as none, so the next click opens a new one instead of closing.
    return openPicker && openPicker->isVisible() ? openPicker.data() : nullptr;
}

void ZoneButton::refresh()
{
    // The city and time show only while a zone other than the machine's is in force.
    QString label;
    if (time && time->zoneIsOverridden()) {
        const QTimeZone zone = time->zone();
        label = ZoneList::city(QString::fromUtf8(zone.id())) + QLatin1Char(' ') + When::clock(zone, time->now());
    }
    setText(label);
    // The globe alone reads as what it does.
    setAccessibleName(label.isEmpty() ? ZoneTexts::help() : QString());
    // The text decides the width in sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize ZoneButton::sizeHint() const
{
    int width = globeSize;
    if (!text().isEmpty())
        width += gap + QFontMetrics(pixelFont(12, QFont::Medium, font())).horizontalAdvance(text());
    const int height = std::max(globeSize, QFontMetrics(pixelFont(12, QFont::Medium, font())).height());
    // This leaves 4 pixels at each end and 3 above and below: the globe alone asks for 15 + 8 =
    // 23, and with a text 60 wide for 15 + 5 + 60 + 8 = 88.
    return {width + 8, height + 6};
}

void ZoneButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FocusRing::paint(painter, *this, QRectF(rect()), height() / 2.0);
    const bool abroad = time && time->zoneIsOverridden();
    const QColor ink = abroad ? Color::accent(palette()) : Color::primary(palette());
    const QSize wanted = sizeHint();
    // Centres the content in a button wider than its hint, the 4 being the left half of the 8
    // added there. For the globe alone in a width of 43, x is 10 + 4 = 14.
    int x = (width() - wanted.width()) / 2 + 4;
    const QPixmap globe = Symbols::pixmap(QStringLiteral("globe"), globeSize, ink, devicePixelRatioF());
    painter.drawPixmap(x, (height() - globeSize) / 2, globe);
    if (text().isEmpty())
        return;
    x += globeSize + gap;
    painter.setFont(pixelFont(12, QFont::Medium, font()));
    painter.setPen(ink);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void ZoneButton::toggle()
{
    if (picker()) {
        closePicker();
        return;
    }
    if (!time || !changes)
        return;
    // A new picker each time, so its search starts empty.
    if (openPicker)
        openPicker->deleteLater();
    openPicker = new ZonePicker(*time, *changes, [this] { closePicker(); }, this);
    // The size must be settled before the move, which needs the width to centre the picker under
    // the button: with the button's middle at 500 and a picker 300 wide, its left edge goes to
    // 350.
    openPicker->adjustSize();
    const QPoint below = mapToGlobal(QPoint(width() / 2, height()));
    openPicker->move(below.x() - openPicker->width() / 2, below.y());
    openPicker->show();
}

void ZoneButton::closePicker()
{
    // Hidden rather than deleted, since the picker holds this as its closing call and may be in
    // the midst of its own code.
    if (openPicker)
        openPicker->hide();
}

#include "moc_ZoneButton.cpp"
