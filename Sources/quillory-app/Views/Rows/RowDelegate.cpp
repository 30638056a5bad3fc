/*
 * Decides how a list's rows are drawn and how tall they are. painter() maps a row's type to one of
 * the painters held here, while grids go through GridPainter, and space and widget rows draw
 * nothing in paint(). height() adds the panel's padding and the space between Home rows, and
 * paint() takes the same amounts off again, so the two must change together. Heights from the
 * painters are kept with the width and time they hold for.
 */
#include "Views/Rows/RowDelegate.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Views/Parts/FileThumbStore.h"
#include "Views/Parts/Panel.h"
#include "Views/Rows/GridPainter.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowListView.h"
#include "Views/Rows/RowMetrics.h"

#include <QPainter>
#include <QtMath>

namespace {

bool opensPanel(RowListModel::PanelPlace place)
{
    return place == RowListModel::PanelPlace::first || place == RowListModel::PanelPlace::only;
}

bool closesPanel(RowListModel::PanelPlace place)
{
    return place == RowListModel::PanelPlace::last || place == RowListModel::PanelPlace::only;
}

} // namespace

RowDelegate::RowDelegate(RowListView &view)
    : QStyledItemDelegate(&view), view(view), items([this] { return now(); }), activities([this] { return now(); }), events([this] { return now(); }),
      reminders([this] { return now(); }, [&view](const Item &item) { return view.parts().days.isOverdue(item); }),
      files(new FileThumbStore(this, [&view] { return view.parts().demoFiles(); }))
{
    // Kept heights go by row number, so a reset or changed data makes all of them void.
    connect(&view.rowModel(), &QAbstractItemModel::modelReset, this, [this] { measured.clear(); });
    connect(&view.rowModel(), &QAbstractItemModel::dataChanged, this, [this] { measured.clear(); });
    connect(files, &FileThumbStore::changed, view.viewport(), qOverload<>(&QWidget::update));
}

Date RowDelegate::now() const
{
    return view.parts().time.now();
}

const RowPainter *RowDelegate::painter(const ListRow &row) const
{
    if (const ItemRow *item = row.as<ItemRow>())
        switch (item->look) {
        case ItemRow::Look::plain:
            return &items;
        case ItemRow::Look::quote:
            return &quotes;
        case ItemRow::Look::activity:
            return &activities;
        }
    if (row.as<EventRow>())
        return &events;
    if (row.as<ReminderRow>())
        return &reminders;
    if (row.as<PersonRow>())
        return &people;
    if (row.as<PlanRow>())
        return &plans;
    if (row.as<HomeRow>())
        return &homes;
    if (row.as<HeadingRow>())
        return &headings;
    // Space, widget and grid rows end here. paint() and name() test for null; height() deals with
    // those three kinds before it asks for a painter.
    return nullptr;
}

void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const RowListModel &model = view.rowModel();
    if (!index.isValid() || index.row() >= model.rowCount())
        return;
    const ListRow &row = model.row(index.row());
    if (const GridRow *grid = row.as<GridRow>()) {
        const RowListView::Spot focus = view.ringsFocus() && (option.state & QStyle::State_HasFocus) ? view.current() : RowListView::Spot();
        const RowListView::Spot hover = view.hovered();
        // Hover and focus belong to one spot in the whole list, so each is passed on only if it
        // lies in this row; -1 stands for no cell.
        const GridPainter::State state{hover.row == index.row() ? hover.cell : -1, focus.row == index.row() ? focus.cell : -1};
        GridPainter::paint(*painter, view.contentRect(option.rect), view.viewport()->rect(), *grid, state, now(), option.palette, *files);
        return;
    }
    const RowPainter *rowPainter = this->painter(row);
    if (!rowPainter)
        return;
    QRectF area = view.contentRect(option.rect).adjusted(0, 0, 0, -spaceBelow(index.row()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (const RowListModel::PanelPlace place = model.panelPlace(index.row()); place != RowListModel::PanelPlace::none) {
        // The panel's slice in this row: its rounded ends only at the first and the last row.
        const qreal beyond = 2 * RowMetrics::panelRadius;
        // An open end reaches past the row and is clipped back, which hides the corners and the
        // border there. With a radius of 10, a middle row from 100 to 140 paints a panel from 80
        // to 160 and shows a plain slice with side borders.
        const QRectF panel = area.adjusted(0, opensPanel(place) ? 0 : -beyond, 0, closesPanel(place) ? 0 : beyond);
        painter->save();
        painter->setClipRect(area);
        Panel::paintFill(*painter, panel, RowMetrics::panelRadius, false, option.palette);
        Panel::paintBorder(*painter, panel, RowMetrics::panelRadius, false, option.palette);
        // Ends the clip before the row's own painter runs; the outer save() still holds the render
        // hint.
        painter->restore();
        area.adjust(0, opensPanel(place) ? RowMetrics::panelPadding : 0, 0, closesPanel(place) ? -RowMetrics::panelPadding : 0);
    }
    QStyleOptionViewItem shown = option;
    if (!view.ringsFocus())
        shown.state &= ~QStyle::State_HasFocus;
    rowPainter->paint(*painter, area, shown, row);
    painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= view.rowModel().rowCount())
        return {};
    return {0, height(index.row())};
}

int RowDelegate::height(int at) const
{
    const RowListModel &model = view.rowModel();
    const ListRow &row = model.row(at);
    const int width = view.contentRect(QRect(0, 0, view.viewport()->width(), 0)).width();
    if (const SpaceRow *space = row.as<SpaceRow>())
        return space->height;
    if (const GridRow *grid = row.as<GridRow>())
        return grid->height(width);
    if (row.as<WidgetRow>()) {
        const QWidget *widget = view.indexWidget(model.index(at));
        // A widget not made yet takes no room.
        if (!widget)
            return 0;
        return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    }
    const Date instant = now();
    // The list is empty after a clear and may not match the model's count; starting afresh at the
    // right size keeps measured[at] in range.
    if (measured.size() != model.rowCount())
        measured = QList<std::optional<Measured>>(model.rowCount());
    std::optional<Measured> &kept = measured[at];
    // The time counts as well as the width: a reminder's due wording can change with the clock,
    // which alters the room its title wraps in.
    if (!kept || kept->width != width || kept->now != instant) {
        qreal height = painter(row)->height(row, width);
        const RowListModel::PanelPlace place = model.panelPlace(at);
        height += (opensPanel(place) ? RowMetrics::panelPadding : 0) + (closesPanel(place) ? RowMetrics::panelPadding : 0) + spaceBelow(at);
        // Rounded up, as the view wants whole pixels: 41.2 becomes 42, so nothing is cut off.
        kept = Measured{width, instant, qCeil(height)};
    }
    return kept->height;
}

QString RowDelegate::name(int at) const
{
    const ListRow &row = view.rowModel().row(at);
    const RowPainter *rowPainter = painter(row);
    return rowPainter ? rowPainter->name(row) : QString();
}

int RowDelegate::spaceBelow(int at) const
{
    const RowListModel &model = view.rowModel();
    // The bounds test comes first, since the last row has no next one to read. A run of three Home
    // rows gets the space below the first two only.
    const bool run = at + 1 < model.rowCount() && model.row(at).as<HomeRow>() && model.row(at + 1).as<HomeRow>();
    return run ? HomeRowPainter::spacing : 0;
}

void RowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Holds a row's widget to the content's rectangle, whose width is also the one height() passes
    // to heightForWidth().
    editor->setGeometry(view.contentRect(option.rect));
}

#include "moc_RowDelegate.cpp"
