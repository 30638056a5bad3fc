/*
 * Answers a tile's request for its picture from a bounded cache keyed by item id, and in demo mode
 * draws the picture on a miss.
 */
#include "Views/Photos/PhotoThumbLoader.h"

#include "Demo/DemoPhoto.h"

PhotoThumbLoader::PhotoThumbLoader(bool demo, QObject *parent) : QObject(parent), demo(demo), entries(kept) {}

std::optional<QImage> PhotoThumbLoader::picture(const Item &item)
{
    if (const Entry *entry = entries.object(item.id))
        return entry->image;
    const quint64 ticket = ++tickets;
    if (demo) {
        // Drawn at once: the tile shows it in this very paint.
        QImage drawn = DemoPhoto::image(item.id).render();
        // The cache owns the entry from here on and may drop it, so the local image is returned.
        entries.insert(item.id, new Entry{drawn, ticket});
        return drawn;
    }
    entries.insert(item.id, new Entry{.ticket = ticket});
    return std::nullopt;
}

#include "moc_PhotoThumbLoader.cpp"
