#pragma once

#include "Model/ItemPages.h"
#include "Views/Rows/ListRow.h"

class PhotoThumbLoader;
class RowFeed;

// The photos of a page's block as one row of its long list.
namespace PhotoRows {

// A grid of tiles of at least `size` whose pictures come from `pictures`; with no photos, the
// muted note "No photos yet.".
ListRow grid(const QString &key, const QList<Item> &photos, double size, PhotoThumbLoader &pictures);
// The grid of every photo of `photos`, read into `feed` as the page is scrolled to it.
void add(RowFeed &feed, const QString &key, ItemPages photos, double size, PhotoThumbLoader &pictures);

} // namespace PhotoRows
