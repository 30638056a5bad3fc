/*
 * Turns photos into rows for a long list, either as one grid or through a feed that asks for them
 * stretch by stretch; both ways end in grid().
 */
#include "Views/Photos/PhotoRows.h"

#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowFeed.h"

namespace {

// About a screen of tiles, read at a time: eight lines of the widest grid.
constexpr qsizetype tilesStretch = 64;

} // namespace

namespace PhotoRows {

ListRow grid(const QString &key, const QList<Item> &photos, double size, PhotoThumbLoader &pictures)
{
    if (photos.isEmpty())
        return Quiet::row(key, QStringLiteral("No photos yet."));
    GridRow tiles{.key = key, .style = GridRow::Style::photos, .size = size, .pictures = &pictures};
    tiles.cells.reserve(photos.size());
    for (const Item &photo : photos)
        tiles.cells.append(GridCell{photo});
    return ListRow{std::move(tiles)};
}

void add(RowFeed &feed, const QString &key, ItemPages photos, double size, PhotoThumbLoader &pictures)
{
    // The callback runs after add() has returned, so it holds the key and size by value. The
    // loader is held by pointer and has to outlive the feed's use of it.
    feed.add(std::move(photos), tilesStretch,
             [key, size, pictures = &pictures](const QList<Item> &stretch, qsizetype) { return QList<ListRow>{grid(key, stretch, size, *pictures)}; });
}

} // namespace PhotoRows
