#include "Views/Rows/PersonRow.h"

#include "Model/AppModel.h"
#include "Views/Parts/Avatar.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/ItemDrag.h"
#include "Views/Parts/ItemList.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Parts/PixelFont.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Sizes in logical pixels.
constexpr qreal outerMargin = 4;
constexpr qreal innerX = 14;
constexpr qreal innerY = 7;
constexpr qreal avatarSize = 26;
constexpr qreal gap = 10;
constexpr qreal lineGap = 1;
constexpr qreal cornerRadius = 9;

const QFont &nameFont()
{
    static const QFont font = pixelFont(13.5);
    return font;
}

const QFont &smallFont()
{
    static const QFont font = pixelFont(11.5);
    return font;
}

} // namespace

std::optional<QString> PersonRow::secondLine() const
{
    if (person.snippet.isEmpty())
        return std::nullopt;
    return person.snippet;
}

void PersonRow::open(AppModel &model) const
{
    model.setSelection(Pane::person(person.id));
    model.setSearch(QString());
}

void PersonRowModel::setRows(QList<PersonRow> rows)
{
    beginResetModel();
    list = std::move(rows);
    endResetModel();
}

int PersonRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(list.size());
}

QVariant PersonRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= list.size() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return list.at(index.row()).name();
}

void PersonRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const PersonRowModel *>(index.model());
    if (!rows)
        return;
    const PersonRow &row = rows->row(index.row());
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(option.rect).adjusted(outerMargin, 0, -outerMargin, 0);
    if (option.state & QStyle::State_MouseOver) {
        QPainterPath shape;
        shape.addRoundedRect(area, cornerRadius, cornerRadius);
        painter->fillPath(shape, Color::withOpacity(Color::primary(palette), 0.05));
    }
    const QRectF content = area.adjusted(innerX, innerY, -innerX, -innerY);
    const QRectF circle(content.left(), content.center().y() - avatarSize / 2, avatarSize, avatarSize);
    Avatar::paint(*painter, circle, row.name(), option.font);

    const QFontMetricsF small(smallFont());
    qreal right = content.right();
    if (row.trail) {
        const qreal width = small.horizontalAdvance(*row.trail);
        painter->setFont(smallFont());
        painter->setPen(Color::tertiary(palette));
        painter->drawText(QRectF(right - width, content.top(), width, content.height()), Qt::AlignRight | Qt::AlignVCenter, *row.trail);
        right -= width + gap;
    }
    const qreal left = circle.right() + gap;
    const qreal width = std::max<qreal>(0, right - left);
    const QFontMetricsF name(nameFont());
    const std::optional<QString> second = row.secondLine();
    const qreal block = name.height() + (second ? lineGap + small.height() : 0);
    qreal y = content.center().y() - block / 2;
    painter->setFont(nameFont());
    painter->setPen(Color::primary(palette));
    painter->drawText(QRectF(left, y, width, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      name.elidedText(row.name(), Qt::ElideRight, width));
    if (second) {
        y += name.height() + lineGap;
        painter->setFont(smallFont());
        painter->setPen(Color::secondary(palette));
        painter->drawText(QRectF(left, y, width, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(*second, Qt::ElideRight, width));
    }
    painter->restore();
}

QSize PersonRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const PersonRowModel *>(index.model());
    if (!rows)
        return {};
    const qreal text = QFontMetricsF(nameFont()).height()
                     + (rows->row(index.row()).secondLine() ? lineGap + QFontMetricsF(smallFont()).height() : 0);
    return QSize(option.rect.width(), qCeil(std::max(avatarSize, text) + 2 * innerY));
}

PersonList::PersonList(AppModel &model, QWidget *parent) : QListView(parent), appModel(&model), rowModel(new PersonRowModel(this))
{
    setModel(rowModel);
    setItemDelegate(new PersonRowDelegate(this));
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && appModel)
            rowModel->row(index.row()).open(*appModel);
    });
}

void PersonList::setRows(QList<PersonRow> rows)
{
    rowModel->setRows(std::move(rows));
}

QMimeData *PersonList::dragData(int row) const
{
    return dragProvider(rowModel->row(row).person).release();
}

void PersonList::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    if (!index.isValid())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(index.row()));
    const QPixmap chip = ItemRowDelegate::dragChip(rowModel->row(index.row()).person, palette(), devicePixelRatioF());
    drag->setPixmap(chip);
    drag->setHotSpot(QPoint(chip.width() / 2, chip.height() / 2) / chip.devicePixelRatio());
    drag->exec(supportedActions & (Qt::CopyAction | Qt::LinkAction) ? supportedActions : Qt::CopyAction);
}

void PersonList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !appModel)
        return;
    QMenu *menu = ItemMenu(*appModel, rowModel->row(index.row()).person).menu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_PersonRow.cpp"
