#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Small pictures of files, for the places that show a file by its look. Pictures that the
// image readers know are drawn at the requested size (the aspect kept, never larger than the
// file's own picture), and a PDF by its first page; other types get none from their bytes:
// their only picture is one the desktop's thumbnail cache already holds for the file, read and
// never written. No thumbnailer program is ever started. A caller shows its own stand-in,
// never a generic icon from here.
namespace Thumbnailer {

// The most a decoded picture may take in memory, in megabytes, at four bytes a pixel.
constexpr int allocationLimit = 128;
// Whether a picture of that many pixels stays within the limit; an unknown size passes, and
// the image readers' own limit still holds for it.
bool withinLimit(QSize pixels);

// The device is read from where it stands; a file of another app comes opened by the caller's
// checked open, so a pipe in a file's place never blocks a reader.
std::optional<QImage> draw(QIODevice &device, QSize size);

// The desktop thumbnail cache's address of a file: the file URI of its absolute path.
QString uri(const QString &path);
// Where the desktop thumbnail cache would hold the file's picture (its folder below
// $XDG_CACHE_HOME/thumbnails, the MD5 of the URI, ".png"), best fitting size first: the
// smallest that is at least `size`, then the larger ones, then the smaller ones.
QStringList cachePlaces(const QString &uri, QSize size);
// The cached picture in the device when its "Thumb::URI" is the file's URI and its
// "Thumb::MTime" the file's modification second; none for any other, stale or foreign one.
std::optional<QImage> drawCached(QIODevice &device, const QString &uri, qint64 modified, QSize size);

}
