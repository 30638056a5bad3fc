#pragma once

#include "Views/Rows/RowPainter.h"

// Paints plan rows: the title at 13 medium in at most two lines, cut short at the end of the
// second, over the state's dot and the summary at 11.5 in the secondary colour, on the common
// lit shape.
class PlanRowPainter final : public RowPainter {
public:
    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The title, the state its dot shows, and the summary.
    QStringList texts(const ListRow &row) const override;
};
