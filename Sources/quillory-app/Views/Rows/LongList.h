#pragma once

#include "Views/Rows/RowListView.h"

// The one scrolling list of a page, however long: one painted view over a flat list of rows,
// headings and widgets, of which only the rows in view are drawn. Its column is inset 28 from
// the left and the right and at most `widest` wide, at the leading edge; runs of item and person
// rows stand on panels. New rows keep the place the list is scrolled to and the keyboard's row,
// by what the rows stand for.
class LongList final : public RowListView {
    Q_OBJECT

public:
    LongList(AppModel &model, int widest, QWidget *parent = nullptr);

    QRect contentRect(const QRect &row) const override;

private:
    int widest;
};
