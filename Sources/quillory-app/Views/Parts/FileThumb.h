#pragma once

#include "Model/Attached.h"

#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// One square tile of a file: its picture cropped to fill the square (a play mark over a movie's),
// a faint fill while the picture loads, else a plain tile with a symbol above the kind's badge.
// Drawn by one paint function, so lists of cards paint tiles without a widget each.
namespace FileThumb {

// What a view knows of a file's picture: the picture once it has one, and whether its load ended.
struct Picture {
    std::optional<QImage> image;
    bool tried = false;
};

// What a tile draws, worked out apart from the painting.
struct Look {
    enum class Fill : quint8 { picture, loading, plain };
    Fill fill = Fill::loading;
    bool play = false;
    // The plain tile's symbol, only on tiles larger than 40.
    std::optional<QString> symbol;
    // The plain tile's badge: the first four letters of the extension, else "FILE".
    QString badge;
    double radius = 6;

    bool operator==(const Look &) const = default;
};

Look look(const Attached &file, double side, const Picture &picture);
void paint(QPainter &painter, const QRectF &square, const Attached &file, const Picture &picture, const QPalette &palette);

// The stored picture bytes decoded, when they decode within the readers' limit.
std::optional<QImage> decode(const QByteArray &bytes);

} // namespace FileThumb
