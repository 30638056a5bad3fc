#pragma once

#include <QSizeF>

#include <functional>
#include <optional>

// What Home's layouts ask of one piece they place: the size it takes for a proposed width and
// height. Either may be unspecified (none); a layout proposes a height of 0 for the piece's
// smallest form and an infinite one for its largest.
using Measure = std::function<QSizeF(std::optional<qreal> width, std::optional<qreal> height)>;
