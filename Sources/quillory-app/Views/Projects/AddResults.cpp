/*
 * Lays an "Add" button or an "Added" label over the trailing end of the rows that RowListView
 * paints. shown runs parallel to the model, row for row, and holds the added flags, which are not
 * passed to the model. addButton gives the button's place to the painting and to both mouse
 * events, so what is drawn and what is hit agree. A press stores its row in pressed; a release
 * over that row's button emits addRequested.
 */
#include "Views/Projects/AddResults.h"

#include "Symbols.h"
#include "Views/Parts/Color.h"
#include "Views/Parts/PixelFont.h"
#include "Views/Rows/RowParts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace {

// The space kept behind every row for its button or label, and the inset at the trailing side.
constexpr int trailWidth = 84;
constexpr int trailInset = 12;
constexpr int trailGap = 6;
constexpr int checkSize = 12;

QString addedText()
{
    return QStringLiteral("Added");
}

} // namespace

AddResults::AddResults(const RowParts &rows, QWidget *parent) : RowListView(rows, rows.actions(), false, parent)
{
    setObjectName(QStringLiteral("addResults"));
}

void AddResults::setResults(const QList<AddToProject::Row> &rows)
{
    shown = rows;
    QList<ItemRow> items;
    items.reserve(rows.size());
    for (const AddToProject::Row &row : rows)
        items.append(ItemRow{row.item});
    setRowsOf(items);
    // A row can keep its item while its added flag changes, so a repaint is asked for in any case.
    viewport()->update();
}

void AddResults::markAdded(const QString &id)
{
    // The loop does not stop at the first match, so a repeated id is marked in each of its rows.
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (shown.at(at).item.id == id && !shown.at(at).added) {
            shown[at].added = true;
            viewport()->update(visualRect(model()->index(int(at), 0)));
        }
    }
}

QRect AddResults::contentRect(const QRect &row) const
{
    // Takes 84 + 6 = 90 pixels off the trailing side: a row of 500 leaves 410 for the item.
    return row.adjusted(0, 0, -(trailWidth + trailGap), 0);
}

QRect AddResults::addButton(int row) const
{
    // An empty rectangle contains no point, so the mouse events can test a row without checking
    // its range or flag themselves.
    if (row < 0 || row >= shown.size() || shown.at(row).added)
        return {};
    const QRect rect = visualRect(model()->index(row, 0));
    // The text's size plus 10 pixels at either side and 4 above and below.
    const QSize size = QFontMetrics(pixelFont(12)).size(Qt::TextSingleLine, QStringLiteral("Add")) + QSize(20, 8);
    return QRect(rect.right() - trailInset - size.width(), rect.center().y() - size.height() / 2, size.width(), size.height());
}

void AddResults::paintEvent(QPaintEvent *event)
{
    RowListView::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = pixelFont(12);
    painter.setFont(font);
    const QModelIndex first = indexAt(QPoint(1, 1));
    // Starts at the row under the viewport's top corner, or at 0 if there is none, and ends at the
    // first row below the viewport.
    for (int row = first.isValid() ? first.row() : 0; row < shown.size(); ++row) {
        const QRect rect = visualRect(model()->index(row, 0));
        if (rect.top() > viewport()->height())
            break;
        if (!rect.intersects(event->rect()))
            continue;
        if (shown.at(row).added) {
            // The checkmark and "Added", flush with the trailing inset.
            const QColor ink = Color::secondary(palette());
            const int text = QFontMetrics(font).horizontalAdvance(addedText());
            const int right = rect.right() - trailInset;
            const QRect label(right - text, rect.top(), text, rect.height());
            painter.drawPixmap(QRect(label.left() - 4 - checkSize, rect.center().y() - checkSize / 2, checkSize, checkSize),
                               Symbols::pixmap(QStringLiteral("checkmark"), checkSize, ink, devicePixelRatioF()));
            painter.setPen(ink);
            painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, addedText());
            continue;
        }
        // A small bordered button.
        QStyleOptionButton button;
        button.initFrom(viewport());
        button.rect = addButton(row);
        button.text = QStringLiteral("Add");
        button.state |= QStyle::State_Enabled;
        if (row == pressed)
            button.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_PushButton, &button, &painter, this);
    }
}

void AddResults::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on the button is kept from the base class, so it does not count as a press on the
    // row.
    if (index.isValid() && addButton(index.row()).contains(event->position().toPoint())) {
        pressed = index.row();
        viewport()->update(addButton(pressed));
        event->accept();
        return;
    }
    RowListView::mousePressEvent(event);
}

void AddResults::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressed >= 0) {
        const int row = pressed;
        // Cleared before the signal, because the receiver may change the row at once and the
        // button must no longer be drawn sunken.
        pressed = -1;
        viewport()->update();
        // Letting go outside the button cancels the press.
        if (addButton(row).contains(event->position().toPoint()))
            emit addRequested(shown.at(row).item.id);
        event->accept();
        return;
    }
    RowListView::mouseReleaseEvent(event);
}

#include "moc_AddResults.cpp"
