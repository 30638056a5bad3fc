/*
 * Flows items into lines, with arrange() deciding the breaks from sizes alone. Measuring and
 * placing both go through it with the same sizes and gap, so the height reported for a width fits
 * the lines that setGeometry() then lays out. Hidden items are dropped first by shown(), so a
 * Line's indices count within that visible list, not within `items`.
 */
#include "Views/Detail/WrapRow.h"

#include <QWidget>

#include <cmath>
#include <limits>

WrapRow::WrapRow(double spacing, double lineSpacing, QWidget *parent) : QLayout(parent), gap(spacing), lineGap(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, though not the widgets in them. takeAt(0) gives null once the list is
// empty, which ends the loop.
WrapRow::~WrapRow()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

// With maxWidth 100 and spacing 6, widths 40, 50 and 30 give two lines: 40 + 6 + 50 = 96 fits, but
// 96 + 6 + 30 = 132 does not. A width of 120 is cut to 100.
QList<WrapRow::Line> WrapRow::arrange(double maxWidth, const QList<QSizeF> &sizes, double spacing)
{
    QList<Line> lines{Line{}};
    for (int i = 0; i < sizes.size(); ++i) {
        const double width = std::min(sizes[i].width(), maxWidth);
        const double height = sizes[i].height();
        if (!lines.last().indices.isEmpty() && maxWidth < lines.last().width + spacing + width)
            lines.append(Line{});
        Line &line = lines.last();
        line.width += (line.indices.isEmpty() ? 0 : spacing) + width;
        line.indices.append(i);
        line.sizes.append(QSizeF(width, height));
        line.height = std::max(line.height, height);
    }
    // The list starts with one empty line; without any sizes it is still empty and goes, leaving
    // no lines.
    lines.removeIf([](const Line &line) { return line.indices.isEmpty(); });
    return lines;
}

QSizeF WrapRow::needed(const QList<Line> &lines, double lineSpacing)
{
    double width = 0, height = 0;
    for (const Line &line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    // Three lines of height 20 with spacing 6 need 60 + 12 = 72. Without the check, no lines would
    // subtract one spacing.
    if (!lines.isEmpty())
        height += lineSpacing * double(lines.size() - 1);
    return {width, height};
}

QList<QLayoutItem *> WrapRow::shown() const
{
    QList<QLayoutItem *> visible;
    for (QLayoutItem *item : items)
        if (!item->isEmpty())
            visible.append(item);
    return visible;
}

QList<QSizeF> WrapRow::ideals(const QList<QLayoutItem *> &visible)
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : visible)
        sizes.append(QSizeF(item->sizeHint()));
    return sizes;
}

void WrapRow::addItem(QLayoutItem *item)
{
    items.append(item);
}

int WrapRow::count() const
{
    return int(items.size());
}

QLayoutItem *WrapRow::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

QLayoutItem *WrapRow::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

Qt::Orientations WrapRow::expandingDirections() const
{
    return {};
}

bool WrapRow::hasHeightForWidth() const
{
    return true;
}

int WrapRow::heightForWidth(int width) const
{
    // Rounded up, so a fractional height does not clip the last line.
    return int(std::ceil(needed(arrange(width, ideals(shown()), gap), lineGap).height()));
}

QSize WrapRow::sizeHint() const
{
    // Unlimited width never breaks a line, so the preferred size is that of everything side by
    // side.
    const QSizeF size = needed(arrange(std::numeric_limits<double>::infinity(), ideals(shown()), gap), lineGap);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize WrapRow::minimumSize() const
{
    // As narrow as the widest item allows; the height follows the width.
    QSize least;
    for (QLayoutItem *item : shown())
        least = least.expandedTo(item->minimumSize());
    return least;
}

void WrapRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> visible = shown();
    double y = rect.top();
    for (const Line &line : arrange(rect.width(), ideals(visible), gap)) {
        double x = rect.left();
        for (int i = 0; i < line.indices.size(); ++i) {
            const QSizeF size = line.sizes[i];
            // Centres the item in its line: 20 high in a line of 24 starts 2 below the line's top.
            const double top = y + (line.height - size.height()) / 2;
            visible[line.indices[i]]->setGeometry(QRectF(QPointF(x, top), size).toRect());
            x += size.width() + gap;
        }
        y += line.height + lineGap;
    }
}
