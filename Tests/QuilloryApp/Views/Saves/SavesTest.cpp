// The Saves page's blocks, lines, orders and limits, and its tiles, from a small index.
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/AppModel.h"
#include "Model/BrindleLink.h"
#include "Model/DemoState.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "Pasteboard.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/Main/ModelParts.h"
#include "Views/Parts/PageDump.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"
#include "Views/Saves/SavesPage.h"
#include "Views/Saves/SavesView.h"
#include "Workspace.h"

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// The page and its view made from the model's parts, as the page table makes them.
SavesPage::Parts pageParts(AppModel &model)
{
    // The callback keeps a reference to the model and asks it again at each call. Tests rely on
    // this when they change workspace.missing after the model has been made.
    return {.sources = model.sources(),
            .items = model.items(),
            .demo = model.demoState(),
            .actions = model.actions(),
            .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }};
}

SavesPage savesPage(AppModel &model)
{
    // A new page is made at each call, so a test that has changed the index, the workspace or the
    // demo state calls this again to see the result.
    return SavesPage(pageParts(model));
}

SavesView savesView(AppModel &model)
{
    return SavesView(ModelParts::rows(model), pageParts(model), model.changes(), model.demo());
}

// Describes one item to seed. The defaults let a test name just the fields it is about; without a
// source it is a Safari item.
struct Saved {
    Source source = Source::safari;
    QString key;
    QString kind;
    // Seconds after a fixed instant; none leaves the item without a modification date.
    std::optional<double> age;
    QString container;
    std::optional<QString> url;
    QString snippet;
    bool unread = false;
};

// Turns the description into an index item. The key is passed a second time as the title, which
// lets keys() tell rows apart by title.
Item saved(const Saved &saved)
{
    Item item = ItemFactory::item(saved.source, saved.key, saved.key);
    item.kind = saved.kind;
    // A larger age is a newer item: 10 gives 799000010 and 30 gives 799000030, so the second sorts
    // first where the newest leads.
    if (saved.age)
        item.modified = Date{799000000 + *saved.age};
    item.container = saved.container;
    item.url = saved.url;
    item.snippet = saved.snippet;
    item.unread = saved.unread;
    return item;
}

// Reads titles, which equal the seeded keys because saved() uses the key for both.
QStringList keys(const SavesPage::Block &block)
{
    QStringList keys;
    for (const SavesPage::Row &row : block.rows)
        keys.append(row.item.title);
    return keys;
}

// Keeps an entry for every row, with an empty string where a row has no line, so positions match
// those of keys().
QStringList lines(const SavesPage::Block &block)
{
    QStringList lines;
    for (const SavesPage::Row &row : block.rows)
        lines.append(row.line);
    return lines;
}

// The number is the block's own count, not the number of its rows. A block that shows 30 of 45
// items still reads "(45)", which is how the tests see the total and the limit separately.
QStringList titles(const QList<SavesPage::Block> &blocks)
{
    QStringList titles;
    for (const SavesPage::Block &block : blocks)
        titles.append(block.title + QStringLiteral(" (") + QString::number(block.count) + QLatin1Char(')'));
    return titles;
}

QStringList tileIDs(const QList<SavesPage::Tile> &tiles)
{
    QStringList ids;
    for (const SavesPage::Tile &tile : tiles)
        ids.append(tile.id);
    return ids;
}

// Records what the page opens and copies, so nothing reaches the real desktop. Each recorder is
// declared before the scope that installs it: members are built in this order and destroyed in
// reverse, so a recorder outlives its scope.
class SavesTest : public ModelFixture::Test {
protected:
    RecordingWorkspace workspace;
    ScopedWorkspace scopedWorkspace{workspace};
    RecordingPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard{pasteboard};
};

} // namespace

