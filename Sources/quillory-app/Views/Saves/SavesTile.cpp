/*
 * Draws one tile as a button that paints itself entirely: panel, focus ring, icon, title over
 * subtitle lines, and an arrow. The sizes and the painting rest on the same constants, textWidth
 * and subtitleLines, so the height a layout grants is the height the texts need; a change to one
 * side must be made in the other. The tile data is fixed at construction. A click goes to the
 * function given then, and a secondary click asks menuEntries for its entries at that moment.
 */
#include "Views/Saves/SavesTile.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/BrindleIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/FocusRing.h"
#include "Views/Parts/Panel.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/TextLines.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int inset = 10;
constexpr int iconSide = 28;
constexpr int gap = 10;
constexpr int lineGap = 1;
constexpr int arrowSide = 10;
constexpr qreal radius = 12;
constexpr int subtitleLimit = 2;

const QFont &titleFont()
{
    // Made on first use rather than when the program loads, since a font needs the running
    // application; measuring and painting then share the one object.
    static const QFont font = pixelFont(13, QFont::DemiBold);
    return font;
}

const QFont &subtitleFont()
{
    static const QFont font = pixelFont(11);
    return font;
}

// The width the texts have in a tile of that width: between the icon and the arrow.
qreal textWidth(int width)
{
    // At the widest tile, 260, this leaves 260 - 20 - 28 - 10 - 20 = 182. A width below 78 gives
    // 0, not a negative number.
    return std::max(0, width - 2 * inset - iconSide - arrowSide - 2 * gap);
}

} // namespace

SavesTile::SavesTile(SavesPage::Tile tile, std::function<void()> open, QWidget *parent) : QAbstractButton(parent), shown(std::move(tile))
{
    setObjectName(QStringLiteral("tile:") + shown.id);
    FocusRing::reach(*this);
    setCursor(Qt::PointingHandCursor);
    // paintEvent draws the title from the tile data, so the button's own text serves
    // accessibility, not the drawing.
    setText(shown.title);
    setToolTip(shown.help);
    setMaximumWidth(widest);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag on the policy a layout would not ask for heightForWidth, and a subtitle
    // that wraps in a narrow tile would get no extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open)
            open();
    });
}

QStringList SavesTile::subtitleLines(int width) const
{
    if (shown.subtitle.isEmpty())
        return {};
    return textLines(shown.subtitle, subtitleFont(), textWidth(width), subtitleLimit);
}

int SavesTile::heightForWidth(int width) const
{
    const QFontMetricsF subtitle(subtitleFont());
    const qsizetype lines = subtitleLines(width).size();
    // The gap between title and subtitle counts only when there is a subtitle, as in paintEvent's
    // block height.
    const qreal text = QFontMetricsF(titleFont()).height() + (lines > 0 ? lineGap + lines * subtitle.lineSpacing() : 0);
    // The icon sets the least height: 28 + 2 * 10 = 48, even when the texts are lower.
    return qCeil(std::max<qreal>(iconSide, text)) + 2 * inset;
}

QSize SavesTile::sizeHint() const
{
    return {widest, heightForWidth(widest)};
}

QSize SavesTile::minimumSizeHint() const
{
    // The width at which textWidth reaches 0: 20 + 28 + 10 + 20 = 78. The height is the one at
    // full width.
    return {2 * inset + iconSide + arrowSide + 2 * gap, heightForWidth(widest)};
}

void SavesTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that a one-wide stroke centred on this edge falls on whole
    // pixels and is not clipped.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Panel::paintFill(painter, area, radius, false, palette());
    Panel::paintBorder(painter, area, radius, false, palette());
    FocusRing::paint(painter, *this, area, radius);

    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QRectF icon(content.left(), content.center().y() - iconSide / 2.0, iconSide, iconSide);
    if (shown.brindle)
        BrindleIcon::paint(painter, icon, shown.installed, palette());
    else
        AppIcon::paint(painter, icon, shown.bundleID, palette());

    const QFontMetricsF title(titleFont());
    const QFontMetricsF subtitle(subtitleFont());
    const QStringList lines = subtitleLines(width());
    const qreal left = icon.right() + gap;
    // The local hides the method of that name from here on, hence this->width().
    const qreal width = textWidth(this->width());
    const qreal block = title.height() + (lines.isEmpty() ? 0 : lineGap + lines.size() * subtitle.lineSpacing());
    // Title and subtitle are centred as one block, so a tile without a subtitle has its title
    // level with the icon and arrow.
    qreal y = content.center().y() - block / 2;
    painter.setFont(titleFont());
    painter.setPen(Color::primary(palette()));
    painter.drawText(QRectF(left, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter, title.elidedText(shown.title, Qt::ElideRight, width));
    y += title.height() + lineGap;
    painter.setFont(subtitleFont());
    painter.setPen(Color::secondary(palette()));
    for (const QString &line : lines) {
        painter.drawText(QRectF(left, y, width, subtitle.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += subtitle.lineSpacing();
    }
    painter.drawPixmap(QPointF(content.right() - arrowSide, content.center().y() - arrowSide / 2.0),
                       Symbols::pixmap(QStringLiteral("arrow.up.right"), arrowSide, Color::tertiary(palette()), devicePixelRatioF()));
}

void SavesTile::contextMenuEvent(QContextMenuEvent *event)
{
    const QList<MenuEntry> entries = menuEntries();
    if (entries.isEmpty())
        return;
    // Not the tile's child: the page may remake its tiles while the menu is open.
    QMenu shownMenu;
    // The entries are filled in before exec, which blocks until the menu closes; the menu then
    // goes with the scope.
    MenuEntry::fill(shownMenu, entries);
    shownMenu.exec(event->globalPos());
}

#include "moc_SavesTile.cpp"
