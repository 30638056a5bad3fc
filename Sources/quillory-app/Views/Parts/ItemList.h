#pragma once

#include "Views/Parts/ItemRow.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

class AppModel;

// The rows of an ItemList.
class ItemRowModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<ItemRow> rows);
    const QList<ItemRow> &rows() const { return list; }
    const ItemRow &row(int at) const { return list.at(at); }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The title, for the accessibility layer and keyboard search.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ItemRow> list;
};

// Paints item rows: the app icon with the unread dot, the title over the second line, and the
// trailing text worded against the model's time.
class ItemRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    ItemRowDelegate(const AppModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The capsule shown under the pointer while an item is dragged: its icon and title.
    static QPixmap dragChip(const Item &item, const QPalette &palette, qreal devicePixelRatio);

private:
    const AppModel &model;
};

// The list every page shows items in. A click runs the row's action or opens the item in its
// app; a secondary click shows the item's menu; a row can be dragged to wherever items are taken.
class ItemList : public QListView {
    Q_OBJECT

public:
    explicit ItemList(AppModel &model, QWidget *parent = nullptr);

    void setRows(QList<ItemRow> rows);
    const QList<ItemRow> &rows() const { return rowModel->rows(); }
    // The project on whose page the list is shown, which the item menu offers to remove from.
    void setProject(std::optional<QString> project) { inProject = std::move(project); }

    // The drag a row starts: what it carries (recording the item as the one being dragged).
    QMimeData *dragData(int row) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void activate(const QModelIndex &index);

    QPointer<AppModel> appModel;
    ItemRowModel *rowModel;
    std::optional<QString> inProject;
};
