/*
 * Measures and paints the sidebar's tree. Indexes without a parent are sections, drawn as a
 * caption or left as a gap; their children are rows, or the line that makes a new project or
 * folder. The SidebarTree held by the view says which is which. A row is painted from the back
 * forward: fill, icon, then chevron and badge from the right edge inward, and last the label in
 * the space they leave.
 */
#include "Views/Sidebar/SidebarDelegate.h"

#include "Symbols.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Sidebar/SidebarTexts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Sizes in logical pixels.
constexpr int rowHeight = 28;
constexpr int captionHeight = 26;
constexpr int gapHeight = 8;
constexpr qreal inset = 8;
constexpr qreal icon = 18;
constexpr qreal iconGap = 8;
constexpr qreal radius = 6;

// Built on first use and then shared, as painting asks for it for each row.
const QFont &labelFont()
{
    static const QFont font = pixelFont(13);
    return font;
}

const QFont &badgeFont()
{
    static const QFont font = pixelFont(11.5);
    return font;
}

void paintSymbol(QPainter &painter, const QRectF &box, const QString &name, const QColor &ink, qreal ratio, int size = 15)
{
    const QPixmap picture = Symbols::pixmap(name, size, ink, ratio);
    if (picture.isNull())
        return;
    // Centres the symbol: at size 15 in an 18 wide box it starts 1.5 in from each side. The target
    // is in logical pixels and the source in the picture's own, so a picture made for a denser
    // screen keeps its size.
    const QPointF corner = box.center() - QPointF(size / 2.0, size / 2.0);
    painter.drawPixmap(QRectF(corner, QSizeF(size, size)), picture, QRectF(picture.rect()));
}

} // namespace

SidebarDelegate::SidebarDelegate(SidebarView &sidebar) : QStyledItemDelegate(&sidebar), sidebar(sidebar) {}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarTree &tree = sidebar.tree();
    if (!index.parent().isValid()) {
        // A section without a header, or one the tree does not find, takes only the 8 pixel gap.
        const SidebarSection *section = tree.section(index);
        return QSize(option.rect.width(), section && !section->header.isEmpty() ? captionHeight : gapHeight);
    }
    return QSize(option.rect.width(), rowHeight);
}

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarTree &tree = sidebar.tree();
    const QPalette &palette = option.palette;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    // Each return below must restore the painter first, or its font, pen and hints would leak into
    // the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(option.rect).adjusted(inset / 2, 0, -inset / 2, 0);

    if (!index.parent().isValid()) {
        const SidebarSection *section = tree.section(index);
        if (section && !section->header.isEmpty())
            SectionLabel::paint(*painter, area.adjusted(inset, 6, -inset, 0), section->header, palette);
        painter->restore();
        return;
    }

    // This line has no SidebarRow behind it, so it must be handled before the row lookup.
    if (tree.isNewProjectLine(index)) {
        const QColor ink = Color::secondary(palette);
        const QRectF plus(area.left() + inset, area.center().y() - icon / 2, icon, icon);
        paintSymbol(*painter, plus, QStringLiteral("plus"), ink, ratio, 12);
        painter->setFont(labelFont());
        painter->setPen(ink);
        painter->drawText(QRectF(plus.right() + iconGap, area.top(), area.width(), area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          SidebarTexts::newProject());
        paintSymbol(*painter, SidebarView::newFolderRect(option.rect), QStringLiteral("folder.badge.plus"), ink, ratio, 14);
        painter->restore();
        return;
    }

    const SidebarRow *row = tree.row(index);
    if (!row) {
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    std::optional<QColor> fill;
    QRectF fillRect = area;
    // The project under a drag comes first, then the selection, then the hover; only one fill is
    // drawn.
    if (row->kind == SidebarRow::Kind::project && sidebar.targeted() == row->key) {
        fill = Color::withOpacity(Color::accent(palette), 0.25);
    } else if (selected) {
        fill = Color::withOpacity(Color::accent(palette), 0.18);
    } else if (option.state & QStyle::State_MouseOver) {
        fill = Color::withOpacity(Color::primary(palette), 0.05);
    }
    if (fill) {
        QPainterPath shape;
        shape.addRoundedRect(fillRect, radius, radius);
        painter->fillPath(shape, *fill);
    }

    // With an area starting at 4, a row at depth 1 has its icon at 4 + 8 + 16 = 28 and its label
    // at 28 + 18 + 8 = 54.
    const qreal left = area.left() + inset + row->indent();
    const QRectF box(left, area.center().y() - icon / 2, icon, icon);
    const QColor symbolInk = selected ? Color::accent(palette) : Color::secondary(palette);
    if (row->bundleID)
        AppIcon::paint(*painter, box, *row->bundleID, palette);
    else if (row->avatar)
        Avatar::paint(*painter, box, *row->avatar, option.font);
    else if (row->symbol)
        paintSymbol(*painter, box, *row->symbol, symbolInk, ratio);

    // The right edge still free for text; the chevron and the badge each move it left.
    qreal right = area.right() - inset;
    if (row->kind == SidebarRow::Kind::folder) {
        const QRect chevron = SidebarView::chevronRect(option.rect);
        const int angle = row->chevronAngle();
        painter->save();
        // The origin moves to the chevron's centre so that it turns in place. The inner save and
        // restore keep the badge and label from turning with it.
        painter->translate(QRectF(chevron).center());
        painter->rotate(angle);
        paintSymbol(*painter, QRectF(-8, -8, 16, 16), QStringLiteral("chevron.right"), Color::secondary(palette), ratio, 10);
        painter->restore();
        right = chevron.left() - 4;
    }
    if (row->badge) {
        const QFontMetricsF metrics(badgeFont());
        const qreal width = metrics.horizontalAdvance(*row->badge);
        painter->setFont(badgeFont());
        painter->setPen(Color::secondary(palette));
        painter->drawText(QRectF(right - width, area.top(), width, area.height()), Qt::AlignRight | Qt::AlignVCenter, *row->badge);
        // A badge 12 wide takes 18 from the label, its own width and a gap of 6.
        right -= width + 6;
    }
    const qreal textLeft = box.right() + iconGap;
    // A deep indent or a narrow sidebar can leave less than nothing, so the width stops at 0; a
    // label that is too long is cut with an ellipsis.
    const qreal width = std::max<qreal>(0, right - textLeft);
    const QFontMetricsF metrics(labelFont());
    painter->setFont(labelFont());
    painter->setPen(Color::primary(palette));
    painter->drawText(QRectF(textLeft, area.top(), width, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(row->label, Qt::ElideRight, width));
    painter->restore();
}

#include "moc_SidebarDelegate.cpp"
