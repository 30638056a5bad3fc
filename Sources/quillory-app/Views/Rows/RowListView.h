#pragma once

#include "Views/Parts/MenuEntry.h"
#include "Views/Rows/ListRow.h"
#include "Views/Rows/RowParts.h"

#include <QListView>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ItemActions;
class RowDelegate;
class RowFeed;
class RowListModel;

// The list every page shows rows in, painted, one widget for the whole list. A click, Return or
// Space runs a row's action (an item opens in its app, a person's page opens); a secondary click
// or the menu key shows the row's menu; a press on a row that has an item and a move past the
// desktop's drag distance drag it out as that item, nothing being selected (Home rows never
// drag); the arrow keys, Home and End step over headings and space. In a grid row every cell is a
// row of its own to all of these: the cell under the pointer is what a click, the menu, a drag and
// a tooltip act on, and the left and right arrows step between cells, up and down by a line of the
// grid. The keyboard's row or cell is ringed while the list has the focus and the keyboard, not
// the pointer, acted last. Setting new rows keeps the keyboard's row or cell and the row at the
// top of the view where they were, by what they stand for. Rows that show a time repaint on the
// model's clock. A screen reader finds the rows as the list's elements, each named by what it
// shows (RowAccessible), and the keyboard's row as its focus.
class RowListView : public QListView {
    Q_OBJECT

public:
    // A row of the list and, in a grid row, one of its cells; -1 for none. A spot of a grid row
    // without a cell acts on nothing.
    struct Spot {
        int row = -1;
        int cell = -1;

        Spot(int row = -1, int cell = -1) : row(row), cell(cell) {}
        bool operator==(const Spot &) const = default;
    };

    // With panels, each run of item and person rows stands on one panel. Items, apps and places
    // open through `actions`.
    RowListView(const RowParts &parts, ItemActions &actions, bool panels, QWidget *parent = nullptr);

    // While a row of any list is dragged, the rows wait for the drag's end: setting them would
    // take down the widgets standing as rows, and with them, it may be, the list the drag runs
    // from (a page worked out again on the clock's tick).
    virtual void setRows(QList<ListRow> rows);
    // As setRows; rows that stand for what the list shows, in the same order, are repainted in
    // place rather than set anew, widgets standing as rows renewed where they can be. With `more`,
    // the rows are the list's first and the feed's follow as the list is scrolled to them; as many
    // of them are read at once as the list had read, so that it stays where it was scrolled to.
    void updateRows(QList<ListRow> rows, std::shared_ptr<RowFeed> more = nullptr);
    const QList<ListRow> &rows() const;
    RowListModel &rowModel() const { return *list; }
    const RowParts &parts() const { return shared; }
    // The project on whose page the list is shown, which the item menu offers to remove from.
    void setProject(std::optional<QString> project) { inProject = std::move(project); }

    // What stands at a point of the viewport: the row, and in a grid row the cell.
    Spot spotAt(const QPoint &at) const;
    // Where a spot is in the viewport: its cell's rectangle in a grid, else its row's.
    QRect spotRect(Spot spot) const;
    // The row or the grid's cell that stands for a key; none when nothing does.
    Spot find(const QString &key) const;
    // Shows `cell` in the grid's cell at the spot, repainting that row alone.
    void setCell(Spot spot, GridCell cell);
    // The item a spot shows; null for none.
    const Item *item(Spot spot) const;
    // The keyboard's row, and cell in a grid.
    Spot current() const;
    void setCurrent(Spot spot);
    // The grid cell under the pointer.
    Spot hovered() const { return hover; }

