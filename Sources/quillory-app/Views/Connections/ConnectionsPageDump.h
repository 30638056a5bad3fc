#pragma once

#include <QJsonObject>

class ConnectionsPage;

// What the Connections page shows, for a reference file: every block with its texts, styles,
// tooltips, enable rules and menus.
QJsonObject dump(const ConnectionsPage &page);
