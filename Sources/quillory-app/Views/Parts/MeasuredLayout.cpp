/*
 * Joins Qt's layout calls to arithmetic done by a subclass. Size questions go to fits and placing
 * goes to frames, both worked out from the visible items alone. Margins are taken off before the
 * subclass is asked and added back to the sizes it returns.
 */
#include "Views/Parts/MeasuredLayout.h"

#include <QWidget>

#include <cmath>
#include <limits>

MeasuredLayout::~MeasuredLayout()
{
    // The layout owns its items, so they are deleted here; takeAt passes that ownership to its
    // caller.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void MeasuredLayout::addItem(QLayoutItem *item)
{
    items.append(item);
    invalidate();
}

QLayoutItem *MeasuredLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem *item = items.takeAt(index);
    invalidate();
    return item;
}

QList<QLayoutItem *> MeasuredLayout::shown() const
{
    QList<QLayoutItem *> list;
    for (QLayoutItem *item : items) {
        if (!item->isEmpty())
            list.append(item);
    }
    return list;
}

// The returned function holds a bare pointer to the widget or the item, so it must not outlive
// either. An item without a widget, such as a spacer, is measured by its hints.
Measure MeasuredLayout::measureOf(QLayoutItem *item)
{
    if (const auto *measured = dynamic_cast<const Measured *>(item->widget()))
        return [measured](std::optional<qreal> width, std::optional<qreal> height) { return measured->measure(width, height); };
    return [item](std::optional<qreal> width, std::optional<qreal> height) {
        const QSize hint = item->sizeHint();
        const qreal w = width.value_or(hint.width());
        // Only 0 and infinity are special; another proposed height gives the same answer as none.
        if (height && *height == 0)
            return QSizeF(w, item->hasHeightForWidth() ? item->minimumHeightForWidth(int(w)) : item->minimumSize().height());
        if (height && std::isinf(*height)) {
            const int most = item->maximumSize().height();
            return QSizeF(w, most >= QWIDGETSIZE_MAX ? std::numeric_limits<qreal>::infinity() : qreal(most));
        }
        return QSizeF(w, item->hasHeightForWidth() ? item->heightForWidth(int(w)) : hint.height());
    };
}

QList<Measure> MeasuredLayout::measures() const
{
    QList<Measure> list;
    for (QLayoutItem *item : shown())
        list.append(measureOf(item));
    return list;
}

int MeasuredLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Rounded up so that no fraction is cut off: with margins of 8 all round and a width of 300,
    // fits gets 284, and a height of 120.2 becomes 121 + 16 = 137.
    return int(std::ceil(fits(width - margins.left() - margins.right()).height())) + margins.top() + margins.bottom();
}

QSize MeasuredLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF size = fits(std::nullopt);
    return QSize(int(std::ceil(size.width())) + margins.left() + margins.right(), int(std::ceil(size.height())) + margins.top() + margins.bottom());
}

QSize MeasuredLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    // Only the margins count, so the pieces never stop a parent from making the layout smaller.
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void MeasuredLayout::setGeometry(const QRect &rect)
{
    // Must come first: contentsRect is worked out from the rectangle stored here.
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> placed = shown();
    // measures walks the same shown items in the same order, so frame k belongs to item k.
    const QList<QRectF> placedFrames = frames(measures(), QRectF(contentsRect()));
    for (qsizetype k = 0; k < placed.size() && k < placedFrames.size(); ++k)
        put(*placed.at(k), placedFrames.at(k).toRect());
}
