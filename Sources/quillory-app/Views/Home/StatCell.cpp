/*
 * Paints one count as a button: icons and caption on the top line, the number and its unit below.
 * sizeHint and paintEvent use the same fonts, margins and gaps, so a change to one must be made in
 * the other. setStat swaps the value in place, entering and leaving toggle the hover tint, and a
 * secondary click builds a menu for the count held at that moment.
 */
#include "Views/Home/StatCell.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/IconStack.h"
#include "Views/Parts/PixelFont.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal iconEdge = 16;

QFont captionFont()
{
    return pixelFont(12, QFont::Medium);
}

QFont numberFont()
{
    return pixelFont(26, QFont::DemiBold);
}

QFont unitFont()
{
    return pixelFont(12);
}

// As the cell reads: the caption, then the number and its words.
QString spoken(const StatStrip::Stat &stat)
{
    return stat.label + QStringLiteral(": ") + QString::number(stat.value) + QLatin1Char(' ') + stat.unit;
}

} // namespace

StatCell::StatCell(StatStrip::Stat stat, std::function<QList<MenuEntry>(const StatStrip::Stat &)> menu, QWidget *parent)
    : QAbstractButton(parent), count(std::move(stat)), menu(std::move(menu))
{
    // Set only here and not in setStat, so a later stat has to carry the same id for the name to
    // stay right.
    setObjectName(QStringLiteral("stat-") + count.id);
    FocusRing::reach(*this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(spoken(count));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatCell::setStat(StatStrip::Stat stat)
{
    if (stat == count)
        return;
    // Taken before the count is replaced, so that the layout is asked to run again only when the
    // new text changes the hint.
    const QSize was = sizeHint();
    count = std::move(stat);
    setAccessibleName(spoken(count));
    if (sizeHint() != was)
        updateGeometry();
    update();
}

QSize StatCell::sizeHint() const
{
    const QFontMetricsF number(numberFont());
    const qreal top = std::max(iconEdge, QFontMetricsF(captionFont()).height());
    // The wider of the two lines decides. A bundleID stands for one icon and takes the place of
    // the stack, as it does when painting.
    const qreal width = std::max(IconStack::width(count.bundleID ? 1 : count.stack.size(), iconEdge) + 7 +
                                     QFontMetricsF(captionFont()).horizontalAdvance(count.label),
                                 number.horizontalAdvance(QString::number(count.value)) + 5 + QFontMetricsF(unitFont()).horizontalAdvance(count.unit));
    // A top line of 16 and a number 31 high give 12 + 16 + 6 + 31 + 12 = 77. Rounding up keeps
    // fractional font sizes from being cut off.
    return QSize(int(std::ceil(16 + width + 16)), int(std::ceil(12 + top + 6 + number.height() + 12)));
}

QSize StatCell::minimumSizeHint() const
{
    // A width of 0 lets the strip squeeze the cell; the caption and unit are then elided, but the
    // number is drawn whole.
    return QSize(0, sizeHint().height());
}

void StatCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover)
        painter.fillRect(rect(), Color::withOpacity(Color::primary(palette()), 0.04));
    const QStringList icons = count.bundleID ? QStringList{*count.bundleID} : count.stack;
    const qreal top = std::max(iconEdge, QFontMetricsF(captionFont()).height());
    // Centres the icons on a caption taller than they are: a top line of 20 puts them at 14 rather
    // than 12.
    IconStack::paint(painter, QPointF(16, 12 + (top - iconEdge) / 2), icons, iconEdge, palette());
    const qreal captionX = 16 + IconStack::width(icons.size(), iconEdge) + (icons.isEmpty() ? 0 : 7);
    painter.setFont(captionFont());
    painter.setPen(Color::secondary(palette()));
    const QRectF caption(captionX, 12, width() - captionX - 16, top);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(captionFont()).elidedText(count.label, Qt::ElideRight, caption.width()));

    const QFontMetricsF number(numberFont());
    // Text drawn at a point sits on its baseline, so the number and the smaller unit share this
    // one and line up at the foot.
    const qreal baseline = 12 + top + 6 + number.ascent();
    const QString value = QString::number(count.value);
    painter.setFont(numberFont());
    painter.setPen(count.red ? Color::red() : Color::primary(palette()));
    painter.drawText(QPointF(16, baseline), value);
    const qreal unitX = 16 + number.horizontalAdvance(value) + 5;
    painter.setFont(unitFont());
    painter.setPen(count.red ? Color::red() : Color::secondary(palette()));
    // In a narrow cell the space left after the number can be negative, so it is held at 0.
    painter.drawText(QPointF(unitX, baseline), QFontMetricsF(unitFont()).elidedText(count.unit, Qt::ElideRight, std::max<qreal>(width() - unitX - 16, 0)));
    // Painted last, so the ring lies over the tint and the texts.
    FocusRing::paint(painter, *this, QRectF(rect()), 6);
}

void StatCell::enterEvent(QEnterEvent *)
{
    hover = true;
    update();
}

void StatCell::leaveEvent(QEvent *)
{
    hover = false;
    update();
}

void StatCell::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu shown;
    // The menu function must be set, as calling an empty std::function throws.
    MenuEntry::fill(shown, menu(count));
    // exec returns only once the menu has closed, so a menu on the stack lives long enough.
    shown.exec(event->globalPos());
}

#include "moc_StatCell.cpp"
