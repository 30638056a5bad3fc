/*
 * Lays out and paints a capsule button by hand. sizeHint and paintEvent walk the same row of icon,
 * title and trailing symbol with the same constants and paddings, so a change in one must be made
 * in the other. Enter and leave events keep the hover flag that paintEvent turns into a stronger
 * fill, and hitButton holds presses to the capsule's shape.
 */
#include "Views/Parts/Chip.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/AppIcons.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/RasterBands.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int iconSide = 15;
constexpr int spacing = 5;
constexpr int vertical = 4;
constexpr int trailingSide = 9;
}

Chip::Chip(std::optional<QString> title, QString bundleID, std::optional<QString> trailing, std::function<void()> action,
           QWidget *parent)
    : QAbstractButton(parent), label(std::move(title)), bundle(std::move(bundleID)), trailing(std::move(trailing))
{
    setObjectName(QStringLiteral("chip"));
    FocusRing::reach(*this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    if (label)
        setText(*label);
    else
        setAccessibleName(AppIcons::name(bundle).value_or(QString()));
    // The action moves into the connection and lives as long as the chip. An empty function is
    // allowed and makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QFont Chip::titleFont() const
{
    return pixelFont(12, QFont::Medium, font());
}

QSize Chip::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    int width = iconSide;
    if (label)
        width += spacing + metrics.horizontalAdvance(*label);
    if (trailing)
        width += spacing + trailingSide;
    // The side padding is wider with a title, and paintEvent starts from the same 8 or 5. An icon
    // alone is 15 + 2 * 5 = 25 wide; with a trailing symbol it is 15 + 5 + 9 + 10 = 39.
    const int side = label ? 8 : 5;
    return {width + 2 * side, std::max(iconSide, metrics.height()) + 2 * vertical};
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    RasterBands::fill(painter, capsule, Color::withOpacity(Color::primary(palette()), hovered ? 0.10 : 0.06));
    FocusRing::paint(painter, *this, shape, shape.height() / 2);

    qreal x = label ? 8 : 5;
    const qreal middle = height() / 2.0;
    AppIcon::paint(painter, QRectF(x, middle - iconSide / 2.0, iconSide, iconSide), bundle, palette());
    x += iconSide;
    if (label) {
        x += spacing;
        painter.setFont(titleFont());
        painter.setPen(Color::primary(palette()));
        const int advance = QFontMetrics(titleFont()).horizontalAdvance(*label);
        // The extra pixel gives the text room for rounding; x moves on by the bare advance, so the
        // total still agrees with sizeHint.
        painter.drawText(QRectF(x, 0, advance + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, *label);
        x += advance;
    }
    if (trailing) {
        x += spacing;
        painter.drawPixmap(QPointF(x, middle - trailingSide / 2.0),
                           Symbols::pixmap(*trailing, trailingSide, Color::secondary(palette()), devicePixelRatioF()));
    }
}

// Qt sends ToolTipChange once the new tip is set, so toolTip() already gives the new text here.
bool Chip::event(QEvent *event)
{
    // An icon-only chip reads as its app; one whose app is not known here, as its tip.
    if (event->type() == QEvent::ToolTipChange && !label && !AppIcons::name(bundle))
        setAccessibleName(toolTip());
    return QAbstractButton::event(event);
}

void Chip::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    hovered = true;
    update();
}

void Chip::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    hovered = false;
    update();
}

void Chip::contextMenuEvent(QContextMenuEvent *event)
{
    const QList<MenuEntry> entries = menuEntries();
    if (entries.isEmpty())
        return;
    // Not the chip's child: a page may remake its chips while the menu is open.
    QMenu shown;
    MenuEntry::fill(shown, entries);
    // exec runs its own event loop until the menu closes, and the chip may be deleted meanwhile.
    // Nothing after this call may touch a member.
    shown.exec(event->globalPos());
}

bool Chip::hitButton(const QPoint &pos) const
{
    // The corners of the rectangle lie outside the painted shape and must not press the chip: at a
    // height of 24 the radius is 12, and the point (0, 0) misses.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(pos);
}

#include "moc_Chip.cpp"
