/*
 * Shows a single photo as a widget and turns mouse input on its rounded shape into opening,
 * dragging, a menu or a tooltip. onTile is the one hit test behind these, and uses the same corner
 * and square as the painting. pressedAt carries a left press on to the move or the release that
 * settles what it was.
 */
#include "Views/Photos/PhotoThumbView.h"

#include "Model/ItemActions.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/PhotoThumb.h"
#include "Views/Parts/PhotoThumbLoader.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

PhotoThumbView::PhotoThumbView(const ItemMenu::Parts &menu, PhotoThumbLoader &pictures, Item item, double corner, bool square, QWidget *parent)
    : QWidget(parent), menu(menu), pictures(&pictures), shown(std::move(item)), corner(corner), square(square)
{
    setAccessibleName(PhotoThumb::tooltip(shown));
    // The loader may serve many tiles, so each repaints only for its own id. `shown` is read when
    // the signal comes, so this still holds after setItem.
    connect(&pictures, &PhotoThumbLoader::loaded, this, [this](const QString &id) {
        if (id == shown.id)
            update();
    });
}

void PhotoThumbView::setItem(Item item)
{
    // An equal item causes no repaint.
    if (item == shown)
        return;
    shown = std::move(item);
    setAccessibleName(PhotoThumb::tooltip(shown));
    update();
}

bool PhotoThumbView::onTile(const QPointF &point) const
{
    return PhotoThumb::shape(QRectF(rect()), corner, square).contains(point);
}

bool PhotoThumbView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (onTile(help->pos()))
            QToolTip::showText(help->globalPos(), PhotoThumb::tooltip(shown), this, rect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void PhotoThumbView::paintEvent(QPaintEvent *)
{
    if (!pictures)
        return;
    QPainter painter(this);
    PhotoThumb::paint(painter, QRectF(rect()), shown, pictures->picture(shown), corner, square);
}

void PhotoThumbView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onTile(event->position()))
        pressedAt = event->position().toPoint();
}

void PhotoThumbView::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressedAt || !DragStart::reached(*event, *pressedAt))
        return;
    // Cleared first, so that a release after the drag is not taken for a click.
    pressedAt.reset();
    ItemDragChip::drag(*this, shown);
}

void PhotoThumbView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressedAt)
        return;
    pressedAt.reset();
    // The press began on the tile, so the release has to be on it too; letting go elsewhere
    // cancels the click.
    if (onTile(event->position()))
        menu.actions.open(shown);
}

void PhotoThumbView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!onTile(event->pos()))
        return;
    ItemMenu(menu, shown).popup(this, event->globalPos());
}

#include "moc_PhotoThumbView.cpp"
