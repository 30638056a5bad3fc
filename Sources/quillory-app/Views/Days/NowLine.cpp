/*
 * Paints one row of fixed height from left to right: the time text, a dot, and a thin rule over
 * what width remains. The size hint and the painting measure from the same constants and the same
 * font, so a change to one of these moves both together.
 */
#include "Views/Days/NowLine.h"

#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>

namespace {

constexpr qreal insetX = 14;
constexpr qreal insetY = 2;
constexpr qreal timeWidth = 64;
constexpr qreal gap = 8;
constexpr qreal dot = 6;

const QFont &timeFont()
{
    static const QFont font = pixelFont(11, QFont::DemiBold);
    return font;
}

} // namespace

NowLine::NowLine(QString time, QWidget *parent) : QWidget(parent), text(std::move(time))
{
    setObjectName(QStringLiteral("nowLine"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize NowLine::sizeHint() const
{
    // One line of the font plus 2 above and 2 below; the extra 1 makes up for the fraction lost
    // when the height is cut to an int.
    return {int(2 * insetX + timeWidth), int(QFontMetricsF(timeFont()).height() + 2 * insetY + 1)};
}

void NowLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(rect()).adjusted(insetX, insetY, -insetX, -insetY);
    painter.setFont(timeFont());
    painter.setPen(Color::red());
    painter.drawText(QRectF(row.left(), row.top(), timeWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    const qreal y = row.center().y();
    const qreal dotLeft = row.left() + timeWidth + gap;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::red());
    painter.drawEllipse(QRectF(dotLeft, y - dot / 2, dot, dot));
    // The rule starts 14 + 64 + 8 + 6 + 8 = 100 from the left edge and stops 14 before the right
    // one, so below a width of 114 its length would be negative and is held at 0.
    painter.fillRect(QRectF(dotLeft + dot + gap, y - 0.5, std::max<qreal>(0, row.right() - dotLeft - dot - gap), 1), Color::withOpacity(Color::red(), 0.7));
}

#include "moc_NowLine.cpp"
