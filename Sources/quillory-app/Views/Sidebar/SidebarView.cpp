/*
 * Shows the sidebar tree and turns presses, menus, tooltips and drags into calls on the navigation
 * and the sidebar. Model changes lead to a refresh and then to a new highlight, while a row the
 * user picks goes the other way, into the navigation; the syncing flag keeps the first path from
 * setting off the second. A press records the row that a later drag carries. During a drag the
 * view adjusts the action and lights a project, and the drop itself is left to Qt and the tree
 * model.
 */
#include "Views/Sidebar/SidebarView.h"

#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/SideLayouts.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Rows/ProjectDropRow.h"
#include "Views/Sidebar/FolderRow.h"
#include "Views/Sidebar/SidebarDelegate.h"
#include "Views/Sidebar/SidebarTexts.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace {

// One hook serves all sidebar views. It is empty until onRetarget sets it, so callers test it
// before the call.
SidebarView::Retarget &retargetHook()
{
    static SidebarView::Retarget hook;
    return hook;
}

} // namespace

void SidebarView::onRetarget(Retarget hook)
{
    retargetHook() = std::move(hook);
}

SidebarView::SidebarView(const Sidebar::Parts &parts, QWidget *parent)
    : QTreeView(parent), parts(parts), treeModel(new SidebarTree(parts, this))
{
    // This has to come before the connections below: setModel creates the selection model they
    // attach to, and setting another model later would leave them on the old one.
    setModel(treeModel);
    setItemDelegate(new SidebarDelegate(*this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // Stops the user from collapsing a section; expandAll still works from code.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Lets the view measure each row separately instead of taking the first row's height for all.
    setUniformRowHeights(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setMouseTracking(true);
    setMinimumWidth(narrowest);
    setMaximumWidth(widest);
    viewport()->setAttribute(Qt::WA_Hover);
    RasterBands::drawInBands(*verticalScrollBar());
    expandAll();

    // A reset drops both the expanded state and the selection, so both are put back; without
    // expandAll only the section captions would show.
    connect(treeModel, &QAbstractItemModel::modelReset, this, [this] {
        expandAll();
        showSelection();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) { picked(current); });
    // Everything the sidebar shows, read again once per turn of the event loop; the highlight
    // follows the page at once.
    using Change = PageRefresh::Change;
    new PageRefresh(parts.changes, Change::content | Change::privacy | Change::counts | Change::day | Change::projects | Change::arrangement,
                    [this] { refresh(); }, this);
    PageRefresh::forward(parts.changes, Change::navigation, this, [this] { showSelection(); });
    showSelection();
}

QSize SidebarView::sizeHint() const
{
    return QSize(ideal, QTreeView::sizeHint().height());
}

QRect SidebarView::chevronRect(const QRect &row)
{
    // right() is the last pixel inside the row: for a row 240 wide at x 0 it is 239, so the box
    // starts at 215 and ends at pixel 230. Presses and tooltips both use this box, so they agree
    // on where the chevron is.
    return QRect(row.right() - 8 - 16, row.center().y() - 8, 16, 16);
}

QRect SidebarView::newFolderRect(const QRect &row)
{
    // Ends at the same pixel as the chevron box: with right() at 239 it starts at 211 and is 20
    // wide.
    return QRect(row.right() - 8 - 20, row.center().y() - 10, 20, 20);
}

void SidebarView::refresh()
{
    // The model goes first, because showSelection looks the page up in the list it holds.
    treeModel->refresh();
    showSelection();
}

void SidebarView::showSelection()
{
    // Changing the current index emits currentChanged, which runs picked before the call returns.
    // The flag keeps that from being written back to the navigation as the user's choice.
    syncing = true;
    const std::optional<Pane> page = parts.navigation.selection();
    const QModelIndex at = page ? treeModel->indexOf(*page) : QModelIndex();
    if (at.isValid())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
    syncing = false;
}

void SidebarView::picked(const QModelIndex &index)
{
    if (syncing)
        return;
    const SidebarRow *row = treeModel->row(index);
    // A row without a pane leaves the page as it is.
    if (row && row->pane)
        parts.navigation.setSelection(*row->pane);
}

void SidebarView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Kept for startDrag, since the pointer may be over another row by the time a drag begins.
    pressed = index;
    const QRect rect = visualRect(index);
    const SidebarSection *section = treeModel->section(index);
    if (event->button() == Qt::LeftButton && section) {
        // The line acts on the press itself: its button makes a folder, the rest of it a project.
        // Returning before the base class keeps the press from starting a selection or a drag.
        if (treeModel->isNewProjectLine(index)) {
            if (newFolderRect(rect).contains(event->position().toPoint()))
                treeModel->content().newFolder(SideSection::projects);
            else
                treeModel->content().newProject();
            event->accept();
            return;
        }
        const SidebarRow *row = treeModel->row(index);
        if (row && row->kind == SidebarRow::Kind::folder && chevronRect(rect).contains(event->position().toPoint())) {
            // The dereference counts on a folder's section being one with a side. A press
            // elsewhere on the folder goes on to the base class, so the row can still be dragged.
            FolderRow(parts.sidebar, *section->side(), {row->key, row->depth}).toggle();
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

bool SidebarView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QRect rect = visualRect(index);
        const SidebarRow *row = treeModel->row(index);
        const SidebarSection *section = treeModel->section(index);
        QString text;
        if (treeModel->isNewProjectLine(index) && newFolderRect(rect).contains(help->pos()))
            text = SidebarTexts::newFolderHelp();
        else if (row && section && row->kind == SidebarRow::Kind::folder && chevronRect(rect).contains(help->pos()))
            text = FolderRow(parts.sidebar, *section->side(), {row->key, row->depth}).chevronHelp();
        // Empty text hides a tooltip left from the previous spot; returning true keeps the base
        // class from handling the event as well.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void SidebarView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    const SidebarSection *section = treeModel->section(index);
    if (!section)
        return;
    const SidebarRow *row = treeModel->row(index);
    // The new project line has no row, so it gets the menu of its section's header.
    const QList<MenuEntry> entries = row ? treeModel->content().rowMenu(section->kind, *row)
                                         : treeModel->content().headerMenu(section->kind);
    if (entries.isEmpty())
        return;
    // popup returns at once, so the menu has to outlive this method; it deletes itself when
    // closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(*menu, entries);
    menu->popup(event->globalPos());
}

void SidebarView::setTargeted(std::optional<QString> project)
{
    // Drag moves arrive in quick succession, so the viewport is repainted only when the lit
    // project changes.
    if (project == targetedProject)
        return;
    targetedProject = std::move(project);
    viewport()->update();
}

void SidebarView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class runs first because it sets the accepted state and the drop indicator position
    // that are read below.
    QTreeView::dragMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const SidebarRow *row = treeModel->row(index);
    const QMimeData *data = event->mimeData();
    if (event->isAccepted() && data && data->hasFormat(SidebarTree::rowType)) {
        // Arranging the sidebar moves its rows, whatever the drag proposed.
        if (event->possibleActions() & Qt::MoveAction)
            event->setDropAction(Qt::MoveAction);
        // A row dropped onto a row lands in the gap below it.
        if (dropIndicatorPosition() == OnItem && retargetHook()) {
            if (const std::optional<std::pair<QModelIndex, int>> gap = treeModel->gapBelow(index))
                retargetHook()(gap->first, gap->second);
        }
    }
    // Only a drag from elsewhere that a project takes lights the project.
    const bool lit = row && row->kind == SidebarRow::Kind::project && data && !data->hasFormat(SidebarTree::rowType)
                  && ProjectDropRow::accepts(*data);
    setTargeted(lit ? std::optional<QString>(row->key) : std::nullopt);
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setTargeted(std::nullopt);
    QTreeView::dragLeaveEvent(event);
}

void SidebarView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the light has to be put out here too.
    setTargeted(std::nullopt);
    QTreeView::dropEvent(event);
}

void SidebarView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex index = pressed;
    // Null stands for something that cannot be dragged, such as a section caption or the new
    // project line.
    QMimeData *data = treeModel->mimeData({index});
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    const SidebarRow *row = treeModel->row(index);
    if (row && row->kind == SidebarRow::Kind::person) {
        if (const std::optional<Item> contact = parts.items.item(row->key)) {
            const QPixmap chip = ItemDragChip::pixmap(*contact, palette(), devicePixelRatioF());
            drag->setPixmap(chip);
            // The pixmap is measured in device pixels and the hot spot in logical ones: a chip of
            // 200 by 60 at ratio 2 gives (50, 15), its centre.
            drag->setHotSpot(QPoint(chip.width() / 2, chip.height() / 2) / chip.devicePixelRatio());
        }
    }
    // The model moves the row itself: nothing is taken out after the drag.
    drag->exec(supportedActions, Qt::CopyAction);
}

#include "moc_SidebarView.cpp"
