#pragma once

#include "Views/Parts/ItemRow.h"
#include "Views/Rows/RowListView.h"

// A list of item rows for a caller that places it itself (a card, a panel): no panel of its
// own. A click runs the row's action or opens the item in its app; a secondary click shows the
// item's menu; a row can be dragged to wherever items are taken.
class ItemList final : public RowListView {
    Q_OBJECT

public:
    explicit ItemList(AppModel &model, QWidget *parent = nullptr) : RowListView(model, false, parent) {}

    void setRows(const QList<ItemRow> &rows) { setRowsOf(rows); }
};
