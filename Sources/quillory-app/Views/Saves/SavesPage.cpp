/*
 * Builds the Saves page afresh from the item queries and the set of enabled sources. blocks()
 * fetches each list through query() or pages(), shapes it with the local block() helpers and a
 * line function per kind, and drops those that count nothing. Long lists go through ItemPages,
 * which gives the full count while reading just the rows shown. tiles() and connectNote() fill the
 * rest of the page, and menu() leads back to open(). The object holds references in its parts, so
 * what they refer to must outlive it and its copies.
 */
#include "Views/Saves/SavesPage.h"

#include "Model/BrindleLink.h"
#include "Model/DemoState.h"
#include "Model/ItemActions.h"
#include "Model/ItemQueries.h"
#include "Model/OpenOnlyApp.h"
#include "Model/SourceStatus.h"
#include "Pasteboard.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// The parts that are not empty, joined by " · ".
QString joined(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(QStringLiteral(" \u00b7 "));
}

// An empty `line` function is allowed and leaves the row's line empty. The limit is cut to the
// list's size because QList::first must not be asked for more items than there are.
QList<SavesPage::Row> rows(const QList<Item> &items, int limit, const std::function<QString(const Item &)> &line)
{
    QList<SavesPage::Row> shown;
    for (const Item &item : items.first(std::min<qsizetype>(limit, items.size())))
        shown.append(SavesPage::Row{item, line ? line(item) : QString()});
    return shown;
}

// For a list already read in full: `count` takes all items and `rows` the first few, so 45 tabs
// with a limit of 20 give a count of 45 and 20 rows.
SavesPage::Block block(SavesPage::Block::Kind kind, QString id, QString title, Source source, const QList<Item> &items, int limit,
                   const std::function<QString(const Item &)> &line)
{
    return SavesPage::Block{kind, std::move(id), std::move(title), source, items.size(), rows(items, limit, line)};
}

// A block of a list read only as far as it shows, counted whole.
SavesPage::Block block(SavesPage::Block::Kind kind, QString id, QString title, Source source, const ItemPages &items, int limit,
                   const std::function<QString(const Item &)> &line)
{
    // Returns before `read` is called, so an empty list, such as pages() gives for a source that
    // is off, costs no read.
    if (items.count == 0)
        return SavesPage::Block{kind, std::move(id), std::move(title), source, 0, {}};
    return SavesPage::Block{kind, std::move(id), std::move(title), source, items.count, rows(items.read(Stretch{0, limit}), limit, line)};
}

// The items of one list followed by those of the other.
ItemPages followed(ItemPages first, ItemPages second)
{
    // Taken before the lists are moved into the reader below, which keeps its own copies and so
    // can be called after this function returns.
    const qsizetype count = first.count + second.count;
    return ItemPages{count, [first = std::move(first), second = std::move(second)](Stretch stretch) {
                         // Offsets run across both lists. With 5 items in the first, a stretch of
                         // offset 3 and limit 4 takes 2 from it and then asks the second for
                         // offset 0 and limit 2. An offset of 7 skips the first list and starts at
                         // 2 in the second. A negative limit means no limit and is passed on as
                         // -1.
                         QList<Item> items = stretch.offset < first.count ? first.read(stretch) : QList<Item>();
                         if (stretch.limit >= 0 && items.size() >= stretch.limit)
                             return items;
                         const qint64 past = std::max<qint64>(stretch.offset - first.count, 0);
                         return items + second.read(Stretch{past, stretch.limit < 0 ? -1 : stretch.limit - items.size()});
                     }};
}

QString readingLine(const Item &item)
{
    return item.snippet.isEmpty() ? SavesPage::host(item) : item.snippet;
}

} // namespace

const QString SavesPage::ownApps = QStringLiteral("own-apps");

SavesPage::SavesPage(Parts parts) : parts(std::move(parts)) {}

QString SavesPage::title()
{
    return QStringLiteral("Saves");
}

QString SavesPage::subtitle()
{
    return QStringLiteral("Read later, tabs, highlights");
}

// Reads the whole list, which the tab groups need in order to split it; lists shown as a single
// block use pages() instead.
QList<Item> SavesPage::query(Source source, const QString &kind) const
{
    if (!parts.sources.enabled().contains(source))
        return {};
    return parts.items.itemsOfKind(source, kind);
}

