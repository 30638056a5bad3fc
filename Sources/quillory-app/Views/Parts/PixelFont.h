#pragma once

#include <QFont>

#include <algorithm>

// `base` (the application's font unless given) at a size in logical pixels, rounded to whole
// pixels, and a weight. Sizes are given in pixels so that a page reads the same at every
// screen density setting.
inline QFont pixelFont(qreal pixels, QFont::Weight weight = QFont::Normal, const QFont &base = QFont())
{
    QFont font = base;
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setWeight(weight);
    return font;
}
