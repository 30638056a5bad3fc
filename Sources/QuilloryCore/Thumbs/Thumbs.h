#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/Source.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Small JPEG pictures of local files, kept in a cache folder of files named by a key of the
// file's path, size and modification second: "<key>.jpg" holds the picture, an empty
// "<key>.none" says none could be made. Entries older than 60 days are pruned; a picture
// served from the cache counts as new again. Nothing here fails: a file-system failure only
// costs the cache its use. Every function may run on any thread; the phone push calls fill
// off the main thread.
namespace Thumbs {

// How long an entry lives unused.
constexpr double keep = 5184000;
// The side of a cached picture, in pixels, and its JPEG quality.
constexpr int side = 220;
constexpr int quality = 60;

// The cache folder, worked out and made once per process: the per-user temporary folder +
// "quillory-demo/thumbs" when the process was started with "--demo", else the user's cache
// folder + "com.pemvar.quillory/thumbs".
QString folder();

// The cache key of the file at path (the path as given, not resolved): the SHA-256 of
// "path|size|modification second"; none when the file's attributes can't be read.
std::optional<QString> key(const QString &path);

// The file's picture at side × side points and that scale, uncached: an image's own, a PDF's
// first page, or for other types the desktop thumbnail cache's current picture of the file;
// none for a file that has no picture.
std::optional<QImage> picture(const QString &path, double side, double scale);
// picture worked out on the shared thread pool; `done` runs with it on the context's thread,
// and not at all when the context is gone by then.
void pictureLater(const QString &path, double side, double scale, QObject *context,
                  std::function<void(std::optional<QImage>)> done);

// The file's cached JPEG picture, made and cached when missing; none when the file can't be
// read or has no picture.
std::optional<QByteArray> jpeg(const QString &path);

// Removes the entries of any name last changed before now less `keep`.
void prune(Date now);

// Prunes the cache, then gives each of the first Attached::travelling files of every item that
// has a path and no thumbnail yet the file's jpeg picture.
QHash<Source, QList<Item>> fill(QHash<Source, QList<Item>> items);

} // namespace Thumbs
