#pragma once

#include "Views/Parts/ItemMenu.h"

#include <QFuture>

#include <functional>

class DayQueries;
class DisplayTime;

// What the row framework reads and acts through: its rows' menus, the days their times and
// overdue marks are worked out against, and the demo attachment files its thumbnails wait for.
struct RowParts {
    ItemMenu::Parts menu;
    const DayQueries &days;
    const DisplayTime &time;
    // Ends when the demo attachment files are in place; at once outside demo runs.
    std::function<QFuture<void>()> demoFiles;

    ItemActions &actions() const { return menu.actions; }
    Navigation &navigation() const { return menu.navigation; }
};
