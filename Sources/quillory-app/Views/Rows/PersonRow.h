#pragma once

#include "Model/Item.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

class AppModel;

// The row of one person (a contact item): the initial, the name over the contact's second
// line, and the caller's trail. A click opens the person's page, leaving any search.
struct PersonRow {
    Item person;
    // Shown at the right end when set, even when empty.
    std::optional<QString> trail;

    QString name() const { return person.title; }
    // The second line; none when the contact has no snippet, and the name stands alone.
    std::optional<QString> secondLine() const;
    // Opens the person's page and empties the search.
    void open(AppModel &model) const;
};

class PersonRowModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<PersonRow> rows);
    const QList<PersonRow> &rows() const { return list; }
    const PersonRow &row(int at) const { return list.at(at); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<PersonRow> list;
};

// Paints person rows in the look of the item rows: a 26-pixel initial, the name at 13.5, the
// second line at 11.5 in the secondary colour, the trail in the tertiary one.
class PersonRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A list of person rows: a click opens the person, a secondary click shows the item menu, and a
// row drags out as its contact item.
class PersonList final : public QListView {
    Q_OBJECT

public:
    explicit PersonList(AppModel &model, QWidget *parent = nullptr);

    void setRows(QList<PersonRow> rows);
    const QList<PersonRow> &rows() const { return rowModel->rows(); }
    QMimeData *dragData(int row) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<AppModel> appModel;
    PersonRowModel *rowModel;
};
