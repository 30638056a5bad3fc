#pragma once

#include "Views/Rows/RowPainter.h"

#include <QRect>

// Paints a Home card's row: the card's lead in a 20 × 28 frame, the title (semibold when strong)
// over the second line, the trail at the right, each red part in red, on a faint rounded shape
// under the pointer. While the pointer is over a row that can be cleared, the clear button
// stands where the trail was. Every row is as tall, whatever it shows.
class HomeRowPainter final : public RowPainter {
public:
    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The app of the row's item, the first and second lines, the trail, and "unread" when the
    // title is strong for an unread item.
    QStringList texts(const ListRow &row) const override;

    // Every row's height: the taller of the lead's frame and the two lines, with the insets.
    static qreal rowHeight();
    // Between the rows of a run; the space below a row is not the row's.
    static constexpr int spacing = 6;
    // The part of a row's rectangle the row takes, the space below it aside.
    static QRect rowRect(const QRect &row);
    // Where the clear button stands in a row's rectangle.
    static QRect clearRect(const QRect &row);
    // The clear button's help.
    static inline const QString clearHelp = QStringLiteral("Clear");
};
