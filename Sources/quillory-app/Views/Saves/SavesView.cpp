/*
 * Turns the content of a SavesPage into the rows of one long list. The constructor fills the list
 * once and then leaves it to a PageRefresh, which calls refresh on changes; refresh rebuilds the
 * whole list of rows from the page and hands it to setRows. The page decides what is shown and in
 * which order, while this code picks the kind of row for each block. The photo loader belongs to
 * the view, not to a refresh, so rebuilding the rows does not replace it.
 */
#include "Views/Saves/SavesView.h"

#include "Model/DemoState.h"
#include "Model/PageRefresh.h"
#include "Views/Parts/PhotoThumbLoader.h"
#include "Views/Parts/SectionLabel.h"
#include "Views/Photos/PhotoRows.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Saves/SavesTile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int widest = 860;
// Between the blocks, and between a block's heading and its rows.
constexpr int blockGap = 24;
constexpr int headGap = 10;
constexpr int tileGap = 10;

} // namespace

SavesView::SavesView(const RowParts &rows, const SavesPage::Parts &parts, ModelChanges &changes, bool demo, QWidget *parent)
    : ListPage(rows, widest, parent), page(parts), pictures(new PhotoThumbLoader(demo, this))
{
    using Change = PageRefresh::Change;
    auto *refresher = new PageRefresh(changes, Change::content | Change::privacy, [this] { refresh(); }, this);
    refresher->setSources(SourceInfo::saves());
    // The demo's switch is a signal of its own, so it is followed beside the content and privacy
    // changes.
    refresher->follow(parts.demo, &DemoState::demoNoBrindleChanged);
    setTitles(SavesPage::title(), SavesPage::subtitle());
    // Fills the page at once, so it has its rows before any change comes.
    refresh();
}

void SavesView::refresh()
{
    QList<ListRow> rows;
    for (const SavesPage::Block &block : page.blocks()) {
        // A heading's count comes from the block, not from the number of rows listed under it.
        rows.append(ListRow{HeadingRow{.style = HeadingRow::Style::app, .label = block.title, .bundleID = bundleID(block.source), .count = block.count}});
        rows.append(ListRow{SpaceRow{headGap}});
        if (block.kind == SavesPage::Block::Kind::photos) {
            // The photos stand as a grid of their own, on no panel.
            QList<Item> photos;
            for (const SavesPage::Row &row : block.rows)
                photos.append(row.item);
            rows.append(PhotoRows::grid(block.id, photos, SavesPage::photoSize, *pictures));
        } else {
            for (const SavesPage::Row &row : block.rows)
                rows.append(ListRow{ItemRow{.item = row.item, .line = row.line, 
                                               .look = block.kind == SavesPage::Block::Kind::highlights ? ItemRow::Look::quote : ItemRow::Look::plain}});
        }
        // Each block ends with its own space, so what follows needs none before it; without blocks
        // the tiles begin the list.
        rows.append(ListRow{SpaceRow{blockGap}});
    }
    // Added on every refresh, whatever blocks there are.
    rows.append(ownApps());
    if (const std::optional<QString> note = page.connectNote()) {
        rows.append(ListRow{SpaceRow{blockGap}});
        rows.append(Quiet::row(QStringLiteral("connect"), *note));
    }
    setRows(std::move(rows));
}

ListRow SavesView::ownApps() const
{
    using Shown = std::pair<QString, QList<SavesPage::Tile>>;
    // The label and tiles travel as one value to the builder, which reads them from its argument.
    // The page is captured by copy, so neither the builder nor the tiles' actions reach back to
    // this view.
    return ListRow{WidgetRow::kept(SavesPage::ownApps, Shown(page.ownAppsLabel(), page.tiles()), [page = page](const Shown &shown) {
        const QString &label = shown.first;
        const QList<SavesPage::Tile> &tiles = shown.second;
        // Made without a parent and returned to the row; the label and tiles are its children and
        // go with it.
        auto *section = new QWidget;
        section->setObjectName(SavesPage::ownApps);
        auto *column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(tileGap);
        column->addWidget(new SectionLabel(label, section));
        auto *row = new QHBoxLayout;
        row->setSpacing(tileGap);
        for (const SavesPage::Tile &tile : tiles) {
            // Each tile's actions hold their own copies of page and tile, since the loop's
            // reference ends with the builder.
            auto *shown = new SavesTile(tile, [page, tile] { page.open(tile); }, section);
            shown->setMenu([page, tile] { return page.menu(tile); });
            row->addWidget(shown);
        }
        // The stretch takes the width left over, so the tiles stay together at the left.
        row->addStretch(1);
        column->addLayout(row);
        return section;
    })};
}

void SavesView::scrollTo(const QString &key)
{
    // A key is looked up among the rows as they stand now; a negative answer means that none has
    // it, and the list stays where it is.
    const int at = list().rowModel().find(key);
    if (at < 0)
        return;
    list().scrollTo(list().rowModel().index(at), QAbstractItemView::PositionAtBottom);
}

#include "moc_SavesView.cpp"
