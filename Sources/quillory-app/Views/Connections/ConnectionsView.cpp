/*
 * Builds the widgets of the Connections page once and then only refills them. The constructor lays
 * out the blocks from top to bottom, creating a connector card for each source, visible or not,
 * and ends with refresh(). From then on PageRefresh calls refresh() when content, counts or access
 * change; it asks the page for new values and hands them to the existing cards. Only the launch
 * tiles are rebuilt, and only when their list of apps changes.
 */
#include "Views/Connections/ConnectionsView.h"

#include "Model/ModelChanges.h"
#include "Model/PageRefresh.h"
#include "Symbols.h"
#include "Views/Connections/AccountsSection.h"
#include "Views/Connections/AskCard.h"
#include "Views/Connections/CardText.h"
#include "Views/Connections/ConnectorCard.h"
#include "Views/Connections/LaunchTile.h"
#include "Views/Connections/StepCard.h"
#include "Views/Parts/AdaptiveGrid.h"
#include "Views/Parts/OwnIcon.h"
#include "Views/Parts/RasterBands.h"
#include "Views/Parts/SectionLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int cardMinimum = 220;
constexpr int cardMaximum = 300;
constexpr int cardSpacing = 12;
constexpr int blockGap = 26;

} // namespace

// The helpers called here create the tile grid, ask cards, their title and the footer count that
// refresh() writes to, so refresh() can run only after all of them.
ConnectionsView::ConnectionsView(const ConnectionsPage::Parts &parts, ModelChanges &changes, QWidget *parent)
    : Page(parent), page(parts),
      pageRefresh(new PageRefresh(changes, PageRefresh::Change::content | PageRefresh::Change::counts | PageRefresh::Change::access,
                                  [this] { refresh(); }, this)),
      scroll(new QScrollArea(this)), disk(new DiskCard(page)), shortcut(new ShortcutCard(page)), accounts(new AccountsSection(page))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(44, 30, 44, 28);
    column->setSpacing(0);
    column->addWidget(header());
    column->addSpacing(blockGap);
    // Each step card carries the gap below it, so a hidden one leaves none.
    for (QWidget *card : {static_cast<QWidget *>(disk), static_cast<QWidget *>(shortcut)}) {
        card->setContentsMargins(0, 0, 0, blockGap);
        // Starts hidden; refresh() decides whether there is a step to show.
        card->hide();
        column->addWidget(card);
    }
    // The sections supply titles and order here, not the cards. Widgets are made for all sources
    // of the shelf, including apps left out for now, so an app installed later only needs its card
    // made visible.
    for (const ConnectionsPage::ShelfSection &section : page.shelves()) {
        Shelf shelf;
        auto *block = new QWidget;
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(10);
        blockColumn->addWidget(new SectionLabel(section.title));
        auto *grid = new AdaptiveGrid(cardMinimum, cardMaximum, cardSpacing, cardSpacing);
        for (Source source : SourceInfo::allCases()) {
            if (::shelf(source) != section.shelf)
                continue;
            auto *card = new ConnectorCard(page, source);
            shelf.cards << card;
            grid->addWidget(card);
        }
        shelf.grid = grid;
        blockColumn->addLayout(grid);
        shelf.note = CardText::label(12);
        shelf.note->setWordWrap(true);
        CardText::setTone(shelf.note, ConnectionsPage::Tone::tertiary);
        blockColumn->addWidget(shelf.note);
        column->addWidget(block);
        column->addSpacing(blockGap);
        // Stored in the order of the page's sections, which refresh() relies on to pair the two
        // lists by index.
        shelves << shelf;
    }
    column->addWidget(accounts);
    column->addSpacing(blockGap);
    column->addWidget(closedBlock());
    column->addSpacing(28);
    column->addWidget(asksBlock());
    column->addSpacing(24);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    CardText::setTone(divider, ConnectionsPage::Tone::tertiary);
    column->addWidget(divider);
    column->addSpacing(16);
    column->addWidget(footer());
    column->addStretch(1);
    content->setMaximumWidth(1180);

    auto *holder = new QWidget;
    auto *holding = new QHBoxLayout(holder);
    holding->setContentsMargins(0, 0, 0, 0);
    // At most 1180 wide, from the leading edge.
    holding->addWidget(content, 1);
    // The content takes the width first, up to its maximum; what remains in a wider window goes to
    // this stretch.
    holding->addStretch(0);
    scroll->setObjectName(QStringLiteral("connectionsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RasterBands::drawInBands(*scroll->verticalScrollBar());
    // The holder has its layout by now, which QScrollArea requires: with a layout added after this
    // call the widget would stay invisible. The scroll area takes ownership of it.
    scroll->setWidget(holder);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    refresh();
}

QWidget *ConnectionsView::header()
{
    auto *block = new QWidget;
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    auto *icon = new QLabel;
    icon->setPixmap(OwnIcon::icon().pixmap(64, 64));
    icon->setFixedSize(64, 64);
    row->addWidget(icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    QLabel *headline = CardText::label(32, QFont::Bold);
    QFont font = headline->font();
    // A negative absolute spacing draws the letters of the large headline 0.6 pixels closer
    // together. The label's font is copied, changed and set again, since font() gives read-only
    // access.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    headline->setFont(font);
    headline->setText(ConnectionsPage::headline());
    column->addWidget(headline);
    QLabel *intro = CardText::label(14);
    intro->setWordWrap(true);
    intro->setText(ConnectionsPage::intro());
    CardText::setTone(intro, ConnectionsPage::Tone::secondary);
    column->addWidget(intro);
    row->addLayout(column, 1);
    return block;
}

// Creates the grid empty; refreshTiles() fills it with the launch tiles and the Add tile.
QWidget *ConnectionsView::closedBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SectionLabel(ConnectionsPage::closedTitle()));
    QLabel *hint = CardText::label(11.5);
    hint->setText(ConnectionsPage::closedHint());
    CardText::setTone(hint, ConnectionsPage::Tone::tertiary);
    heading->addWidget(hint, 1);
    column->addLayout(heading);
    // Minimum and maximum width are equal, so tiles keep 76 pixels where connector cards may vary
    // between 220 and 300.
    tileGrid = new AdaptiveGrid(76, 76, 6, 12);
    column->addLayout(tileGrid);
    return block;
}

