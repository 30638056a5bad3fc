#pragma once

#include <QJsonObject>

class Connections;

// What the Connections page shows, for a reference file: every block with its texts, styles,
// tooltips, enable rules and menus.
QJsonObject dump(const Connections &page);
