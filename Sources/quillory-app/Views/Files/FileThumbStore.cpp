/*
 * Answers a tile's request for a picture from a table keyed by file and pixel size, starting one
 * load per key.
 */
#include "Views/Files/FileThumbStore.h"

#include "Thumbs/Thumbs.h"

#include <cmath>

FileThumbStore::FileThumbStore(QObject *parent) : QObject(parent) {}

FileThumb::Picture FileThumbStore::picture(const Attached &file, double side, qreal scale)
{
    // Keyed in device pixels: a side of 96 at scale 1.5 is 144.
    const Key key{file, int(std::lround(side * scale))};
    if (const auto found = pictures.constFind(key); found != pictures.cend())
        return *found;
    const auto stored = [file] { return file.thumb ? FileThumb::decode(*file.thumb) : std::nullopt; };
    if (!file.path) {
        const FileThumb::Picture done{stored(), true};
        pictures.insert(key, done);
        return done;
    }
    // This empty entry marks the load as started; without it each repaint would start another.
    pictures.insert(key, {});
    Thumbs::pictureLater(*file.path, side, scale, this, [this, key, scale, stored](std::optional<QImage> image) {
        if (image)
            image->setDevicePixelRatio(scale);
        else
            image = stored();
        pictures.insert(key, {std::move(image), true});
        emit changed();
    });
    return {};
}
