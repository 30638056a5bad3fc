#include "Views/Parts/Avatar.h"

#include "Text.h"

#include <QPainter>

#include <array>
#include <cstdint>

namespace {

// Blue, orange, purple, pink, teal, indigo, green, red: the order is part of every name's colour.
constexpr std::array<QRgb, 8> colors{0x007AFF, 0xFF9500, 0xAF52DE, 0xFF2D55, 0x30B0C7, 0x5856D6, 0x34C759, 0xFF3B30};

} // namespace

Avatar::Avatar(const QString &name, int size, QWidget *parent) : QWidget(parent), shownName(name), diameter(size)
{
    setFixedSize(size, size);
}

int Avatar::colorIndex(const QString &name)
{
    // h × 33 + scalar on a signed 64-bit value that wraps; unsigned arithmetic wraps the same way.
    std::uint64_t h = 5381;
    for (const char32_t scalar : name.toUcs4())
        h = h * 33 + scalar;
    // The magnitude of the signed value: −2^63 stays 2^63.
    const std::uint64_t magnitude = std::int64_t(h) < 0 ? 0 - h : h;
    return int(magnitude % colors.size());
}

QColor Avatar::color(const QString &name)
{
    QColor picked = QColor::fromRgb(colors[std::size_t(colorIndex(name))]);
    picked.setAlphaF(0.85f);
    return picked;
}

QString Avatar::letter(const QString &name)
{
    return Text::prefix(name, 1).toUpper();
}

void Avatar::setName(const QString &name)
{
    if (name == shownName)
        return;
    shownName = name;
    update();
}

QSize Avatar::sizeHint() const
{
    return {diameter, diameter};
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, diameter, diameter), shownName, font());
}

void Avatar::paint(QPainter &painter, const QRectF &frame, const QString &name, QFont font)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(name));
    painter.drawEllipse(frame);
    font.setPixelSize(std::max(1, qRound(0.46 * frame.height())));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(frame, Qt::AlignCenter, letter(name));
    painter.restore();
}

#include "moc_Avatar.cpp"
