#pragma once

#include "Views/Rows/RowPainter.h"

// Paints person rows in the look of the item rows: a 26-pixel initial, the name, the contact's
// second line, and the caller's trail.
class PersonRowPainter final : public RowPainter {
public:
    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The name, the second line and the trail.
    QStringList texts(const ListRow &row) const override;

private:
    static Lines lines(const ListRow &row);
};
