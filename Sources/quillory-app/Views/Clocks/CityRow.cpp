/*
 * Paints one world clock by hand and keeps it current. The row is a copy of what ClocksCard worked
 * out; each minute tick replaces it, and painting, the accessible name, clicks and the context
 * menu then read the new copy. Where ClocksCard is needed, a temporary one is made from the stored
 * parts.
 */
#include "Views/Clocks/CityRow.h"

#include "Model/DisplayTime.h"
#include "Model/PageRefresh.h"
#include "Views/Clocks/ClockTexts.h"
#include "Views/Clocks/Dial.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/Spoken.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

CityRow::CityRow(const ClocksCard::Parts &parts, ModelChanges &changes, const ClocksCard::Row &row, QWidget *parent)
    : ClockRow(true, parent), parts(parts), row(row)
{
    setObjectName(QStringLiteral("cityRow"));
    setText(row.name);
    setToolTip(row.tip);
    speak();
    new PageRefresh(changes, PageRefresh::Change::minute, [this] { tick(); }, this);
    // The members are reached through this-> because the constructor's parameters hide them.
    // Reading the row at the time of the click also gives the one from the latest tick, not the
    // one passed in here.
    connect(this, &QAbstractButton::clicked, this, [this] { ClocksCard(this->parts, 0).click(this->row); });
}

void CityRow::tick()
{
    // Only the identifier and the mac flag carry over; the rest of the row is worked out again.
    row = ClocksCard(parts, 0).row(row.id, row.mac);
    speak();
    update();
}

// The texts are painted, not held by child labels, so the accessible name has to carry them and
// must be renewed whenever the row changes.
void CityRow::speak()
{
    setAccessibleName(Spoken::join({row.name, row.badge ? ClockTexts::showing() : QString(), row.detail, row.time}));
}

void CityRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();

    const QRectF place = slot();
    // The dial is 22 px across, centred on a slot 20 px wide, so it reaches 1 px past the slot on
    // either side.
    Dial::paint(painter, QRectF(place.center() - QPointF(11, 11), QSizeF(22, 22)), ClocksCard::zoneOf(row.id), parts.time.now(),
                Color::primary(colors));

    const QRectF content = inner();
    const QFont timeFont = pixelFont(15, QFont::Medium);
    // The time is measured first because it is never shortened; name and detail share what it
    // leaves.
    const qreal timeWidth = QFontMetricsF(timeFont).horizontalAdvance(row.time);
    painter.setFont(timeFont);
    painter.setPen(row.shown ? Color::accent(colors) : Color::primary(colors));
    painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter, row.time);

    const qreal left = place.right() + 10;
    // In a row 300 px wide the content ends at 284 and the text starts at 46, so a time 40 px wide
    // leaves 284 - 40 - 6 - 46 = 192. The max stops a narrow row from giving a negative width.
    const qreal room = std::max<qreal>(content.right() - timeWidth - 6 - left, 0);
    const QFont nameFont = pixelFont(13, row.mac ? QFont::DemiBold : QFont::Normal);
    const QFont detailFont = pixelFont(11.5);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    // Centres the two text lines as one block with 1 px between them: heights of 16 and 14 make
    // 31, which around the middle at 20 starts at 4.5.
    const qreal top = content.center().y() - (nameMetrics.height() + 1 + detailMetrics.height()) / 2;

    const QFont badgeFont = pixelFont(10, QFont::DemiBold);
    const QFontMetricsF badgeMetrics(badgeFont);
    const QSizeF size(badgeMetrics.horizontalAdvance(ClockTexts::showing()) + 10, badgeMetrics.height() + 2);
    // The badge keeps its room; the name gives way.
    const qreal nameRoom = row.badge ? std::max<qreal>(room - size.width() - 5, 0) : room;
    // With 192 px of room and a badge 55 px wide, the name is cut to fit 132.
    const QString name = nameMetrics.elidedText(row.name, Qt::ElideRight, nameRoom);
    painter.setFont(nameFont);
    painter.setPen(Color::primary(colors));
    painter.drawText(QRectF(left, top, nameRoom, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (row.badge) {
        // Placed after the width of the name as drawn, not after the room it was allowed, so the
        // badge follows a short name closely.
        const QRectF badge(QPointF(left + nameMetrics.horizontalAdvance(name) + 5, top + (nameMetrics.height() - size.height()) / 2), size);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, size.height() / 2, size.height() / 2);
        painter.fillPath(capsule, Color::withOpacity(Color::accent(colors), 0.14));
        painter.setFont(badgeFont);
        painter.setPen(Color::accent(colors));
        painter.drawText(badge, Qt::AlignCenter, ClockTexts::showing());
    }
    painter.setFont(detailFont);
    painter.setPen(Color::secondary(colors));
    painter.drawText(QRectF(left, top + nameMetrics.height() + 1, room, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(row.detail, Qt::ElideRight, room));
}

void CityRow::contextMenuEvent(QContextMenuEvent *event)
{
    // Not modal: a click in the menu may rebuild the card, and this row with it.
    auto *menu = new QMenu;
    // The menu has no parent and can outlive this row, so it has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(*menu, ClocksCard(parts, 0).menu(row));
    menu->popup(event->globalPos());
}

#include "moc_CityRow.cpp"
