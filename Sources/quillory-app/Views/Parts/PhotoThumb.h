#pragma once

#include "Model/Item.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// One photo tile: a gradient in the colour of the item's id until the picture has loaded, then
// the picture cropped to fill the tile; a badge with the length over a video, a heart over a
// favourite; all clipped to a rounded shape, which is also where a click or the pointer counts.
// Drawn by one paint function, so a grid of thousands paints only the tiles in view.
namespace PhotoThumb {

// The pictures are asked for at this many pixels a side, whatever the tile's size.
constexpr int requestSide = 360;

// What a tile shows, worked out apart from the painting.
struct Look {
    // The placeholder's gradient runs from `from` at the top-left to `to` at the bottom-right.
    QColor from;
    QColor to;
    // The "photo" mark in the middle, while there is no picture.
    bool photoMark = true;
    // The play badge of a video, with its length when the item has one.
    bool video = false;
    QString length;
    bool favorite = false;
    QString tooltip;

    bool operator==(const Look &) const = default;
};

// Titles and kinds are compared whole and with case: "video" is no video, "Favorite" no favourite.
bool isVideo(const Item &item);
bool isFavorite(const Item &item);
// "Video, " and the length for a video; else the long date it was last changed; else "Photo".
QString tooltip(const Item &item);
Look look(const Item &item, bool hasPicture);

// The tile's own rectangle in the frame it is given: the frame itself, or the largest centred
// square in it when `square`.
QRectF tileRect(const QRectF &frame, bool square);
// The rounded shape of the tile in that frame.
QPainterPath shape(const QRectF &frame, double corner, bool square);
void paint(QPainter &painter, const QRectF &frame, const Item &item, const std::optional<QImage> &picture, double corner, bool square);

} // namespace PhotoThumb
