#pragma once

#include "Views/Rows/EventRowPainter.h"
#include "Views/Rows/HeadingPainter.h"
#include "Views/Rows/HomeRowPainter.h"
#include "Views/Rows/ActivityRowPainter.h"
#include "Views/Rows/ItemRowPainter.h"
#include "Views/Rows/PersonRowPainter.h"
#include "Views/Rows/PlanRowPainter.h"
#include "Views/Rows/QuoteRowPainter.h"
#include "Views/Rows/ReminderRowPainter.h"

#include "Date.h"

#include <QStyledItemDelegate>

#include <optional>

class FileThumbStore;
class RowListView;

// Draws the rows of a row list, each kind by its painter, on the list's panels, and of a grid the
// cells in view; sizes them, and places the widgets that stand as rows.
class RowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit RowDelegate(RowListView &view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // What sizeHint answers for the row, which takes nothing from the style options.
    int height(int row) const;
    // What the row's painter draws, as its accessible name; empty for widgets and space.
    QString name(int row) const;

private:
    const RowPainter *painter(const ListRow &row) const;
    // The space below the row before the next: a run of Home rows stands spaced apart.
    int spaceBelow(int row) const;
    Date now() const;

    // A painted row's height depends on its content, the width and the clock (the wording of
    // times); the list's layout, its geometry and its paint each ask for it again, so it is kept
    // per row for the width and the instant it was worked out at, until the rows are set or
    // changed anew.
    struct Measured {
        int width = 0;
        Date now;
        int height = 0;
    };
    mutable QList<std::optional<Measured>> measured;

    RowListView &view;
    ItemRowPainter items;
    QuoteRowPainter quotes;
    ActivityRowPainter activities;
    EventRowPainter events;
    ReminderRowPainter reminders;
    PersonRowPainter people;
    PlanRowPainter plans;
    HomeRowPainter homes;
    HeadingPainter headings;
    // The pictures of the Stream cards' file dots, kept while the list lives.
    FileThumbStore *files;
};