    // Runs the row's or the cell's action.
    virtual void activate(Spot spot);
    // A click at a point of the viewport on the row: an event's map button shows its place in
    // Maps, a Home row's clear button clears it; in a grid, the cell there acts; anywhere else the
    // row's action runs.
    void click(int row, const QPoint &at);
    // The help of the row at a point of the viewport: what a click there does; empty for rows
    // without help.
    QString help(Spot spot, const QPoint &at) const;
    // The row's or the cell's menu; none for one that is no item or person.
    QList<MenuEntry> menu(Spot spot) const;
    // Shows the row's or the cell's menu at a point of the screen; nothing for one without one.
    void showMenu(Spot spot, const QPoint &global);
    // What a screen reader says for the row: what its painter draws.
    QString rowName(int row) const;
    // What a drag of the row or the cell carries, recording its item as the one being dragged;
    // null for one that is no item or person.
    QMimeData *dragData(Spot spot) const;
    // The part of a row's rectangle its content takes.
    virtual QRect contentRect(const QRect &row) const { return row; }
    // A widget standing above the rows that is none of them; null for none.
    virtual QWidget *leadWidget() const { return nullptr; }
    // The row's height as sizeHintForRow answers it, without the style options it makes for
    // every row.
    int rowHeight(int row) const;
    // Whether the keyboard's row shows its focus ring now.
    bool ringsFocus() const;
    // The keyboard's cell of a grid row is brought into view, not the whole grid.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The row's whole rectangle: the view keeps no more of a row's height than a short holds,
    // where a grid of a thousand photos is taller.
    QRect visualRect(const QModelIndex &index) const override;

protected:
    // Rows all of one kind.
    template <class Row>
    void setRowsOf(const QList<Row> &rows)
    {
        QList<ListRow> listed;
        listed.reserve(rows.size());
        for (const Row &row : rows)
            listed.append(ListRow{row});
        setRows(std::move(listed));
    }

    // After updateRows took rows in place (no setRows): a list that measures its rows measures
    // them again.
    virtual void rowsReplaced() {}

    bool viewportEvent(QEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // The clear of the Home row whose clear button is at the point; none elsewhere.
    std::function<void()> clearAt(int row, const QPoint &at) const;
    // The first row at or past `from`, stepping by `by`, that a click acts on.
    QModelIndex actionable(int from, int by) const;
    // Reads the feed's next rows, after this event, once the end of the last row is in view.
    void readOnSoon();
    // Makes the widgets standing as the rows from `first` to `last`.
    void placeWidgets(int first, int last);
    // Repaints the rows that word times as the clock moves, grids as the day turns.
    void followClock();
    // Renews the widgets standing as rows for `rows`, which stand for the same; no when one must
    // be made anew.
    bool renewWidgets(const QList<ListRow> &rows);
    // The id of the keyboard's cell in a grid, else the key of its row; empty without one.
    QString currentKey() const;
    // Whether the grids and spaces of `rows`, which stand for the rows shown, are as tall as those
    // shown.
    bool sameHeights(const QList<ListRow> &rows) const;
    // Repaints the grids as their pictures arrive.
    void watchPictures();
    // Drags the row or the cell out as its item; returns when the drag is over.
    void drag(Spot spot);
    // The grid of a row; null for other rows.
    const GridRow *grid(int row) const;
    // The keyboard's step within a grid row for a key; false when the key leaves the grid or is
    // no step.
    bool stepInGrid(int key);
    void setHover(Spot spot);
    // Whether the pointer, rather than the keyboard, acted on the list last.
    void setPointed(bool pointed);

    RowParts shared;
    ItemActions *actions;
    RowListModel *list;
    RowDelegate *delegate;
    std::optional<QString> inProject;
    // The day the clock was last on.
    Date clockDay;
    // Where the last press and release were, in the viewport: the click they make is there.
    QPoint pressedAt;
    QPoint releasedAt;
    // The row the last press of the main button went down on, when it has an item: moved far
    // enough with the button held, the press becomes the row's drag; and its cell in a grid.
    QPersistentModelIndex dragFrom;
    int dragCell = -1;
    // The keyboard's cell in a grid row; the cell a press or a new current spot enters a grid at,
    // else its first, or its last when the keyboard comes up into it.
    int cell = -1;
    int entering = -1;
    bool enterAtEnd = false;
    Spot hover;
    // The pointer, not the keyboard, acted on the list last: no focus ring. Until the keyboard
    // acts, a list that took the focus with its window or page shows none either.
    bool pointed = true;
    // The rows given while a row was dragged, set once the drag is over.
    std::optional<QList<ListRow>> held;
    std::shared_ptr<RowFeed> heldFeed;
    bool readingOn = false;
    // The widgets standing as rows, made for the rows now set.
    QList<QPointer<QWidget>> widgets;
};
