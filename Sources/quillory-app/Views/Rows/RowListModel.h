#pragma once

#include "Views/Rows/ListRow.h"

#include <QAbstractListModel>

// The rows of a row list. With panels on, each run of item and person rows stands on one
// panel, and the model tells a row where in its panel it is.
class RowListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class PanelPlace : quint8 { none, first, middle, last, only };

    explicit RowListModel(bool panels, QObject *parent = nullptr);

    void setRows(QList<ListRow> rows);
    const QList<ListRow> &rows() const { return list; }
    const ListRow &row(int at) const { return list.at(at); }
    PanelPlace panelPlace(int at) const;
    // The first row that stands for the key; -1 when none does.
    int find(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The row's title or label, for the accessibility layer and keyboard search.
    QVariant data(const QModelIndex &index, int role) const override;
    // Items, people and grids are selected and dragged; headings, widgets and space are not.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool panels;
    QList<ListRow> list;
};
