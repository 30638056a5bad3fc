#pragma once

#include "Views/Rows/RowPainter.h"

// Paints heading rows in their styles, on the row's full width.
class HeadingPainter final : public RowPainter {
public:
    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The label, then the count or the date or note its style shows beside it.
    QStringList texts(const ListRow &row) const override;
};
