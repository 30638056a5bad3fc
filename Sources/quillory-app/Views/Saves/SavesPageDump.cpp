/*
 * Writes a SavesPage out as one JSON object for reading its contents without the views. dump calls
 * the page's blocks(), tiles() and connectNote() once each, and the local helpers convert each
 * block while PageDump handles items, menus and the optional note. Since the page works everything
 * out when asked, the parts are computed during the call and not taken from what was last drawn.
 */
#include "Views/Saves/SavesPageDump.h"

#include "Views/Parts/PageDump.h"
#include "Views/Saves/SavesPage.h"

namespace {

QString kindName(SavesPage::Block::Kind kind)
{
    switch (kind) {
    case SavesPage::Block::Kind::rows: return QStringLiteral("rows");
    case SavesPage::Block::Kind::highlights: return QStringLiteral("highlights");
    case SavesPage::Block::Kind::photos: return QStringLiteral("photos");
    }
    // Satisfies the function's return for a value outside the enum; a new kind needs its own case
    // above, or its name comes out empty.
    return {};
}

QJsonObject block(const SavesPage::Block &block)
{
    QJsonArray rows;
    for (const SavesPage::Row &row : block.rows) {
        // The line sits inside the item's own object, beside the keys PageDump wrote. Photo rows
        // have an empty line in the page, and the key is left out for them.
        QJsonObject object = PageDump::item(row.item);
        // A photo is a tile, with no line under it.
        if (block.kind != SavesPage::Block::Kind::photos)
            object.insert(QStringLiteral("line"), row.line);
        rows.append(object);
    }
    // "count" covers the whole list while "rows" holds those shown: a reading list of 45 gives a
    // count of 45 and 30 rows.
    return QJsonObject{{QStringLiteral("id"), block.id},       {QStringLiteral("kind"), kindName(block.kind)},
                       {QStringLiteral("title"), block.title}, {QStringLiteral("source"), rawValue(block.source)},
                       {QStringLiteral("count"), block.count}, {QStringLiteral("rows"), rows}};
}

} // namespace

QJsonObject dump(const SavesPage &page)
{
    QJsonArray blocks;
    for (const SavesPage::Block &shown : page.blocks())
        blocks.append(block(shown));
    QJsonArray tiles;
    // menu() only builds entries here, so dumping a tile opens nothing and copies nothing.
    for (const SavesPage::Tile &tile : page.tiles())
        tiles.append(QJsonObject{{QStringLiteral("id"), tile.id},
                                 {QStringLiteral("title"), tile.title},
                                 {QStringLiteral("subtitle"), tile.subtitle},
                                 {QStringLiteral("icon"), tile.brindle ? QStringLiteral("brindle") : tile.bundleID},
                                 {QStringLiteral("help"), tile.help},
                                 {QStringLiteral("menu"), PageDump::menu(page.menu(tile))}});
    return QJsonObject{{QStringLiteral("title"), SavesPage::title()},
                       {QStringLiteral("subtitle"), SavesPage::subtitle()},
                       {QStringLiteral("blocks"), blocks},
                       {QStringLiteral("ownApps"), QJsonObject{{QStringLiteral("id"), SavesPage::ownApps},
                                                               {QStringLiteral("label"), page.ownAppsLabel()},
                                                               {QStringLiteral("tiles"), tiles}}},
                       {QStringLiteral("connectNote"), PageDump::text(page.connectNote())}};
}
