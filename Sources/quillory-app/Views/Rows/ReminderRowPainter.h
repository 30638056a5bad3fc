#pragma once

#include "Date.h"
#include "Views/Rows/RowPainter.h"

#include <functional>

struct Item;

// Paints reminder rows: the list's 8-wide dot on the title's first baseline, the title in up
// to two lines over the detail line, and the due wording at the trailing end, red once overdue.
class ReminderRowPainter final : public RowPainter {
public:
    ReminderRowPainter(std::function<Date()> now, std::function<bool(const Item &)> overdue);

    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The title, the detail line, the due wording and, once overdue, "overdue".
    QStringList texts(const ListRow &row) const override;

private:
    std::function<Date()> now;
    std::function<bool(const Item &)> overdue;
};
