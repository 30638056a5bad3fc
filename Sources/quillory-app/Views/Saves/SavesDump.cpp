/*
 * Turns a Saves page into one JSON object, with its blocks first, then the tiles of the own-apps
 * section and the connect note. dump asks the page for each part and hands blocks to the local
 * helpers, while PageDump renders the items, menus and optional text. Nothing is cached, so the
 * result shows what the page answered during the call.
 */
#include "Views/Saves/SavesDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/Saves/Saves.h"

namespace {

QString kindName(Saves::Block::Kind kind)
{
    switch (kind) {
    case Saves::Block::Kind::rows: return QStringLiteral("rows");
    case Saves::Block::Kind::highlights: return QStringLiteral("highlights");
    case Saves::Block::Kind::photos: return QStringLiteral("photos");
    }
    // Reached for a value outside the three kinds. With no default in the switch, a compiler can
    // warn when a new kind is added without a name.
    return {};
}

QJsonObject block(const Saves::Block &block)
{
    QJsonArray rows;
    for (const Saves::Row &row : block.rows) {
        // The shared item object comes first and the line is added to it, so photo rows lack the
        // "line" key altogether instead of holding an empty one.
        QJsonObject object = PageDump::item(row.item);
        // A photo is a tile, with no line under it.
        if (block.kind != Saves::Block::Kind::photos)
            object.insert(QStringLiteral("line"), row.line);
        rows.append(object);
    }
    // "count" is the block's own figure, not the length of the "rows" array.
    return QJsonObject{{QStringLiteral("id"), block.id},       {QStringLiteral("kind"), kindName(block.kind)},
                       {QStringLiteral("title"), block.title}, {QStringLiteral("source"), rawValue(block.source)},
                       {QStringLiteral("count"), block.count}, {QStringLiteral("rows"), rows}};
}

} // namespace

QJsonObject dump(const Saves &page)
{
    QJsonArray blocks;
    for (const Saves::Block &shown : page.blocks())
        blocks.append(block(shown));
    QJsonArray tiles;
    // A brindle tile writes a fixed word as its icon in place of its bundle identifier.
    for (const Saves::Tile &tile : page.tiles())
        tiles.append(QJsonObject{{QStringLiteral("id"), tile.id},
                                 {QStringLiteral("title"), tile.title},
                                 {QStringLiteral("subtitle"), tile.subtitle},
                                 {QStringLiteral("icon"), tile.brindle ? QStringLiteral("brindle") : tile.bundleID},
                                 {QStringLiteral("help"), tile.help},
                                 {QStringLiteral("menu"), PageDump::menu(page.menu(tile))}});
    return QJsonObject{{QStringLiteral("title"), Saves::title()},
                       {QStringLiteral("subtitle"), Saves::subtitle()},
                       {QStringLiteral("blocks"), blocks},
                       {QStringLiteral("ownApps"), QJsonObject{{QStringLiteral("id"), Saves::ownApps},
                                                               {QStringLiteral("label"), page.ownAppsLabel()},
                                                               {QStringLiteral("tiles"), tiles}}},
                       {QStringLiteral("connectNote"), PageDump::text(page.connectNote())}};
}