TEST_F(SavesTest, WithNothingConnectedOnlyTheTilesAndTheNoteShow)
{
    struct Case {
        QSet<QString> missing;
        QStringList tiles;
    };
    const QString stocks = QStringLiteral("com.apple.stocks"), news = QStringLiteral("com.apple.news");
    // Stocks and News drop out when missing, each on its own, while Brindle stays even when its
    // app is missing too.
    const QList<Case> cases{
        {{}, {"stocks", "news", "brindle"}},
        {{news}, {"stocks", "brindle"}},
        {{stocks, news, BrindleLink::macID()}, {"brindle"}},
    };
    seed({});
    const auto model = make();
    for (const Case &test : cases) {
        // The model stays the same for all cases; changing the workspace and making a new page is
        // enough, since what is installed is not remembered from the first case.
        workspace.missing = test.missing;
        const SavesPage page = savesPage(*model);
        EXPECT_TRUE(page.blocks().isEmpty());
        EXPECT_EQ(tileIDs(page.tiles()), test.tiles) << test.tiles.join(u' ').toStdString();
        EXPECT_EQ(page.connectNote(),
                  QStringLiteral("Connect Safari, Chrome, Firefox, Books, Podcasts, Photos or Freeform and what you keep shows up here."));
    }
    // The last case left all three apps missing; without this reset the first tile would be
    // Brindle and not Stocks.
    workspace.missing.clear();
    const QList<SavesPage::Tile> tiles = savesPage(*model).tiles();
    EXPECT_EQ(tiles.first().title, QStringLiteral("Stocks"));
    EXPECT_EQ(tiles.first().subtitle, QStringLiteral("Your watchlist stays inside Stocks."));
    EXPECT_EQ(tiles.first().bundleID, stocks);
    EXPECT_EQ(PageDump::menu(savesPage(*model).menu(tiles.first())), QJsonArray{QStringLiteral("Open Stocks")});
    savesPage(*model).open(tiles.first());
    // One single call is expected, so making the pages, listing the tiles and building the menu
    // must not open anything themselves.
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open com.apple.stocks")});
}

TEST_F(SavesTest, AConnectedSaveAppWithNothingInItSilencesTheNote)
{
    // The second argument connects Edge without giving it any item. The one item seeded is a note,
    // which the Saves page lists in no block.
    seed({saved({.source = Source::notes, .key = "n", .kind = "note", .age = 1})}, {Source::edge});
    const auto model = make();
    const SavesPage page = savesPage(*model);
    EXPECT_TRUE(page.blocks().isEmpty());
    // The note depends on which apps are connected, not on whether there is anything to show: the
    // blocks are empty here as well.
    EXPECT_FALSE(page.connectNote());
    EXPECT_EQ(tileIDs(page.tiles()).last(), QStringLiteral("brindle"));
}

TEST_F(SavesTest, TheReadingListPutsUnreadLinksFirstAndShowsThirty)
{
    // The age equals the number in the key, so r44 is the newest. Even numbers have no preview and
    // odd ones do, which gives both kinds of line below.
    QList<Item> items;
    // Forty-five links, newest last; every ninth is unread.
    for (int at = 0; at < 45; ++at)
        items.append(saved({.key = QStringLiteral("r%1").arg(at), .kind = "reading", .age = double(at),
                            .url = QStringLiteral("https://www.site%1.example/page").arg(at), .snippet = at % 2 ? QStringLiteral("Preview") : QString(),
                            .unread = at % 9 == 0}));
    seed(items);
    const auto model = make();
    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    ASSERT_EQ(titles(blocks), QStringList{QStringLiteral("Reading List (45)")});
    const SavesPage::Block &reading = blocks.first();
    EXPECT_EQ(reading.source, Source::safari);
    ASSERT_EQ(reading.rows.size(), 30);
    // Unread are the multiples of nine, newest first. The loop then adds read links from r44 down,
    // skipping those five, until there are 30; the last to fit is r17. Sorting by date alone would
    // have put r44 first and left r9 and r0 out.
    QStringList expected{"r36", "r27", "r18", "r9", "r0"};
    for (int at = 44; expected.size() < 30; --at) {
        if (at % 9 != 0)
            expected.append(QStringLiteral("r%1").arg(at));
    }
    EXPECT_EQ(keys(reading), expected);
    // A link without a preview shows its host, less the leading "www.".
    EXPECT_EQ(reading.rows[0].line, QStringLiteral("site36.example"));
    // r27 is odd and so has a preview, which wins over its host.
    EXPECT_EQ(reading.rows[1].line, QStringLiteral("Preview"));
}

