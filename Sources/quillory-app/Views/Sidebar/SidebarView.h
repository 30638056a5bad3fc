#pragma once

#include "Model/Pane.h"
#include "Views/Sidebar/SidebarTree.h"

#include <QTreeView>

#include <functional>


// The left column of the main window: the sidebar tree in a list, its selection bound both ways
// to the model's page. Rows of the Projects and Apps sections are dragged into place; people
// are dragged out as their contact; projects take what is dropped on them.
class SidebarView final : public QTreeView {
    Q_OBJECT

public:
    static constexpr int narrowest = 210;
    static constexpr int ideal = 236;
    static constexpr int widest = 300;

    // Told of each drag over a sidebar list that would drop a row elsewhere than on the row
    // under the pointer: the parent and the place among its children where it would go. One
    // for the whole process; the sidebar check follows the lists' drops with it.
    using Retarget = std::function<void(const QModelIndex &parent, int at)>;
    static void onRetarget(Retarget hook);

    explicit SidebarView(const Sidebar::Parts &parts, QWidget *parent = nullptr);

    SidebarTree &tree() const { return *treeModel; }
    // The project row lit by the drag over it, if any.
    const std::optional<QString> &targeted() const { return targetedProject; }
    // Where a row's folder chevron and the new folder button lie, in viewport coordinates.
    static QRect chevronRect(const QRect &row);
    static QRect newFolderRect(const QRect &row);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void refresh();
    // Moves the highlight to the model's page.
    void showSelection();
    void picked(const QModelIndex &index);
    void setTargeted(std::optional<QString> project);

    Sidebar::Parts parts;
    SidebarTree *treeModel;
    std::optional<QString> targetedProject;
    // Where the last press fell: the row a drag takes.
    QPersistentModelIndex pressed;
    bool syncing = false;
};
