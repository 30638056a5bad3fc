#pragma once

#include <QIcon>

// The application's glyph: the tray item's picture and the honeycomb button's. A mask image,
// so the desktop may draw it in its panel's own colour.
namespace MenuGlyph {

QIcon image();

} // namespace MenuGlyph