TEST_F(SavesTest, TabsMakeOneBlockPerGroupAndDeviceTheNewestFirst)
{
    // The newest tab decides a group's place: Work has 30, the unnamed group 20 and Trip 10. Work
    // also holds the oldest tab, at 5, so sorting by the oldest one would put it last.
    QList<Item> items{
        saved({.key = "t1", .kind = "tab", .age = 10, .container = "Trip", .url = "https://www.maps.example/"}),
        saved({.key = "t2", .kind = "tab", .age = 30, .container = "Work", .url = "https://docs.example/a"}),
        saved({.key = "t3", .kind = "tab", .age = 20, .container = "", .url = "not a link"}),
        saved({.key = "t4", .kind = "tab", .age = 5, .container = "Work"}),
    };
    // Twenty tabs from one unnamed device, enough to go over the limit of twelve rows.
    for (int at = 0; at < 20; ++at)
        items.append(saved({.key = QStringLiteral("c%1").arg(at), .kind = "cloudtab", .age = double(at), .container = "",
                            .url = QStringLiteral("https://news.example/%1").arg(at)}));
    items.append(saved({.key = "phone", .kind = "cloudtab", .age = 100, .container = "Sam's Phone", .url = "https://www.www.example/"}));
    seed(items);
    const auto model = make();
    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    // Tab groups come before devices, even though the phone's tab, at 100, is the newest of all;
    // each of the two kinds is ordered within itself. An empty container still makes a block,
    // titled "Tabs" or "another device".
    EXPECT_EQ(titles(blocks), (QStringList{"Tab group \u00b7 Work (2)", "Tab group \u00b7 Tabs (1)", "Tab group \u00b7 Trip (1)",
                                           "Open on Sam's Phone (1)", "Open on another device (20)"}));
    EXPECT_EQ(keys(blocks[0]), (QStringList{"t2", "t4"}));
    // t4 has no link at all, and its line is empty just as for a link that does not parse.
    EXPECT_EQ(lines(blocks[0]), (QStringList{"docs.example", ""}));
    EXPECT_EQ(lines(blocks[1]), QStringList{""}) << "a link that does not parse has no host";
    EXPECT_EQ(lines(blocks[3]), QStringList{"www.example"}) << "only the leading www. goes";
    // Twelve rows are shown under a head of 20, and the newest, c19, leads them.
    EXPECT_EQ(blocks[4].rows.size(), 12);
    EXPECT_EQ(blocks[4].rows.first().item.title, QStringLiteral("c19"));
    // Blocks keep their place across updates by group and device.
    EXPECT_EQ(blocks[0].id, QStringLiteral("tab:Work"));
    // Both blocks have an empty container, so the id must also tell tab groups from devices; with
    // the container alone the two would share one id.
    EXPECT_NE(blocks[1].id, blocks[4].id);
}