ItemPages SavesPage::pages(Source source, const QString &kind, Listing::Order order) const
{
    if (!parts.sources.enabled().contains(source))
        return {};
    return parts.items.pages(Listing{.source = source, .kind = kind, .order = order});
}

QList<SavesPage::Block> SavesPage::blocks() const
{
    using Kind = Block::Kind;
    QList<Block> blocks;
    // Every block goes through here, which is what leaves out the lists that are empty or whose
    // source is off.
    const auto add = [&blocks](Block shown) {
        if (shown.count > 0)
            blocks.append(std::move(shown));
    };

    // The unread links first, each part newest first.
    add(block(Kind::rows, QStringLiteral("reading"), QStringLiteral("Reading List"), Source::safari,
              pages(Source::safari, QStringLiteral("reading"), Listing::Order::unreadFirst), readingRows, readingLine));

    // One block per tab group, and per other device, the one holding the newest tab first.
    const auto groups = [&](const QString &kind, const QString &prefix, const QString &unnamed, int limit) {
        // All tabs are read, not just the rows shown, since each group's count and membership
        // depend on the full list.
        const QList<Item> tabs = query(Source::safari, kind);
        QHash<QString, QList<Item>> members;
        for (const Item &tab : tabs)
            members[tab.container].append(tab);
        // QHash has no useful order, so the names come from order(). Tabs from containers B, A, B
        // give the blocks "tab:B" with two items and then "tab:A" with one. A nameless container
        // keeps the bare id "tab:" and gets the fallback title.
        for (const QString &name : order(tabs))
            add(block(Kind::rows, kind + QLatin1Char(':') + name, prefix + (name.isEmpty() ? unnamed : name), Source::safari, members.value(name),
                      limit, host));
    };
    groups(QStringLiteral("tab"), QStringLiteral("Tab group \u00b7 "), QStringLiteral("Tabs"), tabRows);
    groups(QStringLiteral("cloudtab"), QStringLiteral("Open on "), QStringLiteral("another device"), deviceRows);

    const QString bookmark = QStringLiteral("bookmark");
    add(block(Kind::rows, QStringLiteral("bookmarks:safari"), QStringLiteral("Bookmarks"), Source::safari, pages(Source::safari, bookmark),
              bookmarkRows, bookmarkLine));
    for (Source browser : {Source::chrome, Source::edge, Source::firefox})
        add(block(Kind::rows, QStringLiteral("bookmarks:") + rawValue(browser), appName(browser) + QStringLiteral(" bookmarks"), browser,
                  pages(browser, bookmark), bookmarkRows, bookmarkLine));

    add(block(Kind::highlights, QStringLiteral("highlights"), QStringLiteral("Highlights"), Source::books,
              pages(Source::books, QStringLiteral("highlight")), highlightRows, highlightLine));
    add(block(Kind::rows, QStringLiteral("books"), QStringLiteral("Books"), Source::books, pages(Source::books, QStringLiteral("book")), bookRows,
              [](const Item &item) { return item.container; }));
    // Episodes in progress come before those played, and both share one count and one limit of
    // rows.
    add(block(Kind::rows, QStringLiteral("podcasts"), QStringLiteral("Podcasts"), Source::podcasts,
              followed(pages(Source::podcasts, QStringLiteral("playing")), pages(Source::podcasts, QStringLiteral("played"))), podcastRows,
              podcastLine));

    // The most recently changed board first; boards never changed last, in the index's order.
    add(block(Kind::rows, QStringLiteral("boards"), QStringLiteral("Freeform boards"), Source::freeform,
              pages(Source::freeform, QStringLiteral("board"), Listing::Order::changed), boardRows, boardLine));
    // Photos are shown as tiles, so no line function is given and each row's line stays empty.
    add(block(Kind::photos, QStringLiteral("photos"), QStringLiteral("Favorite photos"), Source::photos,
              pages(Source::photos, QStringLiteral("favorite")), photoTiles, nullptr));
    return blocks;
}

QString SavesPage::ownAppsLabel() const
{
    return QStringLiteral("In their own apps");
}

bool SavesPage::brindleInstalled() const
{
    // The demo flag is tested first and settles the answer by itself; the machine is asked only
    // when the flag is off.
    return !parts.demo.demoNoBrindle() && parts.isInstalled(BrindleLink::macID());
}

