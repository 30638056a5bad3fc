#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Small pictures of files, for the places that show a file by its look. Pictures that the
// image readers know are drawn at the requested size (the aspect kept, never larger than the
// file's own picture); other types get none: a caller shows its own stand-in, never a generic
// icon from here.
namespace Thumbnailer {

// The device is read from where it stands; a file of another app comes opened by the caller's
// checked open, so a pipe in a file's place never blocks a reader.
std::optional<QImage> draw(QIODevice &device, QSize size);

}