TEST_F(SavesTest, BookmarksOfEachBrowserShowTheirFolderAndHost)
{
    // Firefox is seeded before Chrome and Edge is connected with no items, so the blocks' order
    // cannot come from the seeding, and a browser without bookmarks should give no block.
    seed({saved({.key = "b1", .kind = "bookmark", .age = 2, .container = "Work", .url = "https://www.example.com/path?q=1"}),
          saved({.key = "b2", .kind = "bookmark", .age = 1}),
          saved({.key = "b3", .kind = "bookmark", .age = 0, .container = "Recipes"}),
          saved({.source = Source::firefox, .key = "f", .kind = "bookmark", .age = 1, .url = "https://mozilla.example/"}),
          saved({.source = Source::chrome, .key = "c", .kind = "bookmark", .age = 1, .container = "Bar", .url = "https://WWW.Shop.example/"}),
          // Another kind of the same app is no bookmark.
          saved({.source = Source::chrome, .key = "h", .kind = "history", .age = 3})},
         {Source::edge});
    const auto model = make();
    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    // Chrome counts 1 although two of its items were seeded: the history entry is left out of the
    // number as well as the rows.
    EXPECT_EQ(titles(blocks), (QStringList{"Bookmarks (3)", "Chrome bookmarks (1)", "Firefox bookmarks (1)"}));
    // The separator appears when there is both a folder and a host. b2 has neither and gives an
    // empty line; b3 has a folder alone and shows just that.
    EXPECT_EQ(lines(blocks[0]), (QStringList{"Work \u00b7 example.com", "", "Recipes"}));
    EXPECT_EQ(lines(blocks[1]), QStringList{"Bar \u00b7 shop.example"});
    EXPECT_EQ(lines(blocks[2]), QStringList{"mozilla.example"});
    EXPECT_EQ(blocks[1].source, Source::chrome);
}

TEST_F(SavesTest, BooksPodcastsAndBoardsKeepTheirOwnOrdersAndLines)
{
    // The two boards without an age have no modification date, and they are seeded in the opposite
    // order to the one expected, so that order has to come from the index.
    QList<Item> items{
        saved({.source = Source::books, .key = "quote", .kind = "highlight", .age = 1, .container = "The Tide Atlas", .snippet = "p. 12"}),
        saved({.source = Source::books, .key = "bare", .kind = "highlight", .age = 0}),
        saved({.source = Source::freeform, .key = "old", .kind = "board", .age = 1, .snippet = "Favorite"}),
        saved({.source = Source::freeform, .key = "never", .kind = "board", .snippet = "Shared"}),
        saved({.source = Source::freeform, .key = "new", .kind = "board", .age = 9}),
        saved({.source = Source::freeform, .key = "also-never", .kind = "board"}),
    };
    // These get ages 100 to 109, newer than both playing episodes at 2 and 1, so ordering by date
    // alone would put the playing ones last.
    for (int at = 0; at < 10; ++at) {
        items.append(saved({.source = Source::podcasts, .key = QStringLiteral("played%1").arg(at), .kind = "played", .age = 100.0 + at,
                            .container = "Slow Travel Radio"}));
    }
    items.append(saved({.source = Source::podcasts, .key = "playing1", .kind = "playing", .age = 2, .container = "The Fix-It Hour"}));
    items.append(saved({.source = Source::podcasts, .key = "playing2", .kind = "playing", .age = 1}));
    // The oldest of the thirteen. With two playing and ten newer played episodes ahead of it, it
    // is the one that the limit of twelve leaves out.
    items.append(saved({.source = Source::podcasts, .key = "played10", .kind = "played", .age = 0, .container = "Old Show"}));
    seed(items);
    const auto model = make();
    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    ASSERT_EQ(titles(blocks), (QStringList{"Highlights (2)", "Podcasts (13)", "Freeform boards (4)"})) << "no Books block without books";

    EXPECT_EQ(blocks[0].kind, SavesPage::Block::Kind::highlights);
    // For a highlight the snippet comes first and the container second. With neither, the line is
    // empty and has no stray separator.
    EXPECT_EQ(lines(blocks[0]), (QStringList{"p. 12 \u00b7 The Tide Atlas", ""}));

    const SavesPage::Block &podcasts = blocks[1];
    ASSERT_EQ(podcasts.rows.size(), 12);
    EXPECT_EQ(keys(podcasts).first(3), (QStringList{"playing1", "playing2", "played9"}));
    // Episodes in progress say so after the show's name, or on its own when there is no show; a
    // played episode gives the show alone.
    EXPECT_EQ(lines(podcasts).first(3), (QStringList{"The Fix-It Hour \u00b7 In progress", "In progress", "Slow Travel Radio"}));
    EXPECT_EQ(keys(podcasts).last(), QStringLiteral("played0"));

    const SavesPage::Block &boards = blocks[2];
    EXPECT_EQ(keys(boards), (QStringList{"new", "old", "also-never", "never"})) << "undated boards last, in the index's order";
    // Just the "Favorite" snippet is shown. The board seeded with "Shared" reads "Board", the same
    // as the boards with no snippet.
    EXPECT_EQ(lines(boards), (QStringList{"Board", "Favorite", "Board", "Board"}));
}