QWidget *ConnectionsView::asksBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    asksTitle = new SectionLabel(page.asksTitle());
    column->addWidget(asksTitle);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Matches the three cards that asks() returns. refresh() stops at the shorter list, so a
    // fourth ask would not appear until this number grows too.
    for (int at = 0; at < 3; ++at) {
        auto *card = new AskCard;
        asks << card;
        // Top alignment lets each card keep its own height instead of stretching to the tallest.
        row->addWidget(card, 1, Qt::AlignTop);
    }
    column->addLayout(row);
    return block;
}

QWidget *ConnectionsView::footer()
{
    auto *block = new QWidget;
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    count = CardText::label(13, QFont::DemiBold);
    row->addWidget(count);
    QLabel *text = CardText::label(13);
    text->setText(ConnectionsPage::footerText());
    CardText::setTone(text, ConnectionsPage::Tone::secondary);
    row->addWidget(text);
    row->addStretch(1);
    auto *home = new QPushButton(ConnectionsPage::homeTitle());
    home->setObjectName(QStringLiteral("goHome"));
    home->setIcon(Symbols::icon(QStringLiteral("arrow.right"), palette().color(QPalette::ButtonText)));
    // Reversing the direction puts the arrow after the text.
    home->setLayoutDirection(Qt::RightToLeft);
    home->setDefault(true);
    connect(home, &QPushButton::clicked, this, [this] { page.goHome(); });
    row->addWidget(home);
    return block;
}

// Can be run any number of times, as it sets texts and visibility on existing widgets. The show()
// calls that take a value fill the card with it.
void ConnectionsView::refresh()
{
    const std::optional<ConnectionsPage::StepCard> diskCard = page.diskCard();
    disk->setVisible(bool(diskCard));
    if (diskCard)
        disk->show(*diskCard);
    const std::optional<ConnectionsPage::StepCard> shortcutCard = page.shortcutCard();
    shortcut->setVisible(bool(shortcutCard));
    if (shortcutCard)
        shortcut->show(*shortcutCard);

    const QList<ConnectionsPage::ShelfSection> sections = page.shelves();
    // Pairs sections and blocks by position; the second bound keeps the index inside both lists.
    for (qsizetype at = 0; at < sections.size() && at < shelves.size(); ++at) {
        const ConnectionsPage::ShelfSection &section = sections[at];
        for (ConnectorCard *card : std::as_const(shelves[at].cards)) {
            // Cards are matched by source because the section may hold fewer than the block has
            // widgets. One without a match is hidden and keeps its old content until it returns.
            const auto found = std::find_if(section.cards.cbegin(), section.cards.cend(),
                                            [&](const ConnectionsPage::ConnectorCard &shown) { return shown.source == card->source(); });
            card->setVisible(found != section.cards.cend());
            if (found != section.cards.cend())
                card->show(*found);
        }
        // Comes after the cards were shown or hidden, so the grid recalculates its layout for
        // those now visible.
        shelves[at].grid->invalidate();
        shelves[at].note->setVisible(bool(section.note));
        shelves[at].note->setText(section.note.value_or(QString()));
    }
    accounts->refresh();
    refreshTiles();
    asksTitle->setText(page.asksTitle());
    const QList<ConnectionsPage::AskCard> shownAsks = page.asks();
    for (qsizetype at = 0; at < shownAsks.size() && at < asks.size(); ++at)
        asks[at]->show(shownAsks[at]);
    count->setText(page.footerCount());
}

void ConnectionsView::refreshTiles()
{
    const QList<ConnectionsPage::LaunchTile> shown = page.tiles();
    // The tiles stay while the apps do, so a hovered tile keeps its badge.
    bool same = shown.size() == tiles.size();
    // Compares identifiers position by position, so a changed order counts as a different list,
    // and stops at the first mismatch.
    for (qsizetype at = 0; same && at < shown.size(); ++at)
        same = tiles[at]->tile().bundleID == shown[at].bundleID;
    if (!same) {
        // takeAt() hands over the layout item but deleting that does not delete its widget, so
        // both are deleted. This also removes the Add tile, which is not in the tiles list and is
        // created again below to stay last.
        while (QLayoutItem *item = tileGrid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        tiles.clear();
        for (qsizetype at = 0; at < shown.size(); ++at) {
            auto *tile = new LaunchTile(page);
            tiles << tile;
            tileGrid->addWidget(tile);
        }
        tileGrid->addWidget(new AddAppTile(page));
    }
    // Runs for kept tiles too, since an app's name, help or installed state can change while its
    // identifier stays the same. Both lists have equal length by now.
    for (qsizetype at = 0; at < shown.size(); ++at)
        tiles[at]->show(shown[at]);
}
