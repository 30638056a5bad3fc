#include "Views/Home/SymbolChip.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/KeyFocus.h"
#include "Views/Parts/PixelFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int symbolSide = 11;
constexpr int spacing = 5;
constexpr int vertical = 4;

} // namespace

SymbolChip::SymbolChip(std::optional<QString> title, QString symbol, bool prominent, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), label(std::move(title)), glyph(std::move(symbol)), filled(prominent)
{
    setObjectName(QStringLiteral("symbolChip"));
    KeyFocus::reach(*this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (label)
        setText(*label);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QFont SymbolChip::titleFont() const
{
    return pixelFont(12, QFont::Medium, font());
}

QSize SymbolChip::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    int width = symbolSide;
    if (label)
        width += spacing + metrics.horizontalAdvance(*label);
    const int side = label ? 9 : 6;
    return {width + 2 * side, std::max(15, metrics.height()) + 2 * vertical};
}

void SymbolChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, filled ? Color::accent(palette()) : Color::withOpacity(Color::primary(palette()), hovered ? 0.10 : 0.06));
    const QColor ink = filled ? QColor(Qt::white) : Color::primary(palette());
    qreal x = label ? 9 : 6;
    const qreal middle = height() / 2.0;
    painter.drawPixmap(QPointF(x, middle - symbolSide / 2.0), Symbols::pixmap(glyph, symbolSide, ink, devicePixelRatioF()));
    x += symbolSide;
    if (label) {
        x += spacing;
        painter.setFont(titleFont());
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, *label);
    }
    KeyFocus::paintRing(painter, *this, shape, shape.height() / 2);
}

void SymbolChip::enterEvent(QEnterEvent *)
{
    hovered = true;
    update();
}

void SymbolChip::leaveEvent(QEvent *)
{
    hovered = false;
    update();
}

bool SymbolChip::hitButton(const QPoint &pos) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(pos);
}

#include "moc_SymbolChip.cpp"