TEST_F(SavesTest, ThirtyFavouritePhotosShowTwentyFourUnderAHeadOfThirty)
{
    QList<Item> items;
    // The ages run from 0 to 29, so the newest 24 are fav29 down to fav6.
    for (int at = 0; at < 30; ++at)
        items.append(saved({.source = Source::photos, .key = QStringLiteral("fav%1").arg(at), .kind = "favorite", .age = double(at)}));
    // Newer than every favorite but of another kind: if it were let in, it would lead the block
    // and raise the count to 31.
    items.append(saved({.source = Source::photos, .key = "plain", .kind = "recent", .age = 99}));
    seed(items);
    const auto model = make();
    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    ASSERT_EQ(titles(blocks), QStringList{QStringLiteral("Favorite photos (30)")});
    EXPECT_EQ(blocks.first().kind, SavesPage::Block::Kind::photos);
    ASSERT_EQ(blocks.first().rows.size(), 24);
    EXPECT_EQ(blocks.first().rows.first().item.title, QStringLiteral("fav29"));

    // The page shows them as a grid of tiles of 112 at least, not as rows.
    SavesView page = savesView(*model);
    // Keeps the last grid row found, and stays null if there is none. The pointer refers to a row
    // held by the page's list, so it is good just as long as the page keeps these rows.
    const ListRow *row = nullptr;
    for (const ListRow &shown : page.list().rows())
        row = shown.as<GridRow>() ? &shown : row;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->as<GridRow>()->style, GridRow::Style::photos);
    // The grid has the block's 24 shown photos, not the 30 in its head.
    EXPECT_EQ(row->as<GridRow>()->cells.size(), 24);
    EXPECT_EQ(row->as<GridRow>()->size, 112);
}

TEST_F(SavesTest, DisconnectedAppsAndPrivateItemsShowNothing)
{
    seed({saved({.key = "kept", .kind = "reading", .age = 2}), saved({.key = "secret", .kind = "reading", .age = 1}),
          saved({.source = Source::books, .key = "b", .kind = "book", .age = 1, .container = "Ivo Brandt"})});
    // This temporary Index is gone at the end of the statement, before make(), so the model starts
    // with Books already disconnected while the book itself stays in the index.
    Index(indexPath(), std::nullopt).setEnabled(Source::books, false);
    const auto model = make();
    model->index().setPrivate(QStringLiteral("safari:secret"), true);
    // The mark was written straight to the index after the model was made, so the gate has to load
    // it before the page can hide the item.
    model->privacy().reloadPrivate();
    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    ASSERT_EQ(titles(blocks), QStringList{QStringLiteral("Reading List (1)")});
    EXPECT_EQ(keys(blocks.first()), QStringList{QStringLiteral("kept")});

    model->index().setEnabled(Source::books, true);
    // The connection is changed in two places: the index, and the set of enabled sources that the
    // model holds. The existing sources are kept and Books is added to them.
    ModelSeam::setEnabled(*model, model->sources().enabled() + QSet<Source>{Source::books});
    EXPECT_EQ(titles(savesPage(*model).blocks()), (QStringList{"Reading List (1)", "Books (1)"}));
    // The book shows again without being seeded a second time, so disconnecting hid it but did not
    // remove it. Its line is its container.
    EXPECT_EQ(lines(savesPage(*model).blocks().last()), QStringList{QStringLiteral("Ivo Brandt")});
}

