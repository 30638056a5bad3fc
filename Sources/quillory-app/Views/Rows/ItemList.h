#pragma once

#include "Views/Parts/ItemRow.h"
#include "Views/Rows/RowListView.h"

#include <optional>
#include <utility>

// A list of item, event and reminder rows for a caller that places it itself (a card, a panel):
// no panel of its own, and as tall as its rows, so it never scrolls. A click runs the row's
// action or opens the item or its app; a secondary click shows the item's menu; a row can be
// dragged to wherever items are taken.
class ItemList final : public RowListView {
    Q_OBJECT

public:
    explicit ItemList(const RowParts &parts, QWidget *parent = nullptr);

    void setRows(const QList<ItemRow> &rows) { setRows(toRows(rows)); }
    void setRows(QList<ListRow> rows) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void rowsReplaced() override;

private:
    static QList<ListRow> toRows(const QList<ItemRow> &rows);
    int lastWidth = 0;
    // The rows' height for the viewport's width (which the rows take their heights from), kept
    // until the rows or the width change: nested layouts ask for it many times over.
    mutable std::optional<std::pair<int, int>> measured;
};
