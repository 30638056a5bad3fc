/*
 * Picks a grid for the card's width, reads just enough recent photos to fill it, and supplies a
 * note when there is nothing to show.
 */
#include "Views/Home/PhotosCard.h"

#include "Model/ItemQueries.h"
#include "Model/SourceStatus.h"

#include <cmath>

namespace {

// The card's side insets, less one gap, and a tile with its gap.
constexpr qreal insets = 32;
constexpr qreal pitch = 112;

} // namespace

PhotosCard::Grid PhotosCard::grid(qreal width)
{
    const qreal fit = std::trunc((width - insets + gap) / pitch);
    // A width of 600 gives 574 / 112, so 5 columns and 5 rows; 300 gives 2, raised to 3 columns
    // with 6 rows. The finite check and the cap of 1000 keep the conversion to int in range.
    const int raw = std::isfinite(fit) && fit > 0 ? int(std::min<qreal>(fit, 1000)) : 0;
    return {std::max(raw, 3), raw < 5 ? 6 : 5};
}

// cells must stay declared before items, whose query uses its limit.
PhotosCard::PhotosCard(const ItemQueries &queries, const SourceStatus &sources, qreal width)
    : cells(grid(width)), connected(sources.enabled().contains(Source::photos)), items(queries.recent({Source::photos}, std::nullopt, cells.limit()))
{
}

std::optional<NoteLine> PhotosCard::note() const
{
    if (!connected)
        return NoteLine::notConnected(Source::photos);
    if (items.isEmpty())
        return NoteLine{QStringLiteral("No photos yet."), std::nullopt};
    return std::nullopt;
}
