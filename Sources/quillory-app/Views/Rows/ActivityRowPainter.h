#pragma once

#include "Date.h"
#include "Views/Rows/RowPainter.h"

#include <functional>

// Paints the lines of today's activity: the time at the leading edge in a column of its own, the
// app's icon and the line's text on one line. A line has no second line, and no unread mark: it
// tells what was done, not what waits.
class ActivityRowPainter final : public RowPainter {
public:
    static constexpr qreal timeWidth = 62;
    static constexpr qreal iconSize = 18;

    explicit ActivityRowPainter(std::function<Date()> now);

    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The time, the app and the text.
    QStringList texts(const ListRow &row) const override;

private:
    std::function<Date()> now;
};
