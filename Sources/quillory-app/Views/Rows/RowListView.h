#pragma once

#include "Views/Parts/MenuEntry.h"
#include "Views/Rows/ListRow.h"

#include <QListView>
#include <QPointer>

#include <functional>
#include <optional>

class AppModel;
class RowDelegate;
class RowListModel;

// The list every page shows rows in, painted, one widget for the whole list. A click, Return or
// Space runs a row's action (an item opens in its app, a person's page opens); a secondary click
// or the menu key shows the row's menu; a press on a row that has an item and a move past the
// desktop's drag distance drag it out as that item, nothing being selected (Home rows never
// drag); the arrow keys, Home and End step over headings and space. The keyboard's row is ringed
// while the list has the focus and the keyboard, not the pointer, acted last. Setting new rows
// keeps the keyboard's row and the row at the top of the view where they were, by what they
// stand for. Rows that show a time repaint on the model's clock. A screen reader finds the rows
// as the list's elements, each named by what it shows (RowAccessible), and the keyboard's row as
// its focus.
class RowListView : public QListView {
    Q_OBJECT

public:
    // With panels, each run of item and person rows stands on one panel.
    RowListView(AppModel &model, bool panels, QWidget *parent = nullptr);

    // While a row of any list is dragged, the rows wait for the drag's end: setting them would
    // take down the widgets standing as rows, and with them, it may be, the list the drag runs
    // from (a page worked out again on the clock's tick).
    virtual void setRows(QList<ListRow> rows);
    // As setRows; rows that stand for what the list shows, in the same order, are repainted in
    // place rather than set anew.
    void updateRows(QList<ListRow> rows);
    const QList<ListRow> &rows() const;
    RowListModel &rowModel() const { return *list; }
    AppModel *appModel() const;
    // The project on whose page the list is shown, which the item menu offers to remove from.
    void setProject(std::optional<QString> project) { inProject = std::move(project); }

    // Runs the row's action.
    virtual void activate(int row);
    // A click at a point of the viewport on the row: an event's map button shows its place in
    // Maps, a Home row's clear button clears it; anywhere else the row's action runs.
    void click(int row, const QPoint &at);
    // The help of the row at a point of the viewport: what a click there does; empty for rows
    // without help.
    QString help(int row, const QPoint &at) const;
    // The row's menu; none for a row that is no item or person.
    QList<MenuEntry> menu(int row) const;
    // Shows the row's menu at a point of the screen; nothing for a row without one.
    void showMenu(int row, const QPoint &global);
    // What a screen reader says for the row: what its painter draws.
    QString rowName(int row) const;
    // What a drag of the row carries, recording its item as the one being dragged; null for a
    // row that is no item or person.
    QMimeData *dragData(int row) const;
    // The part of a row's rectangle its content takes.
    virtual QRect contentRect(const QRect &row) const { return row; }
    // The row's height as sizeHintForRow answers it, without the style options it makes for
    // every row.
    int rowHeight(int row) const;
    // Whether the keyboard's row shows its focus ring now.
    bool ringsFocus() const;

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

    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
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
    void placeWidgets();
    // Drags the row out as its item; returns when the drag is over.
    void drag(int row);
    // Whether the pointer, rather than the keyboard, acted on the list last.
    void setPointed(bool pointed);

    QPointer<AppModel> app;
    RowListModel *list;
    RowDelegate *delegate;
    std::optional<QString> inProject;
    // Where the last press was, in the viewport: the click it ends is there.
    QPoint pressedAt;
    // The row the last press of the main button went down on, when it has an item: moved far
    // enough with the button held, the press becomes the row's drag.
    QPersistentModelIndex dragFrom;
    // The pointer, not the keyboard, acted on the list last: no focus ring.
    bool pointed = false;
    // The rows given while a row was dragged, set once the drag is over.
    std::optional<QList<ListRow>> held;
    // The widgets standing as rows, made for the rows now set.
    QList<QPointer<QWidget>> widgets;
};
