/*
 * Shows item rows in a list view and acts on clicks, drags and secondary clicks. setRows replaces
 * the whole list through a model reset, after which the view has the delegate measure and paint
 * each row it needs. The model's data() gives out just the title, so the delegate casts the
 * index's model back to ItemRowModel to reach the full row. Trailing dates are worded while
 * painting, from the AppModel's time, so a clock change needs a repaint but no new rows.
 */
#include "Views/Parts/ItemList.h"

#include "Model/AppModel.h"
#include "Views/Parts/AppIcon.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/PixelFont.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

// Sizes of the row, in logical pixels.
constexpr qreal outerMargin = 4;
constexpr qreal innerX = 12;
constexpr qreal innerY = 7;
constexpr qreal iconSize = 22;
constexpr qreal iconGap = 10;
constexpr qreal lineGap = 2;
constexpr qreal trailGap = 6;
constexpr qreal cornerRadius = 9;
constexpr qreal dotSize = 7;

// The chip under the pointer.
constexpr qreal chipIcon = 18;
constexpr qreal chipGap = 8;
constexpr qreal chipWidest = 280;
constexpr qreal chipPadX = 12;
constexpr qreal chipPadY = 8;

QFont titleFont(bool unread)
{
    return pixelFont(13.5, unread ? QFont::DemiBold : QFont::Normal);
}

const QFont &smallFont()
{
    // Built on first use, not at program start, because a QFont needs the application object to
    // exist.
    static const QFont font = pixelFont(11.5);
    return font;
}

} // namespace

void ItemRowModel::setRows(QList<ItemRow> rows)
{
    // The reset invalidates the indexes the view holds, so the current row is lost even when the
    // new rows equal the old ones.
    beginResetModel();
    list = std::move(rows);
    endResetModel();
}

int ItemRowModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(list.size());
}

QVariant ItemRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= list.size() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return list.at(index.row()).title();
}

ItemRowDelegate::ItemRowDelegate(const AppModel &model, QObject *parent) : QStyledItemDelegate(parent), model(model) {}

void ItemRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An index from another model, a proxy for instance, gives null here and the row stays
    // unpainted.
    const auto *rows = qobject_cast<const ItemRowModel *>(index.model());
    if (!rows)
        return;
    const ItemRow &row = rows->row(index.row());
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // In a row 300 wide the fill runs from 4 to 296, and the content, inset by 12 more, from 16 to
    // 284.
    const QRectF area = QRectF(option.rect).adjusted(outerMargin, 0, -outerMargin, 0);
    std::optional<QColor> fill;
    // The highlight comes from the row's own flag, as the view itself runs with NoSelection. It
    // wins over the hover fill.
    if (row.selected)
        fill = Color::withOpacity(Color::accent(palette), 0.16);
    else if (option.state & QStyle::State_MouseOver)
        fill = Color::withOpacity(Color::primary(palette), 0.05);
    if (fill) {
        QPainterPath shape;
        shape.addRoundedRect(area, cornerRadius, cornerRadius);
        painter->fillPath(shape, *fill);
    }

    const QRectF content = area.adjusted(innerX, innerY, -innerX, -innerY);
    const QRectF icon(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize);
    AppIcon::paint(*painter, icon, bundleID(row.item.source), palette);
    if (row.item.unread) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x0A, 0x84, 0xFF));
        // The dot sits on the icon's lower right corner, reaching 2 past its right edge and 1
        // below it.
        painter->drawEllipse(QRectF(icon.right() - dotSize + 2, icon.bottom() - dotSize + 1, dotSize, dotSize));
    }

    const QString trail = row.trailText(model.now());
    const QFontMetricsF small(smallFont());
    const qreal trailWidth = trail.isEmpty() ? 0 : small.horizontalAdvance(trail);
    if (!trail.isEmpty()) {
        painter->setFont(smallFont());
        painter->setPen(Color::tertiary(palette));
        painter->drawText(QRectF(content.right() - trailWidth, content.top(), trailWidth, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, trail);
    }

    const qreal textLeft = icon.right() + iconGap;
    // With a row 300 wide and a trail of 40, the text starts at 16 + 22 + 10 = 48 and gets 284 -
    // 40 - 6 - 48 = 190. The gap is taken off even without a trail, and the clamp keeps a very
    // narrow row from giving a negative width.
    const qreal textWidth = std::max<qreal>(0, content.right() - trailWidth - trailGap - textLeft);
    const QFont title = titleFont(row.item.unread);
    const QFontMetricsF titleMetrics(title);
    const QString second = row.secondLine();
    const qreal blockHeight = titleMetrics.height() + (second.isEmpty() ? 0 : lineGap + small.height());
    // Title and second line are centred as one block; y is the top of the title, then moves down
    // to the top of the second line.
    qreal y = content.center().y() - blockHeight / 2;
    painter->setFont(title);
    painter->setPen(Color::primary(palette));
    painter->drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(row.title(), Qt::ElideRight, textWidth));
    if (!second.isEmpty()) {
        y += titleMetrics.height() + lineGap;
        painter->setFont(smallFont());
        painter->setPen(Color::secondary(palette));
        painter->drawText(QRectF(textLeft, y, textWidth, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(second, Qt::ElideRight, textWidth));
    }
    painter->restore();
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const ItemRowModel *>(index.model());
    if (!rows)
        return {};
    const ItemRow &row = rows->row(index.row());
    // Must use the same fonts and gap as paint, or the two lines would no longer fit the row. A
    // text block of 34 gives max(22, 34) + 2 * 7 = 48, while a block lower than the icon leaves
    // the icon's 22 to decide, giving 36.
    const qreal text = QFontMetricsF(titleFont(row.item.unread)).height()
                     + (row.secondLine().isEmpty() ? 0 : lineGap + QFontMetricsF(smallFont()).height());
    return QSize(option.rect.width(), qCeil(std::max(iconSize, text) + 2 * innerY));
}

