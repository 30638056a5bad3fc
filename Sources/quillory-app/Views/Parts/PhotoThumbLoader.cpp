#include "Views/Parts/PhotoThumbLoader.h"

#include "Demo/DemoPhoto.h"
#include "PhotoLibrary.h"
#include "StoreFile.h"
#include "Thumbs/PhotoImageManager.h"
#include "Views/Parts/PhotoThumb.h"

#include <algorithm>
#include <memory>

namespace {

// A picture's cost in the cache: its size in KiB.
int costOf(const QImage &image)
{
    return int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

} // namespace

PhotoThumbLoader::PhotoThumbLoader(bool demo, QObject *parent) : QObject(parent), demo(demo), entries(keptKiB) {}

std::optional<QImage> PhotoThumbLoader::picture(const Item &item)
{
    if (const Entry *entry = entries.object(item.id))
        return entry->image;
    const quint64 ticket = ++tickets;
    if (demo) {
        // Drawn at once: the tile shows it in this very paint.
        QImage drawn = DemoPhoto::image(item.id).render();
        entries.insert(item.id, new Entry{drawn, ticket}, costOf(drawn));
        return drawn;
    }
    entries.insert(item.id, new Entry{.ticket = ticket});
    load(item, ticket);
    // A manager may answer at once.
    const Entry *entry = entries.object(item.id);
    return entry ? entry->image : std::nullopt;
}

void PhotoThumbLoader::load(const Item &item, quint64 ticket)
{
    // A photo without an identifier, one gone from the library, or a library that can't be read
    // keeps its placeholder; nothing is said.
    if (!item.url || item.url->isEmpty())
        return;
    QList<PhotoLibrary::Asset> assets;
    try {
        assets = PhotoLibrary::current().fetchAssets(QStringList{*item.url});
    } catch (const StoreError &) {
        return;
    }
    if (assets.isEmpty())
        return;
    // Pictures marked degraded come ahead of a better one; the first other answer settles the
    // tile, and nothing after it counts.
    auto settled = std::make_shared<bool>(false);
    const QString id = item.id;
    PhotoImageManager::defaultManager().requestImage(
        assets.first(), QSize(PhotoThumb::requestSide, PhotoThumb::requestSide), this,
        [this, settled, id, ticket](std::optional<QImage> image, bool degraded) {
            if (*settled || (degraded && image))
                return;
            *settled = true;
            settle(id, ticket, std::move(image));
        });
}

void PhotoThumbLoader::settle(const QString &id, quint64 ticket, std::optional<QImage> image)
{
    const Entry *entry = entries.object(id);
    if (!entry || entry->ticket != ticket || !image)
        return;
    // Put back at the picture's cost, so the cache lets go of the oldest by what they take.
    const int cost = costOf(*image);
    entries.insert(id, new Entry{std::move(image), ticket}, cost);
    emit loaded(id);
}

#include "moc_PhotoThumbLoader.cpp"
