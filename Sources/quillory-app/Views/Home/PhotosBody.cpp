/*
 * Shows the Photos card as either its note or a grid of tiles. The constructor has PhotosCard
 * choose the photos for the width, and height, describe and build each ask for its note first, so
 * they agree on which form is shown. The row arguments are ignored, as the grid's shape comes from
 * the width.
 */
#include "Views/Home/PhotosBody.h"

#include "Views/Home/CardPiece.h"
#include "Views/Home/PhotoFillLayout.h"
#include "Views/Parts/CardNote.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Rows/RowParts.h"

#include <QWidget>

namespace {

constexpr int inset = 16;
constexpr int top = 2;
constexpr double corner = 8;

} // namespace

// Parts holds references, so the Navigation must outlive this body: build passes it on later.
PhotosBody::PhotosBody(const Parts &parts, qreal width) : parts(parts), shown(parts.items, parts.sources, width) {}

qreal PhotosBody::height(int, qreal width) const
{
    if (const std::optional<NoteLine> note = shown.note())
        return CardNote::height(note->connect.has_value());
    // The grid's smallest form; a growing card takes what its cell offers beyond it.
    const PhotoFill grid(shown.shape().columns, PhotosCard::gap);
    // The 0 asks for the capped form: 18 photos in 3 columns fill 6 rows but count as 3 here.
    return top + grid.sizeThatFits(int(shown.photos().size()), width - 2 * inset, 0).height();
}

QStringList PhotosBody::describe(int) const
{
    if (const std::optional<NoteLine> note = shown.note())
        return {::describe(CardPiece(*note))};
    return {QStringLiteral("photos: %1 in %2 columns").arg(shown.photos().size()).arg(shown.shape().columns)};
}

QWidget *PhotosBody::build(int) const
{
    if (const std::optional<NoteLine> note = shown.note())
        return new CardNote(parts.navigation, note->text, note->connect);
    // Made without a parent, like the note above, so the caller has to take it over.
    auto *content = new QWidget;
    // Tiles beyond the rows that fit are moved out of sight below; the content clips them.
    auto *tiles = new PhotoFillLayout(shown.shape().columns, PhotosCard::gap, content);
    tiles->setContentsMargins(inset, top, inset, 0);
    // One loader serves all the tiles of this build.
    auto *pictures = new PhotoThumbLoader(parts.demo, content);
    for (const Item &item : shown.photos())
        tiles->addWidget(parts.tile(*pictures, item, corner, content));
    return content;
}