TEST_F(SavesTest, TheHostIsTheLinksOwnLessALeadingWww)
{
    const QList<QPair<std::optional<QString>, QString>> cases{
        {std::nullopt, ""},
        {"", ""},
        {"example.com/no-scheme", ""},
        {"https://", ""},
        {"http://exa mple.com/", ""},
        {"mailto:sam@example.com", ""},
        {"https://www.example.com/", "example.com"},
        {"https://wwwexample.com/", "wwwexample.com"},
        {"https://sub.www.example.com/", "sub.www.example.com"},
        {"https://www./", ""},
        {"https://user@www.example.com:8080/x", "example.com"},
        {"https://b\u00fccher.example/", "xn--bcher-kva.example"},
    };
    // Each case is put on a bare item, as host() needs no index and no model.
    for (const auto &[url, host] : cases) {
        Item item = ItemFactory::item(Source::safari, QStringLiteral("x"));
        item.url = url;
        EXPECT_EQ(SavesPage::host(item), host) << url.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST_F(SavesTest, BrindleOpensTheAppWhenInstalledAndItsPageOtherwise)
{
    seed({});
    const auto model = make();
    const QString site = BrindleLink::site();
    // Brindle can be absent in two ways: missing is what the workspace reports, demoAbsent is what
    // the demo state says. Either one alone is enough to switch the tile to the web page.
    struct Case {
        bool missing;
        bool demoAbsent;
        QString subtitle;
        QString help;
        QString opened;
    };
    const QList<Case> cases{
        {false, false, "Your music library lives in Brindle.", "Open Brindle", "open com.pemvar.brindle"},
        {true, false, "Your music library, organized. Opens brindle.pemvar.com.", "Open brindle.pemvar.com", "url " + site},
        {false, true, "Your music library, organized. Opens brindle.pemvar.com.", "Open brindle.pemvar.com", "url " + site},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.help.toStdString());
        workspace.missing = test.missing ? QSet<QString>{BrindleLink::macID()} : QSet<QString>{};
        // The recorders belong to the fixture and would otherwise carry calls and copied texts
        // from one case into the next.
        workspace.calls.clear();
        pasteboard.texts.clear();
        model->demoState().setDemoNoBrindle(test.demoAbsent);
        // Made after the workspace and the demo state are set, because the tile's subtitle, help
        // and installed flag are worked out for the state at hand.
        const SavesPage page = savesPage(*model);
        const SavesPage::Tile tile = page.tiles().last();
        ASSERT_TRUE(tile.brindle);
        EXPECT_EQ(tile.title, QStringLiteral("Brindle"));
        EXPECT_EQ(tile.subtitle, test.subtitle);
        EXPECT_EQ(tile.help, test.help);
        EXPECT_EQ(tile.installed, !test.missing && !test.demoAbsent);
        const QList<MenuEntry> menu = page.menu(tile);
        EXPECT_EQ(PageDump::menu(menu), (QJsonArray{test.help, QStringLiteral("Copy Link")}));
        // The menu's first entry and a click on the tile have to do the same thing, so the same
        // call is expected twice.
        menu[0].action();
        page.open(tile);
        EXPECT_EQ(workspace.calls, (QStringList{test.opened, test.opened}));
        // Copy Link gives the web page's link in every case, even when the app is installed and
        // opening would go to the app.
        menu[1].action();
        EXPECT_EQ(pasteboard.texts, QStringList{site});
    }

    // The tile asks again when clicked: Brindle gone since the page was drawn opens the page.
    model->demoState().setDemoNoBrindle(false);
    const SavesPage page = savesPage(*model);
    const SavesPage::Tile tile = page.tiles().last();
    ASSERT_TRUE(tile.installed);
    // Taken away after the tile was made, so the tile in hand still says installed while the
    // workspace no longer agrees. The open below has to follow the workspace.
    workspace.missing = {BrindleLink::macID()};
    workspace.calls.clear();
    page.open(tile);
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("url ") + site});
}

} // namespace QUILLORY_UNITY_ID
