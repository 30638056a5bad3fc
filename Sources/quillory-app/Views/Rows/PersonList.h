#pragma once

#include "Views/Rows/PersonRow.h"
#include "Views/Rows/RowListView.h"

// A list of person rows for a caller that places it itself: a click opens the person, a
// secondary click shows the item menu, and a row drags out as its contact item.
class PersonList final : public RowListView {
    Q_OBJECT

public:
    explicit PersonList(const RowParts &parts, QWidget *parent = nullptr);

    void setRows(const QList<PersonRow> &rows) { setRowsOf(rows); }
};
