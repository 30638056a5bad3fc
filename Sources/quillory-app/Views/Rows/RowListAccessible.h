#pragma once

#include <QAccessibleWidget>
#include <QHash>

class RowListView;

// A row list as assistive tools see it: a list whose entries are its rows, and for a grid row
// each of its cells. A row entry reads as the view's own entries do (the model's name, the
// selection's toggle); a cell is named by what it draws, with its help, and is pressed or shows
// its menu as a click or the menu key would.
class RowListAccessible final : public QAccessibleWidget {
public:
    explicit RowListAccessible(RowListView *view);
    ~RowListAccessible() override;

    // The factory that hands it out for every row list.
    static QAccessibleInterface *make(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    RowListView *view() const;
    // Where the entry of that spot stands among the entries; -1 for none.
    int entryOf(int row, int cell) const;

    // The entries handed out, by row and cell, until the list goes.
    mutable QHash<QPair<int, int>, QAccessible::Id> handed;
};
