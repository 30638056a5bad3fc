#pragma once

#include <QColor>
#include <QPalette>

// The colour of a file tag's colour number: 1 gray, 2 green, 3 purple, 4 blue, 5 yellow, 6 red,
// 7 orange; no colour (0) and any other number are the text colour, faint.
namespace TagDot {

QColor color(int number, const QPalette &palette);

}
