#include "Views/Parts/FileThumbStore.h"

#include "Thumbs/Thumbs.h"

#include <cmath>

namespace {

// Whether the two stored pictures hold the same bytes; the same shared bytes are not read.
bool same(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    if (!a || !b)
        return !a && !b;
    return (a->constData() == b->constData() && a->size() == b->size()) || *a == *b;
}

} // namespace

FileThumbStore::FileThumbStore(QObject *parent, Ready ready) : QObject(parent), ready(std::move(ready)) {}

FileThumb::Picture FileThumbStore::picture(const Attached &file, double side, qreal scale)
{
    const Key key{file.path, file.name, file.type, file.thumb ? file.thumb->size() : -1, int(std::lround(side * scale))};
    if (const auto found = pictures.find(key); found != pictures.end() && same(found->stored, file.thumb)) {
        // A file read again brings a copy of its bytes: kept, so later paints compare nothing.
        found->stored = file.thumb;
        return found->picture;
    }
    const auto stored = [file] { return file.thumb ? FileThumb::decode(*file.thumb) : std::nullopt; };
    if (!file.path) {
        const FileThumb::Picture done{stored(), true};
        pictures.insert(key, {file.thumb, done});
        return done;
    }
    pictures.insert(key, {file.thumb, {}});
    const auto load = [this, key, path = *file.path, side, scale, stored, thumb = file.thumb] {
        Thumbs::pictureLater(path, side, scale, this, [this, key, scale, stored, thumb](std::optional<QImage> image) {
            const auto entry = pictures.find(key);
            // Another file of the same short fields took the place meanwhile.
            if (entry == pictures.end() || !same(entry->stored, thumb))
                return;
            if (image)
                image->setDevicePixelRatio(scale);
            else
                image = stored();
            entry->picture = {std::move(image), true};
            emit changed();
        });
    };
    // A file looked at before it is in place would be pictured as missing for good.
    QFuture<void> first = ready ? ready() : QFuture<void>();
    if (!ready || first.isFinished())
        load();
    else
        first.then(this, load);
    return {};
}
