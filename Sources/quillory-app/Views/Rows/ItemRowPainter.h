#pragma once

#include "Date.h"
#include "Views/Rows/RowPainter.h"

#include <array>
#include <functional>

// Paints item rows: the app icon (22) with the unread dot, the title over the second line, and
// the trailing text worded against the time it is given.
class ItemRowPainter final : public RowPainter {
public:
    explicit ItemRowPainter(std::function<Date()> now);

    void paint(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option, const ListRow &row) const override;
    qreal height(const ListRow &row, qreal width) const override;
    // The app, the title, the second line, the trail and, for an unread item, "unread".
    QStringList texts(const ListRow &row) const override;

private:
    // The row's lines; the trail is worded only when it is to be painted, as it takes no height.
    Lines lines(const ListRow &row, bool worded = true) const;

    std::function<Date()> now;
    // A row's height hangs only on its title's weight and on whether it has a second line: the
    // four heights, by (unread ? 2 : 0) + (second line ? 1 : 0), each measured when first asked.
    mutable std::array<qreal, 4> heights{-1, -1, -1, -1};
};
