/*
 * Lays out, paints and handles a whole grid of photos in one widget. Layout holds the geometry for
 * one width and is worked out anew wherever it is needed, so painting, hit testing and height
 * follow the same arithmetic and no stored positions can go stale. Painting asks the loader for
 * pictures, and its loaded signal brings the next paint. A left press is remembered in pressedAt,
 * which then becomes either a drag or a click, not both.
 */
#include "Views/Photos/PhotoGrid.h"

#include "Model/AppModel.h"
#include "Views/Days/Quiet.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Photos/PhotoThumb.h"
#include "Views/Photos/PhotoThumbLoader.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// 1.4 × 100 is a hair under 140 in binary; the columns may still be 140 wide.
constexpr double slack = 1e-9;

} // namespace

// The bounds are rounded inwards to whole pixels, so a column keeps within the range: a size of
// 100.5 gives a least width of 101 and, from 140.7, a greatest of 140.
PhotoGrid::Layout::Layout(int width, double size)
    : columns(AdaptiveColumns::fit(width, int(std::ceil(size - slack)), int(std::floor(widest * size + slack)), spacing))
{
    // Four columns of 118 use 4 × 118 + 3 × 8 = 496, so in a width of 500 the grid starts at 2.
    // Columns wider than the widget start at 0 instead of a negative offset.
    const int used = columns.count * columns.width + (columns.count - 1) * spacing;
    left = std::max(0, (width - used) / 2);
}

QRect PhotoGrid::Layout::tile(qsizetype index) const
{
    // With four columns of 118 the step is 126, so index 5 is column 1 of row 1, at left + 126 and
    // 126. The divisions need at least one column.
    const int step = columns.width + spacing;
    return {left + int(index % columns.count) * step, int(index / columns.count) * step, columns.width, columns.width};
}

std::optional<qsizetype> PhotoGrid::Layout::indexAt(const QPoint &point) const
{
    const int step = columns.width + spacing;
    // Integer division rounds towards zero, so points left of the grid or above it have to go
    // before the divisions, where they could pass for column or row 0.
    if (point.x() < left || point.y() < 0)
        return std::nullopt;
    const int column = (point.x() - left) / step;
    if (column >= columns.count)
        return std::nullopt;
    const qsizetype index = qsizetype(point.y() / step) * columns.count + column;
    // A step spans a tile and the gap after it. At 120 from the left, with tiles of 118, the
    // division still says column 0, and only this test finds the point in the gap.
    if (!tile(index).contains(point))
        return std::nullopt;
    return index;
}

std::pair<qsizetype, qsizetype> PhotoGrid::Layout::rowsIn(int top, int bottom) const
{
    // With a step of 126 and four columns, a band from 130 to 260 meets rows 1 and 2 and gives 4
    // and 12. The end counts full rows and may lie past the last photo, so the caller has to cap
    // it.
    const int step = columns.width + spacing;
    const qsizetype first = std::max(0, top) / step;
    const qsizetype last = std::max(0, bottom) / step;
    return {first * columns.count, (last + 1) * columns.count};
}

int PhotoGrid::Layout::height(qsizetype count) const
{
    if (count <= 0)
        return 0;
    // Rounds up to whole rows and drops the gap after the last: 10 photos in four columns make 3
    // rows, 3 × 126 − 8 = 370 high.
    const qsizetype rows = (count + columns.count - 1) / columns.count;
    // A widget can be no taller than this; tiles past it cannot be reached.
    return int(std::min<qsizetype>(rows * (columns.width + spacing) - spacing, QWIDGETSIZE_MAX));
}

