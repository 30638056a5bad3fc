/*
 * Lays the tabs out in equal cells, paints them and turns mouse and key events into select and
 * close calls on BrowserTabs. Painting, hit testing and accessibility share cellRect, which works
 * from the present number of tabs, so no cell geometry is stored. The signals of BrowserTabs and
 * its tabs bring the repaints.
 */
#include "Views/Cover/TabStrip.h"

#include "Views/Cover/BrowserTabs.h"
#include "Views/Cover/TabCell.h"
#include "Views/Cover/TabStripAccessible.h"
#include "Views/Cover/WebTab.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal sideMargin = 8;
constexpr qreal topMargin = 1;
constexpr qreal bottomMargin = 6;

} // namespace

TabStrip::TabStrip(BrowserTabs &tabs, QWidget *parent)
    : QWidget(parent)
    , tabs(&tabs)
{
    setObjectName(QStringLiteral("cover.tabs.strip"));
    setFixedHeight(height);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Tab reaches the strip; the arrow keys then choose the tab.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Widgets live on the main thread only, so no other thread installs it at the same time.
    static bool readable = false;
    if (!readable) {
        QAccessible::installFactory(TabStripAccessible::make);
        readable = true;
    }
    connect(&tabs, &BrowserTabs::tabsChanged, this, &TabStrip::follow);
    connect(&tabs, &BrowserTabs::currentChanged, this, [this] {
        update();
        // Choosing a tab while the focus is elsewhere must not draw a screen reader to the strip.
        if (hasFocus())
            announce();
    });
    // Connects the tabs that were there before the strip, for which no signal comes.
    follow();
}

// Runs again on each change of the list, so the unique connection keeps a tab from being connected
// twice. That check needs a member function pointer; it does not work with a lambda.
void TabStrip::follow()
{
    for (WebTab *tab : tabs->tabs())
        connect(tab, &WebTab::changed, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    update();
}

// With 5 tabs, current 1 and hovered 4, the result is false, false, true, false: only tabs 2 and 3
// have a rule between them. No tab or a single one gives an empty list.
QList<bool> TabStrip::separators(int count, int current, std::optional<int> hovered)
{
    QList<bool> rules;
    for (int i = 0; i + 1 < count; ++i)
        rules.append(i != current && i + 1 != current && hovered != i && hovered != i + 1);
    return rules;
}

// A strip 616 wide with 3 tabs has 600 inside its margins, so cell 1 starts at 208 and is 200
// wide. An empty strip divides by 1, not 0. The index is not checked here.
QRectF TabStrip::cellRect(int at) const
{
    const int count = int(tabs->tabs().size());
    const QRectF area = QRectF(rect()).adjusted(sideMargin, topMargin, -sideMargin, -bottomMargin);
    const qreal width = area.width() / std::max(count, 1);
    return QRectF(area.left() + width * at, area.top(), width, area.height());
}

// The margins belong to no tab. A point on the edge shared by two cells goes to the left one,
// which is tested first.
std::optional<int> TabStrip::cellAt(const QPointF &point) const
{
    for (int i = 0; i < tabs->tabs().size(); ++i) {
        if (cellRect(i).contains(point))
            return i;
    }
    return std::nullopt;
}

// The hover is kept as an id because places shift when tabs come and go. The id of a closed tab
// matches nothing and counts as no hover.
std::optional<int> TabStrip::hoveredIndex() const
{
    if (!hoveredTab)
        return std::nullopt;
    for (int i = 0; i < tabs->tabs().size(); ++i) {
        if (tabs->tabs().at(i)->id() == *hoveredTab)
            return i;
    }
    return std::nullopt;
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QList<WebTab *> &list = tabs->tabs();
    const std::optional<int> over = hoveredIndex();
    for (int i = 0; i < list.size(); ++i)
        TabCell::paint(painter, cellRect(i), *list.at(i), palette(), i == tabs->current(), over == i, overClose && over == i);
    const QList<bool> rules = separators(int(list.size()), tabs->current(), over);
    QColor rule = palette().color(QPalette::WindowText);
    rule.setAlphaF(0.13f);
    for (int i = 0; i < rules.size(); ++i) {
        if (!rules.at(i))
            continue;
        const QRectF cell = cellRect(i);
        // Straddles the boundary with the next tab.
        painter.fillRect(QRectF(cell.right() - 0.5, cell.center().y() - 8, 1, 16), rule);
    }
}

void TabStrip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announce();
}

void TabStrip::announce()
{
    // The strip's focus is on its current tab, which a screen reader then reads.
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child number is the tab's place, the same numbering the strip's accessible interface
    // uses for its children.
    focus.setChild(tabs->current());
    QAccessible::updateAccessibility(&focus);
}

void TabStrip::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const int next = tabs->current() + step;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The choice stops at either end: with 3 tabs and the last one current, a step right gives 3
    // and selects nothing, yet the key counts as handled.
    if (next >= 0 && next < tabs->tabs().size())
        tabs->select(next);
    event->accept();
}

void TabStrip::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> at = cellAt(event->position());
    const std::optional<QUuid> next = at ? std::optional<QUuid>(tabs->tabs().at(*at)->id()) : std::nullopt;
    const bool close = at && TabCell::closeRect(cellRect(*at)).contains(event->position());
    // Moves that stay on the same tab and the same side of the button's edge cost no repaint.
    if (next != hoveredTab || close != overClose) {
        hoveredTab = next;
        overClose = close;
        update();
    }
}

void TabStrip::leaveEvent(QEvent *)
{
    hoveredTab.reset();
    overClose = false;
    update();
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes the strip receive the release, where the choice is made, and keeps
    // the press from the parent widget.
    event->accept();
}

void TabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<int> at = cellAt(event->position());
    if (!at)
        return;
    // The button lies inside the cell, so it is tested before the click counts as a choice of the
    // tab.
    if (TabCell::closeRect(cellRect(*at)).contains(event->position()))
        tabs->close(*at);
    else
        tabs->select(*at);
    // The tab now under the pointer is another one.
    mouseMoveEvent(event);
}

#include "moc_TabStrip.cpp"
