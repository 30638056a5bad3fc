#include "Views/Photos/PhotoRows.h"

#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Rows/Quiet.h"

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

} // namespace PhotoRows
