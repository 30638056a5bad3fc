#include "Shell/PanelPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// The squared distance from the point to the nearest point of the rectangle.
qint64 distance(const QRect &rect, QPoint point)
{
    const qint64 dx = std::max({qint64(rect.left()) - point.x(), qint64(0), qint64(point.x()) - rect.right()});
    const qint64 dy = std::max({qint64(rect.top()) - point.y(), qint64(0), qint64(point.y()) - rect.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

std::optional<QPoint> PanelPlacement::place(const std::optional<QRect> &anchor, QSize size, const QList<Screen> &screens)
{
    if (!anchor || screens.isEmpty())
        return std::nullopt;
    const QPoint centre = anchor->center();
    // The tray sits in a bar outside the available area: the screen is found by its whole area.
    const Screen *on = &screens.constFirst();
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const Screen &screen : screens) {
        const qint64 away = distance(screen.geometry, centre);
        if (away < nearest) {
            nearest = away;
            on = &screen;
        }
    }
    const bool upper = centre.y() < on->geometry.center().y();
    QPoint corner(centre.x() - size.width() / 2, upper ? anchor->bottom() + 1 : anchor->top() - size.height());
    const QRect inside = on->available.adjusted(margin, margin, -margin, -margin);
    corner.setX(std::max(inside.left(), std::min(corner.x(), inside.right() + 1 - size.width())));
    corner.setY(std::max(inside.top(), std::min(corner.y(), inside.bottom() + 1 - size.height())));
    return corner;
}