PhotoGrid::PhotoGrid(AppModel &model, PhotoThumbLoader &pictures, QList<Item> items, double size, QWidget *parent)
    : QWidget(parent), model(&model), pictures(&pictures), photos(std::move(items)), least(size)
{
    if (photos.isEmpty())
        quiet = new Quiet(QStringLiteral("No photos yet."), this);
    // Any loaded picture repaints the grid; the signal's id is dropped, as update() without
    // arguments is the overload chosen.
    connect(&pictures, &PhotoThumbLoader::loaded, this, qOverload<>(&QWidget::update));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::optional<QRect> PhotoGrid::tileRect(qsizetype index) const
{
    if (index < 0 || index >= photos.size())
        return std::nullopt;
    return Layout(width(), least).tile(index);
}

std::optional<qsizetype> PhotoGrid::tileAt(const QPoint &point) const
{
    const std::optional<qsizetype> index = Layout(width(), least).indexAt(point);
    // The layout knows nothing of the number of photos, so the empty places of a last row that is
    // not full are ruled out here.
    if (!index || *index >= photos.size())
        return std::nullopt;
    // The corners are rounded off the tile, and so off where it takes the pointer.
    const QRect tile = Layout(width(), least).tile(*index);
    if (!PhotoThumb::shape(QRectF(tile), corner, true).contains(QPointF(point)))
        return std::nullopt;
    return index;
}

int PhotoGrid::heightForWidth(int width) const
{
    if (quiet)
        return quiet->hasHeightForWidth() ? quiet->heightForWidth(width) : quiet->sizeHint().height();
    return Layout(width, least).height(photos.size());
}

QSize PhotoGrid::sizeHint() const
{
    const int width = std::max(this->width(), int(std::ceil(least)));
    return {width, heightForWidth(width)};
}

QSize PhotoGrid::minimumSizeHint() const
{
    return {int(std::ceil(least)), 0};
}

bool PhotoGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The tile's rectangle goes along so that the tip vanishes when the pointer leaves that
        // tile. tileRect has a value here, since tileAt gives only indices within the photos.
        if (const std::optional<qsizetype> index = tileAt(help->pos()))
            QToolTip::showText(help->globalPos(), PhotoThumb::tooltip(photos[*index]), this, *tileRect(*index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void PhotoGrid::paintEvent(QPaintEvent *event)
{
    if (photos.isEmpty() || !pictures)
        return;
    QPainter painter(this);
    const Layout layout(width(), least);
    const QRect exposed = event->rect();
    const auto [first, end] = layout.rowsIn(exposed.top(), exposed.bottom());
    for (qsizetype at = first; at < std::min(end, photos.size()); ++at) {
        const QRect tile = layout.tile(at);
        // The rows cover the full width, so tiles beside a narrow exposed area are skipped before
        // picture() is called for them.
        if (!tile.intersects(exposed))
            continue;
        PhotoThumb::paint(painter, QRectF(tile), photos[at], pictures->picture(photos[at]), corner, true);
    }
}

void PhotoGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && tileAt(event->position().toPoint()))
        pressedAt = event->position().toPoint();
}

void PhotoGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressedAt || !DragStart::reached(*event, *pressedAt))
        return;
    const std::optional<qsizetype> index = tileAt(*pressedAt);
    // Cleared before the drag starts, so the release that ends it does not open the photo as well.
    // The tile is the one under the press, even if the pointer has since moved onto another.
    pressedAt.reset();
    if (!index)
        return;
    const Item item = photos[*index];
    ItemDragChip::drag(*this, item);
}

void PhotoGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressedAt)
        return;
    const std::optional<qsizetype> index = tileAt(*pressedAt);
    pressedAt.reset();
    // A click counts only when press and release are on the same tile: pressed on 3 and let go on
    // 4, nothing opens.
    if (index && model && tileAt(event->position().toPoint()) == index)
        model->open(photos[*index]);
}

void PhotoGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<qsizetype> index = tileAt(event->pos());
    if (!index || !model)
        return;
    ItemMenu(*model, photos[*index]).popup(this, event->globalPos());
}

void PhotoGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (quiet)
        quiet->setGeometry(0, 0, width(), heightForWidth(width()));
    // Only the width decides the height, so the layout is asked to measure again just for a new
    // width; its own change of height does not start another round.
    if (width() != lastWidth) {
        lastWidth = width();
        updateGeometry();
    }
}

#include "moc_PhotoGrid.cpp"
