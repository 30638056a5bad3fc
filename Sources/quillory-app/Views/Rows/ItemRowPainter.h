#pragma once

#include "Date.h"
#include "Views/Rows/RowPainter.h"

#include <functional>

// Paints item rows: the app icon (22) with the unread dot, the title over the second line, and
// the trailing text worded against the time it is given.
class ItemRowPainter final : public RowPainter {
public:
    explicit ItemRowPainter(std::function<Date()> now);

    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;

private:
    Lines lines(const ListRow &row) const;

    std::function<Date()> now;
};
