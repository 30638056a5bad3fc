/*
 * Shows one Home card as a row with a handle, icons, a label and a switch, and lets rows be
 * reordered by dragging. The row keeps a copy of the last SettingsPage::Row given to show, and the
 * switch, menu and drag read from it. A drag carries the card's raw value as plain text; the row
 * under the pointer asks the page whether it may be dropped there and has the page do the move.
 * The switch, a menu choice and a successful drop each end in the edited signal.
 */
#include "Views/Settings/HomeCardRow.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/IconStack.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/MenuEntry.h"
#include "Views/Parts/Switch.h"
#include "Views/Settings/SettingsText.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace {

constexpr int iconSize = 20;
constexpr qreal previewInset = 6;

} // namespace

HomeCardRow::HomeCardRow(SettingsPage &page, HomeCardID card, QWidget *parent)
    : QWidget(parent), page(page), id(card), handle(new QLabel), title(new QLabel), toggle(new Switch)
{
    setObjectName(HomeCards::rawValue(card));
    setAcceptDrops(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    handle->setFixedWidth(16);
    handle->setCursor(Qt::OpenHandCursor);
    row->addWidget(handle);
    // Empty until show gives the row its icons, label and switch state; show is also what sets
    // `current`.
    icons = new IconStack({}, iconSize);
    row->addWidget(icons);
    title->setTextFormat(Qt::PlainText);
    row->addWidget(title, 1);
    toggle->setObjectName(HomeCards::rawValue(card) + QStringLiteral("Switch"));
    row->addWidget(toggle);
    // `clicked` comes from the user alone, so the setChecked in show does not run flip again.
    connect(toggle, &QAbstractButton::clicked, this, [this](bool on) {
        if (current.flip)
            current.flip(on);
        emit edited(SettingsPage::switchSpring);
    });
}

void HomeCardRow::show(const SettingsPage::Row &row)
{
    current = row;
    const QColor ink = row.on ? Color::tertiary(palette()) : Color::quaternary(palette());
    handle->setPixmap(Symbols::pixmap(row.symbol, 12, ink, devicePixelRatioF()));
    // The stack is made anew only when its icons differ, so a refresh that changes only the label
    // or switch leaves it alone.
    if (icons->ids() != row.icons) {
        auto *fresh = new IconStack(row.icons, iconSize);
        layout()->replaceWidget(icons, fresh);
        delete icons;
        icons = fresh;
    }
    title->setText(row.label);
    SettingsText::setTone(*title, row.on ? SettingsPage::Tone::plain : SettingsPage::Tone::secondary);
    toggle->setChecked(row.on);
    toggle->setAccessibleName(row.label);
    // A row switched off takes no drags, so a mark it still shows is cleared.
    if (!row.on)
        setTargeted(false);
}

QPixmap HomeCardRow::preview(const QString &title, const QFont &font, const QPalette &palette, qreal devicePixelRatio)
{
    const QFontMetricsF metrics(font);
    // In logical units, with the text rounded up so that it is not clipped. A title 80.3 wide and
    // 16 high gives 81 + 12 = 93 by 28; at a pixel ratio of 2 the pixmap below has 186 by 56
    // pixels.
    const QSizeF size(std::ceil(metrics.horizontalAdvance(title)) + 2 * previewInset, std::ceil(metrics.height()) + 2 * previewInset);
    QPixmap pixmap((size * devicePixelRatio).toSize());
    // Set before the painter is opened, so that the drawing below can stay in logical units.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    ItemDragChip::paintCapsule(painter, size, palette);
    painter.setPen(Color::primary(palette));
    painter.setFont(font);
    painter.drawText(QRectF(QPointF(), size), Qt::AlignCenter, title);
    return pixmap;
}

void HomeCardRow::paintEvent(QPaintEvent *)
{
    if (!isTargeted)
        return;
    // The insertion mark, over the top edge.
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 2), Color::accent(palette()));
}

void HomeCardRow::mousePressEvent(QMouseEvent *event)
{
    // Remembered so that mouseMoveEvent can tell a drag from a click by how far the pointer has
    // gone.
    if (event->button() == Qt::LeftButton)
        pressed = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void HomeCardRow::mouseMoveEvent(QMouseEvent *event)
{
    if (DragStart::reached(*event, pressed))
        startDrag();
    QWidget::mouseMoveEvent(event);
}

void HomeCardRow::startDrag()
{
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The text is the whole message: acceptsDrop and drop get this string and the id of the row
    // under the pointer.
    data->setText(HomeCards::rawValue(id));
    drag->setMimeData(data);
    const QPixmap picture = preview(current.label, font(), palette(), devicePixelRatioF());
    drag->setPixmap(picture);
    // The pixmap's width and height are in device pixels and the hot spot is logical, hence the
    // division; the picture hangs by its middle.
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2) / picture.devicePixelRatio());
    // Blocks until the drag ends. Qt then disposes of the drag and its data, so neither is deleted
    // here.
    drag->exec(Qt::MoveAction);
}

void HomeCardRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The actions are wrapped on a copy. Wrapping those in `current` would add another layer at
    // each opening, and one choice would emit edited several times.
    QList<MenuEntry> entries = current.menu;
    for (MenuEntry &entry : entries) {
        entry.action = [this, action = entry.action] {
            action();
            emit edited(0);
        };
    }
    MenuEntry::fill(menu, entries);
    menu.exec(event->globalPos());
}

void HomeCardRow::dragEnterEvent(QDragEnterEvent *event)
{
    // Every row on Home shows the mark while plain text hovers; whether it takes the drop is
    // the page's rule.
    if (!current.on || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    setTargeted(true);
    // Qt sends move and drop events only to a widget that accepted the enter, so this must come
    // before the page can be asked.
    event->accept();
}

void HomeCardRow::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked on each move, for this row and the dragged text. A refusal bars the drop here but
    // leaves the mark.
    if (page.acceptsDrop(id, event->mimeData()->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HomeCardRow::dragLeaveEvent(QDragLeaveEvent *event)
{
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void HomeCardRow::dropEvent(QDropEvent *event)
{
    // A drop comes in place of a leave event, so the mark must be cleared here too, whether or not
    // the page takes the drop.
    setTargeted(false);
    if (page.drop(id, event->mimeData()->text())) {
        event->acceptProposedAction();
        emit edited(SettingsPage::moveSpring);
    } else {
        event->ignore();
    }
}

void HomeCardRow::setTargeted(bool on)
{
    // Only a real change repaints the row.
    if (on == isTargeted)
        return;
    isTargeted = on;
    update();
}
