/*
 * Lays cards out in columns by arithmetic alone, paints them and turns pointer input into the
 * grid's actions. rectAt maps an index to a rectangle and indexAt goes back from a point to an
 * index; painting, hover, clicks, tooltips, menus and sizing rest on these two, so they must agree
 * on column count and spacing. The cell list, the hovered and picked ids and the press point are
 * the shared state. Two accessibility classes present the list and its cells to assistive tools,
 * through interfaces that are registered with Qt and released by the grid.
 */
#include "Views/Stream/CardGrid.h"

#include "Model/AppModel.h"
#include "Views/Files/FileThumbStore.h"
#include "Views/Parts/AdaptiveColumns.h"
#include "Views/Parts/DragStart.h"
#include "Views/Parts/ItemDragChip.h"
#include "Views/Parts/ItemMenu.h"
#include "Views/Stream/CardPainter.h"
#include "Views/Stream/StackCard.h"
#include "Views/Stream/StreamCard.h"

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// One painted cell as assistive tools see it: a button named by its card.
class CellAccessible final : public QAccessibleInterface {
public:
    CellAccessible(CardGrid *grid, QString id) : grid(grid), id(std::move(id)) {}

    // The cell is looked up by id at each query, so the interface follows its card when the list
    // is reordered and turns invalid once no card has the id.
    bool isValid() const override { return grid && grid->cellRect(id); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return grid ? grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return grid ? QAccessible::queryAccessibleInterface(grid) : nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (!grid)
            return {};
        if (kind == QAccessible::Name)
            return grid->accessibleName(id);
        if (kind == QAccessible::Help)
            return grid->accessibleHelp(id);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const std::optional<QRect> cell = grid ? grid->cellRect(id) : std::nullopt;
        return cell ? QRect(grid->mapToGlobal(cell->topLeft()), cell->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }

private:
    // Turns null when the grid is destroyed, which is why the queries above test it before use.
    QPointer<CardGrid> grid;
    QString id;
};

// The grid as a list of its cells.
class GridAccessible final : public QAccessibleWidget {
public:
    explicit GridAccessible(CardGrid *grid) : QAccessibleWidget(grid, QAccessible::List) {}

    int childCount() const override { return int(grid()->cells().size()); }
    // Hands out one interface per cell id and registers it, so that asking twice gives the same
    // object; indexOfChild depends on that, as it compares pointers. Qt keeps a registered
    // interface until deleteAccessibleInterface, which setCells and the destructor call.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const QString id = grid()->cells().at(index).id();
        QHash<QString, QAccessible::Id> &handed = grid()->accessibleCells();
        if (const auto found = handed.constFind(id); found != handed.cend())
            return QAccessible::accessibleInterface(*found);
        auto *cell = new CellAccessible(grid(), id);
        handed.insert(id, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    // Goes by the cells' present order and skips those not handed out yet, since no caller can
    // hold an interface for them; -1 when nothing matches.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<StreamCell> &cells = grid()->cells();
        for (int at = 0; at < int(cells.size()); ++at) {
            const auto found = grid()->accessibleCells().constFind(cells[at].id());
            if (found != grid()->accessibleCells().cend() && QAccessible::accessibleInterface(*found) == child)
                return at;
        }
        return -1;
    }

private:
    CardGrid *grid() const { return static_cast<CardGrid *>(widget()); }
};

QAccessibleInterface *gridAccessible(const QString &key, QObject *object)
{
    if (key == QLatin1String("CardGrid"))
        return new GridAccessible(static_cast<CardGrid *>(object));
    // Qt asks the installed factories by class name, so null here leaves other widgets to the
    // rest.
    return nullptr;
}

} // namespace

