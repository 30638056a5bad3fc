#pragma once

#include "Model/KeyCombo.h"

#include <QString>

class QWidget;

// Keys typed into a window by a check: a press and then a release, posted at the end of the
// application's event queue to the window's own window, so that application event filters and
// the focused widget see them as typed keys. The key is given by its position on the US ANSI
// keyboard; the events carry that position's scan code, so KeyInput reads the same position
// back on any platform.
namespace CheckKeys {

// False, with nothing posted, for a widget that has no window of the window system yet.
bool type(QWidget *window, quint16 code, const QString &characters, KeyMods mods = {});

}