QPixmap ItemRowDelegate::dragChip(const Item &item, const QPalette &palette, qreal devicePixelRatio)
{
    const QFont font = pixelFont(13, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QString title = item.title.isEmpty() ? QStringLiteral("Untitled") : item.title;
    // Leaves the title at most 254; a longer one is elided to this width when drawn below.
    const qreal titleWidth = std::min(metrics.horizontalAdvance(title), chipWidest - chipIcon - chipGap);
    const QSizeF size(chipIcon + chipGap + titleWidth + 2 * chipPadX, std::max(chipIcon, metrics.height()) + 2 * chipPadY);

    QPixmap chip((size * devicePixelRatio).toSize());
    chip.setDevicePixelRatio(devicePixelRatio);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF bounds(QPointF(), size);
    // The inset keeps the outline's outer half inside the pixmap, where it would otherwise be cut
    // off.
    capsule.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), size.height() / 2, size.height() / 2);
    painter.fillPath(capsule, Color::withOpacity(palette.color(QPalette::Window), 0.92));
    painter.setPen(QPen(Color::withOpacity(Color::primary(palette), 0.12), 1));
    painter.drawPath(capsule);
    const QRectF icon(chipPadX, (size.height() - chipIcon) / 2, chipIcon, chipIcon);
    AppIcon::paint(painter, icon, bundleID(item.source), palette);
    painter.setFont(font);
    painter.setPen(Color::primary(palette));
    painter.drawText(QRectF(icon.right() + chipGap, 0, titleWidth, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title, Qt::ElideRight, titleWidth));
    return chip;
}

ItemList::ItemList(AppModel &model, QWidget *parent) : QListView(parent), appModel(&model), rowModel(new ItemRowModel(this))
{
    setModel(rowModel);
    setItemDelegate(new ItemRowDelegate(model, this));
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Rows with a second line are taller than those without, so one row's height can't stand for
    // the others.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover);
    // Rows word their dates against the model's time, so they follow its clock.
    connect(&model, &AppModel::nowChanged, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QAbstractItemView::clicked, this, &ItemList::activate);
}

void ItemList::setRows(QList<ItemRow> rows)
{
    rowModel->setRows(std::move(rows));
}

// The caller takes ownership of the result. Building it also records the row's item as the one
// being dragged, so call this just when a drag really starts.
QMimeData *ItemList::dragData(int row) const
{
    return dragProvider(rowModel->row(row).item).release();
}

void ItemList::activate(const QModelIndex &index)
{
    if (!index.isValid() || !appModel)
        return;
    const ItemRow &row = rowModel->row(index.row());
    // A row's own action replaces opening the item; the two never both run.
    if (row.action)
        row.action();
    else
        appModel->open(row.item);
}

void ItemList::startDrag(Qt::DropActions supportedActions)
{
    // The current row comes first. Without one, as after a reset, the row under the pointer is
    // taken, with the position mapped to the viewport because indexAt expects its coordinates.
    const QModelIndex index = currentIndex().isValid() ? currentIndex() : indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    if (!index.isValid())
        return;
    // This refers into the model's list, so it is used up before exec, during which events still
    // run and the rows may be replaced.
    const Item &item = rowModel->row(index.row()).item;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(index.row()));
    const QPixmap chip = ItemRowDelegate::dragChip(item, palette(), devicePixelRatioF());
    drag->setPixmap(chip);
    drag->setHotSpot(QPoint(chip.width() / 2, chip.height() / 2) / chip.devicePixelRatio());
    // The & binds before the ?:, so this asks whether copy or link is among the supported actions.
    // If so the full set is passed on, otherwise copy alone.
    drag->exec(supportedActions & (Qt::CopyAction | Qt::LinkAction) ? supportedActions : Qt::CopyAction);
}

void ItemList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !appModel)
        return;
    QMenu *menu = ItemMenu(*appModel, rowModel->row(index.row()).item, inProject).menu(this);
    // popup() returns at once and the list is the menu's parent, so without this each secondary
    // click would leave another menu alive until the list goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_ItemList.cpp"