CardGrid::CardGrid(AppModel &model, Actions actions, QWidget *parent)
    : QWidget(parent), model(&model), actions(std::move(actions)), pictures(new FileThumbStore(this))
{
    // A function-local static, so the factory is installed once however many grids are made.
    static const bool factory = [] {
        QAccessible::installFactory(gridAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setMouseTracking(true);
    connect(pictures, &FileThumbStore::changed, this, qOverload<>(&QWidget::update));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CardGrid::~CardGrid()
{
    for (const QAccessible::Id handed : std::as_const(accessibles))
        QAccessible::deleteAccessibleInterface(handed);
}

// The new list is stored first, because cellRect then tells which ids are still present:
// interfaces of vanished cells are deleted and a vanished hover is cleared. Another number of
// cells can mean another height, hence updateGeometry.
void CardGrid::setCells(QList<StreamCell> cells)
{
    if (cells == shown)
        return;
    shown = std::move(cells);
    for (auto handed = accessibles.begin(); handed != accessibles.end();) {
        if (cellRect(handed.key())) {
            ++handed;
            continue;
        }
        QAccessible::deleteAccessibleInterface(*handed);
        handed = accessibles.erase(handed);
    }
    if (hover && !cellRect(*hover))
        hover.reset();
    updateGeometry();
    update();
}

void CardGrid::setCell(qsizetype at, StreamCell cell)
{
    if (at < 0 || at >= shown.size() || shown[at] == cell)
        return;
    shown[at] = std::move(cell);
    update(rectAt(at, width()));
}

void CardGrid::setPicked(const std::optional<QString> &id)
{
    if (id == picked)
        return;
    picked = id;
    update();
}

// Fills rows from the left: with three columns, index 4 is row 1, column 1, so it starts one card
// width plus 14 from the left and one card height plus 14 from the top. The width is a parameter
// because heightForWidth asks about widths the grid does not have yet.
QRect CardGrid::rectAt(qsizetype index, int width) const
{
    const AdaptiveColumns::Columns columns = AdaptiveColumns::fit(width, minimum, maximum, spacing);
    const int row = int(index / columns.count);
    const int column = int(index % columns.count);
    const int height = StreamCard::height;
    return {column * (columns.width + spacing), row * (height + spacing), columns.width, height};
}

std::optional<QRect> CardGrid::cellRect(const QString &id) const
{
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (shown[at].id() == id)
            return rectAt(at, width());
    }
    return std::nullopt;
}

std::optional<qsizetype> CardGrid::indexAt(const QPoint &point) const
{
    const AdaptiveColumns::Columns columns = AdaptiveColumns::fit(width(), minimum, maximum, spacing);
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const qsizetype index = qsizetype(point.y() / (StreamCard::height + spacing)) * columns.count + point.x() / (columns.width + spacing);
    // A column past the last one yields an index that belongs to the next row, so it is refused:
    // with three columns, column 3 of row 0 gives index 3, which is row 1, column 0. The rectangle
    // test then rejects points in the gaps between cards.
    if (point.x() / (columns.width + spacing) >= columns.count || index >= shown.size() || !rectAt(index, width()).contains(point))
        return std::nullopt;
    return index;
}

std::optional<QString> CardGrid::cellAt(const QPoint &point) const
{
    if (const std::optional<qsizetype> index = indexAt(point))
        return shown[*index].id();
    return std::nullopt;
}

QString CardGrid::accessibleName(const QString &id) const
{
    for (const StreamCell &cell : shown) {
        if (cell.id() != id)
            continue;
        if (const Item *item = cell.item())
            return StreamCard::title(*item);
        if (const ItemStack *stack = cell.stack())
            return StackCard::accessibleName(*stack, model->now());
        return DueCard::label();
    }
    return {};
}

QString CardGrid::accessibleHelp(const QString &id) const
{
    for (const StreamCell &cell : shown) {
        if (cell.id() == id && cell.stack())
            return StackCard::accessibleHint();
    }
    return {};
}

// QRect::bottom() is one less than top plus height, which the added 1 makes up for.
int CardGrid::heightForWidth(int width) const
{
    if (shown.isEmpty())
        return 0;
    // Room under the last row for a stack's peeking sheets.
    return rectAt(shown.size() - 1, width).bottom() + 1 + int(CardPainter::peekDepth);
}

QSize CardGrid::sizeHint() const
{
    return {maximum, heightForWidth(std::max(width(), minimum))};
}

bool CardGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<qsizetype> index = indexAt(help->pos());
        if (index && shown[*index].stack())
            QToolTip::showText(help->globalPos(), StackCard::tooltip(*shown[*index].stack()), this, rectAt(*index, width()));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CardGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const Date now = model->now();
    for (qsizetype at = 0; at < shown.size(); ++at) {
        const QRect rect = rectAt(at, width());
        // The test is stretched downward by the sheets a stack shows below its card; otherwise a
        // strip exposed there alone would be left unpainted.
        if (!rect.adjusted(0, 0, 0, int(CardPainter::peekDepth)).intersects(event->rect()))
            continue;
        const QString id = shown[at].id();
        CardPainter::paint(painter, QRectF(rect), shown[at], now, {picked == id, hover == id}, palette(), *pictures);
    }
}

void CardGrid::setHover(const std::optional<QString> &id)
{
    if (id == hover)
        return;
    hover = id;
    update();
}

void CardGrid::mouseMoveEvent(QMouseEvent *event)
{
    setHover(cellAt(event->position().toPoint()));
    if (!pressedAt || !DragStart::reached(*event, *pressedAt))
        return;
    const std::optional<qsizetype> index = indexAt(*pressedAt);
    // Forgotten before anything else happens, so one press starts at most one drag and its release
    // is no longer a click. On a stack or the due card nothing is dragged, yet the click is given
    // up all the same.
    pressedAt.reset();
    if (!index || !shown[*index].item())
        return;
    ItemDragChip::drag(*this, *shown[*index].item());
}

void CardGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()))
        pressedAt = event->position().toPoint();
}

// A click needs press and release on the same cell. The press is kept as a point, so both are
// looked up in the list as it is at release.
void CardGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressedAt)
        return;
    const std::optional<qsizetype> index = indexAt(*pressedAt);
    pressedAt.reset();
    if (index && indexAt(event->position().toPoint()) == index)
        activate(shown[*index]);
}

void CardGrid::activate(const StreamCell &cell)
{
    if (const Item *item = cell.item())
        actions.pick(item->id);
    else if (const ItemStack *stack = cell.stack())
        actions.toggle(stack->id);
    else
        actions.openToday();
}

void CardGrid::leaveEvent(QEvent *)
{
    setHover(std::nullopt);
}

void CardGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<qsizetype> index = indexAt(event->pos());
    if (!index || !shown[*index].item())
        return;
    ItemMenu(*model, *shown[*index].item()).popup(this, event->globalPos());
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The hinted height depends on the width and the cells, so a change of height alone does not
    // ask the layout to measure again.
    if (width() != lastWidth) {
        lastWidth = width();
        updateGeometry();
    }
}

#include "moc_CardGrid.cpp"
