#pragma once

#include "Views/Rows/EventRowPainter.h"
#include "Views/Rows/HeadingPainter.h"
#include "Views/Rows/ItemRowPainter.h"
#include "Views/Rows/PersonRowPainter.h"
#include "Views/Rows/QuoteRowPainter.h"
#include "Views/Rows/ReminderRowPainter.h"

#include <QStyledItemDelegate>

class RowListView;

// Draws the rows of a row list, each kind by its painter, on the list's panels; sizes them, and
// places the widgets that stand as rows.
class RowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit RowDelegate(RowListView &view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const RowPainter *painter(const ListRow &row) const;

    RowListView &view;
    ItemRowPainter items;
    QuoteRowPainter quotes;
    EventRowPainter events;
    ReminderRowPainter reminders;
    PersonRowPainter people;
    HeadingPainter headings;
};
