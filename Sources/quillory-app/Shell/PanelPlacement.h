#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the tray panel opens: next to its tray item, on the item's screen.
namespace PanelPlacement {

struct Screen {
    QRect geometry;
    QRect available;
};

// How far the panel keeps inside the screen's available area.
inline constexpr int margin = 4;

// The panel's top left corner: below the anchor when the anchor lies in the upper half of its
// screen, above it in the lower half, centred on it and kept `margin` inside the screen's
// available area. None without an anchor or a screen: the window system places it then.
std::optional<QPoint> place(const std::optional<QRect> &anchor, QSize size, const QList<Screen> &screens);

} // namespace PanelPlacement
