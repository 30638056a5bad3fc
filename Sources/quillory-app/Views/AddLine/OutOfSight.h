#pragma once

#include <QWidget>

// Whether a line view may put off drawing: its window shows but the view does not (Home while
// another page is current, the closed drop-down, the toolbar line on Home). Such a view draws
// when it comes into view, from its show event.
inline bool outOfSight(const QWidget &view)
{
    return !view.isVisible() && view.window()->isVisible();
}
