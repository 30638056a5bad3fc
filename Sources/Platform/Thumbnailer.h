#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Small pictures of files, for the places that show a file by its look. Pictures that the
// image readers know are drawn at the requested size (the aspect kept, never larger than the
// file's own picture); other types get none: a caller shows its own stand-in, never a generic
// icon from here.
namespace Thumbnailer {

std::optional<QImage> draw(const QString &path, QSize size);

}
