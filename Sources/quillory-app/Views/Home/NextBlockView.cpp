/*
 * Draws one calendar event as a tinted block of three text lines that acts as a button. The block
 * handed to setBlock feeds the painting, the accessible name, the drag and the context menu, so
 * replacing it updates them together. A left press may end as a click, which opens the calendar
 * app, or turn into a drag of the event once the pointer has moved far enough.
 */
#include "Views/Home/NextBlockView.h"

#include "Model/ItemActions.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/PixelFont.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal outerX = 6;
constexpr qreal outerBottom = 2;
constexpr qreal leading = 18;
constexpr qreal trailing = 10;
constexpr qreal padY = 9;
constexpr qreal barWidth = 3;
constexpr qreal spacing = 10;
constexpr qreal lineGap = 2;
constexpr qreal tallest = 120;

QFont lineFont()
{
    return pixelFont(11.5, QFont::DemiBold);
}

QFont titleFont()
{
    return pixelFont(15, QFont::DemiBold);
}

QFont detailFont()
{
    return pixelFont(11.5);
}

} // namespace

NextBlockView::NextBlockView(const ItemMenu::Parts &menu, NextBlock block, QWidget *parent) : QAbstractButton(parent), menu(menu)
{
    setObjectName(QStringLiteral("nextBlock"));
    FocusRing::reach(*this);
    setCursor(Qt::PointingHandCursor);
    setToolTip(NextBlock::help);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Inside the lambda a bare menu would name the constructor's parameter, which is gone by the
    // time of a click; this-> reaches the member.
    connect(this, &QAbstractButton::clicked, this, [this] {
        this->menu.actions.open(bundleID(Source::calendar));
    });
    setBlock(std::move(block));
}

void NextBlockView::setBlock(NextBlock block)
{
    shown = std::move(block);
    // The texts are only painted, never set as the button's text, so assistive tools need the name
    // given here.
    setAccessibleName(shown.line + QLatin1Char(' ') + shown.title);
    update();
}

qreal NextBlockView::blockHeight()
{
    // With line heights of 14, 18 and 14 this makes 50; padding brings it to 68 and the bottom
    // margin to 70. The cap of 120 applies before that margin.
    const qreal lines = QFontMetricsF(lineFont()).height() + lineGap + QFontMetricsF(titleFont()).height() + lineGap +
                        QFontMetricsF(detailFont()).height();
    return std::min(lines + 2 * padY, tallest) + outerBottom;
}

QSize NextBlockView::sizeHint() const
{
    return QSize(300, int(std::ceil(blockHeight())));
}

QSize NextBlockView::minimumSizeHint() const
{
    // A minimum width of 0 lets a narrow column squeeze the block; the texts are elided instead.
    return QSize(0, int(std::ceil(blockHeight())));
}

void NextBlockView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    const QColor tint = Color::fromHex(shown.colorHex, Color::secondary(colors));
    // The margin taken off the bottom is the one blockHeight added, so the two must change
    // together.
    const QRectF block = QRectF(rect()).adjusted(outerX, 0, -outerX, -outerBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::withOpacity(tint, 0.12));
    painter.drawRoundedRect(block, 9, 9);

    const QRectF label = block.adjusted(leading, padY, -trailing, -padY);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(label.left(), label.top(), barWidth, label.height()), 1.5, 1.5);

    const qreal left = label.left() + barWidth + spacing;
    // At a widget width of 40 the text would start at 37 and end at 24, so the width is held at 0.
    const qreal width = std::max<qreal>(0, label.right() - left);
    qreal top = label.top();
    // Each call moves top below the line it drew, so the order of the calls is the order on
    // screen.
    const auto line = [&](const QFont &font, const QColor &ink, const QString &text) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(left, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, width));
        top += metrics.height() + lineGap;
    };
    line(lineFont(), Color::accent(colors), shown.line);
    line(titleFont(), Color::primary(colors), shown.title);
    line(detailFont(), Color::secondary(colors), shown.detail);
    FocusRing::paint(painter, *this, block, 9);
}

void NextBlockView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void NextBlockView::mouseMoveEvent(QMouseEvent *event)
{
    // Clearing the pressed point lets one press start at most one drag. The move is not passed on
    // to the base class, which could set the button down again while the pointer is over it.
    if (pressedAt && DragStart::reached(*event, *pressedAt)) {
        pressedAt.reset();
        // A drag is no click.
        setDown(false);
        ItemDragChip::drag(*this, shown.event);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void NextBlockView::contextMenuEvent(QContextMenuEvent *event)
{
    ItemMenu(menu, shown.event).popup(this, event->globalPos());
}

#include "moc_NextBlockView.cpp"