QList<SavesPage::Tile> SavesPage::tiles() const
{
    QList<Tile> tiles;
    for (const OpenOnlyApp &app : OpenOnlyApp::all()) {
        // Of the open-only apps just these two get tiles, in the order all() lists them. Having
        // passed the check, they are marked installed, and their help stays empty.
        if ((app.id == QLatin1String("stocks") || app.id == QLatin1String("news")) && parts.isInstalled(app.bundleID))
            tiles.append(Tile{app.id, app.name, app.why, app.bundleID, false, true, QString()});
    }
    // Asked once for the whole tile, so that its line, flag and help text agree with each other.
    const bool installed = brindleInstalled();
    tiles.append(Tile{QStringLiteral("brindle"), BrindleLink::name(), BrindleLink::line(installed), BrindleLink::macID(), true, installed,
                      QStringLiteral("Open ") + (installed ? BrindleLink::name() : BrindleLink::domain())});
    return tiles;
}

std::optional<QString> SavesPage::connectNote() const
{
    const QSet<Source> &enabled = parts.sources.enabled();
    const QList<Source> &saves = SourceInfo::saves();
    // One enabled source is enough to hide the note, even if it has no items and the page shows no
    // blocks.
    if (std::any_of(saves.cbegin(), saves.cend(), [&](Source source) { return enabled.contains(source); }))
        return std::nullopt;
    return QStringLiteral("Connect Safari, Chrome, Firefox, Books, Podcasts, Photos or Freeform and what you keep shows up here.");
}

void SavesPage::open(const Tile &tile) const
{
    if (!tile.brindle) {
        parts.actions.open(tile.bundleID);
        return;
    }
    // The tile's own `installed` flag may be out of date by the time it is clicked, so it is not
    // used here.
    const QString target = BrindleLink::macTarget(brindleInstalled());
    // The target is either a web address, which needs openURL, or something that is opened the way
    // a bundle identifier is.
    if (target.startsWith(QLatin1String("https:")))
        parts.actions.openURL(target);
    else
        parts.actions.open(target);
}

QList<MenuEntry> SavesPage::menu(const Tile &tile) const
{
    // The entries can be triggered after this call, so they capture copies of the page and the
    // tile instead of `this`.
    const SavesPage page = *this;
    // The label is fixed when the menu is built, whereas open() checks the installation again when
    // the entry is chosen.
    const QString open = tile.brindle ? tile.help : QStringLiteral("Open ") + tile.title;
    QList<MenuEntry> entries{MenuEntry::item(open, [page, tile] { page.open(tile); })};
    if (tile.brindle)
        entries.append(MenuEntry::item(QStringLiteral("Copy Link"), [] { Pasteboard::current().setText(BrindleLink::site()); }));
    return entries;
}

QString SavesPage::host(const Item &item)
{
    if (!item.url)
        return {};
    // StrictMode makes a malformed link invalid instead of having QUrl repair it, so such an item
    // shows no host.
    const QUrl url(*item.url, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    QString host = url.host(QUrl::FullyEncoded);
    // Removes exactly the four characters tested for, and just once.
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QStringList SavesPage::order(const QList<Item> &items)
{
    QStringList names;
    // The set answers whether a name was seen, while the list keeps the order. Given tabs sorted
    // newest first, this puts the container of the newest tab first.
    QSet<QString> seen;
    for (const Item &item : items) {
        if (!seen.contains(item.container)) {
            seen.insert(item.container);
            names.append(item.container);
        }
    }
    return names;
}

QString SavesPage::bookmarkLine(const Item &item)
{
    // Either part may be empty; joined() then leaves the other without a stray separator.
    return joined({item.container, host(item)});
}

QString SavesPage::podcastLine(const Item &item)
{
    // A kind other than "playing" adds an empty part, which joined() drops, leaving the show
    // alone.
    return joined({item.container, item.kind == QLatin1String("playing") ? QStringLiteral("In progress") : QString()});
}

QString SavesPage::boardLine(const Item &item)
{
    // Needs an exact match; an empty snippet or any other text reads "Board".
    return item.snippet == QLatin1String("Favorite") ? QStringLiteral("Favorite") : QStringLiteral("Board");
}

QString SavesPage::highlightLine(const Item &item)
{
    return joined({item.snippet, item.container});
}
