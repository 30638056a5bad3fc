#pragma once

#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowFeed.h"

#include <QAbstractListModel>

#include <memory>

// The rows of a row list. With panels on, each run of item and person rows stands on one
// panel, and the model tells a row where in its panel it is. With a feed, the rows set are the
// first of the list, and the view reads the feed's next ones as it is scrolled to the end of the
// last (not, as a model's fetchMore would be asked, as soon as the last row shows: a grid row
// shows long before its end).
class RowListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum class PanelPlace : quint8 { none, first, middle, last, only };

    explicit RowListModel(bool panels, QObject *parent = nullptr);

    void setRows(QList<ListRow> rows);
    // Whether the rows stand for what the rows now set stand for, kind by kind in the same order,
    // with no widget among them that cannot be renewed: rows that can be taken in place.
    bool standsForSame(const QList<ListRow> &rows) const;
    // Takes such rows in place: the views repaint and measure them again, and keep what they
    // hold by index (the keyboard's row, the row under the pointer, the place scrolled to).
    void replace(QList<ListRow> rows);
    // Shows `cell` in place of the grid row's cell at `at`; the row keeps its height.
    void setCell(int row, qsizetype at, GridCell cell);
    // The rows that follow those set; none for a list that holds all its rows.
    void setFeed(std::shared_ptr<RowFeed> feed) { more = std::move(feed); }
    const RowFeed *feed() const { return more.get(); }
    bool hasMore() const;
    // Appends the feed's next rows; a grid going on from the last row grows it.
    void readMore();
    const QList<ListRow> &rows() const { return list; }
    const ListRow &row(int at) const { return list.at(at); }
    PanelPlace panelPlace(int at) const;
    // The first row that stands for the key; -1 when none does.
    int find(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The row's title or label, for keyboard search.
    QVariant data(const QModelIndex &index, int role) const override;
    // Items, people and grids are selected and dragged, Home rows only selected; headings, widgets
    // and space are neither.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool panels;
    QList<ListRow> list;
    std::shared_ptr<RowFeed> more;
};
