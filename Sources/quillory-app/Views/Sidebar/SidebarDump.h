#pragma once

#include <QJsonObject>

class Sidebar;

// What the sidebar shows, for a reference file: the sections in order, their rows with badges,
// depths and folder states, and the menus of rows and headers.
QJsonObject dump(const Sidebar &sidebar);
