/*
 * Draws the label and the chips by hand in a single pass, with no child widgets: a running x
 * starts after the label and moves on by each chip's width and a gap. The parent decides the
 * width, the chip font the height.
 */
#include "Views/Days/FlowChips.h"

#include "Model/When.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/RasterBands.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal labelWidth = 64;
constexpr qreal gap = 6;
constexpr qreal dot = 7;
constexpr qreal padX = 10;
constexpr qreal padY = 5;

// Built on first use, when the application that fonts need is already running, and then shared.
const QFont &labelFont()
{
    static const QFont font = pixelFont(12);
    return font;
}

const QFont &chipFont()
{
    static const QFont font = pixelFont(12.5, QFont::Medium);
    return font;
}

} // namespace

FlowChips::FlowChips(QList<Item> items, QWidget *parent) : QWidget(parent), items(std::move(items))
{
    setObjectName(QStringLiteral("flowChips"));
    // The width hint is ignored, so many chips cannot widen the page; the height stays at the
    // hint's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize FlowChips::sizeHint() const
{
    // A font height of 15.4 gives 26.4, cut to 26: the added 1 makes up for the fraction lost.
    return {int(labelWidth), int(QFontMetricsF(chipFont()).height() + 2 * padY + 1)};
}

void FlowChips::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    painter.setFont(labelFont());
    painter.setPen(Color::secondary(palette()));
    painter.drawText(QRectF(0, 0, labelWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter, When::allDay);
    const QFontMetricsF metrics(chipFont());
    qreal x = labelWidth + gap;
    for (const Item &item : items) {
        // A chip that starts inside is still drawn and cut off at the edge; those after it are
        // skipped.
        if (x >= area.right())
            break;
        const QColor colour = Color::fromHex(item.colorHex, Color::secondary(palette()));
        // A title 50 wide makes a chip of 10 + 7 + 6 + 50 + 10 = 83, so after a first chip at 70
        // the next starts at 159.
        const qreal width = padX + dot + gap + metrics.horizontalAdvance(item.title) + padX;
        const QRectF chip(x, 0, width, area.height());
        QPainterPath capsule;
        capsule.addRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        RasterBands::fill(painter, capsule, Color::withOpacity(colour, 0.16));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(x + padX, chip.center().y() - dot / 2, dot, dot));
        painter.setFont(chipFont());
        painter.setPen(Color::primary(palette()));
        painter.drawText(QRectF(x + padX + dot + gap, 0, metrics.horizontalAdvance(item.title) + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         item.title);
        x += width + gap;
    }
}

#include "moc_FlowChips.cpp"
