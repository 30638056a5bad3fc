#pragma once

#include "Date.h"
#include "Views/Rows/RowPainter.h"

#include <functional>

// Paints event rows: the time column (84 wide with the day, else 64), the 3-wide colour bar,
// the title with "Now" over the detail line, the tint of a running event and, over the trailing
// end, the map button; a past event's row is faded, its map button not.
class EventRowPainter final : public RowPainter {
public:
    explicit EventRowPainter(std::function<Date()> now);

    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The time column's lines, the title, "Now" while it runs, and the detail line.
    QStringList texts(const ListRow &row) const override;

    // Where the map button of a row in `area` lies.
    static QRectF mapRect(const QRectF &area);

private:
    std::function<Date()> now;
};
