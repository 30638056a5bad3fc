#pragma once

#include "Views/Rows/RowPainter.h"

#include <QFont>

// Paints the item rows that quote a passage, a book's highlights: the title between quotation
// marks in serif italic, up to four lines that wrap at the row's width, over the one line of the
// note and the book. The row is as tall as its lines.
class QuoteRowPainter final : public RowPainter {
public:
    static constexpr int quoteLines = 4;

    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The quoted passage whole, then the second line.
    QStringList texts(const ListRow &row) const override;

    static const QFont &quoteFont();
    // The quoted title as it is laid out in a row of that width.
    static QStringList quoteLinesAt(const ListRow &row, qreal width);
};
