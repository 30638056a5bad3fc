#pragma once

#include <QJsonObject>

class MenuBarPanelModel;
class PrivatePanelModel;

// What the tray panel shows, for a reference file: the main column, and the private face with
// its rows' menus.
QJsonObject dump(const MenuBarPanelModel &panel);
QJsonObject dump(const PrivatePanelModel &panel);
