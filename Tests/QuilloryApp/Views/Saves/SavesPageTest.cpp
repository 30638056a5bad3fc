// The Saves page of the demo run: what it lists, how it looks, its tiles and rows in the window,
// and the scroll the scenario checks ask for.
#include "Model/Navigation.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/BareDesktop.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AppModel.h"
#include "Model/BrindleLink.h"
#include "Model/DemoState.h"
#include "Model/WriteBacks.h"
#include "Shell/CheckRequests.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/ModelParts.h"
#include "Views/Main/RootView.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/QuoteRowPainter.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowParts.h"
#include "Views/Saves/SavesPage.h"
#include "Views/Saves/SavesPageDump.h"
#include "Views/Saves/SavesTile.h"
#include "Views/Saves/SavesView.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>

namespace QUILLORY_UNITY_ID {

namespace {

using SavesPageDemo = PageFixture::Test;

// The page and its view made from the model's parts, as the page table makes them.
SavesPage::Parts pageParts(AppModel &model)
{
    // The isInstalled callback holds the model by reference and asks it at each call, so the parts
    // must not outlive the model, and a later change in what is installed is seen.
    return {.sources = model.sources(),
            .items = model.items(),
            .demo = model.demoState(),
            .actions = model.actions(),
            .isInstalled = [&model](const QString &bundleID) { return model.isInstalled(bundleID); }};
}

SavesPage savesPage(AppModel &model)
{
    return SavesPage(pageParts(model));
}

SavesView savesView(AppModel &model)
{
    // Besides the page's parts, the view takes the model's changes and its demo flag. The page is
    // made separately by savesPage(), so a test can compare the view with the data it should show.
    return SavesView(ModelParts::rows(model), pageParts(model), model.changes(), model.demo());
}

// Each heading of the list with the item rows under it.
QList<QPair<QString, int>> sections(const LongList &list)
{
    // A heading opens a new entry at 0 and each item row after it adds one to the last entry, so a
    // heading with two items gives (label, 2). Rows of other types, such as a photo grid, add
    // nothing. The isEmpty check keeps an item row before the first heading from calling last() on
    // an empty list.
    QList<QPair<QString, int>> shown;
    for (const ListRow &row : list.rows()) {
        if (const HeadingRow *heading = row.as<HeadingRow>())
            shown.append({heading->label, 0});
        else if (row.as<ItemRow>() && !shown.isEmpty())
            ++shown.last().second;
    }
    return shown;
}

} // namespace

TEST_F(SavesPageDemo, ListsTheDemoSavesAndDrawsThemInLightAndDark)
{
    // The page's data is compared before any view exists, so a difference here lies in the blocks
    // or tiles and not in the drawing.
    expectMatchesReference(dump(savesPage(*model)), QStringLiteral("saves-page.json"));

    SavesView page = savesView(*model);
    page.resize(900, 1400);
    // Two pictures are expected from one call, the light one and the dark one.
    EXPECT_EQ(Screenshot::shoot(page, QStringLiteral("saves-page")).size(), 2);
    expectMatchesReference(AccessibleTree::dump(page), QStringLiteral("saves-page.a11y.json"));
}

TEST_F(SavesPageDemo, ShowsEachBlockAsAHeadingOverItsRowsThenTheTiles)
{
    SavesView page = savesView(*model);
    page.resize(900, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.title(), QStringLiteral("Saves"));
    EXPECT_EQ(page.subtitle(), QStringLiteral("Read later, tabs, highlights"));

    const QList<SavesPage::Block> blocks = savesPage(*model).blocks();
    QList<QPair<QString, int>> expected;
    // Photos are expected as 0 because the view puts them all in one grid row, which sections()
    // does not count. The other blocks have one item row for each row of the block.
    for (const SavesPage::Block &block : blocks)
        expected.append({block.title, block.kind == SavesPage::Block::Kind::photos ? 0 : int(block.rows.size())});
    // Without this, two empty lists would compare equal and the check below would pass with
    // nothing shown.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(sections(page.list()), expected);
    for (const ListRow &row : page.list().rows()) {
        if (const ItemRow *item = row.as<ItemRow>()) {
            // Comparing the two conditions checks both directions: a highlight must have the quote
            // look, and an item of another kind must not.
            EXPECT_EQ(item->look == ItemRow::Look::quote, item->item.kind == QLatin1String("highlight")) << item->item.id.toStdString();
        }
    }
    // The tiles come last, in the demo machine's order, with Brindle's help.
    const QList<ListRow> &rows = page.list().rows();
    // The last row is the margin, so the tiles are at size() - 2.
    ASSERT_EQ(rows[rows.size() - 2].key(), SavesPage::ownApps) << "only the page's margin after them";
    // The ids are compared in the order findChildren returns the tiles, so this also checks the
    // order in which the view holds them.
    const QList<SavesTile *> tiles = page.findChildren<SavesTile *>();
    QStringList ids;
    for (const SavesTile *tile : tiles)
        ids.append(tile->tile().id);
    EXPECT_EQ(ids, (QStringList{"stocks", "news", "brindle"}));
    EXPECT_EQ(tiles.last()->toolTip(), QStringLiteral("Open Brindle"));

    // A click on a row opens its item; on a tile, its app; the demo records both.
    const int first = page.list().rowModel().find(blocks.first().rows.first().item.id);
    // find() gives the row's position in the list, headings included; a negative result would mean
    // the item is not listed, and activating it would make no sense.
    ASSERT_GE(first, 0);
    page.list().activate(first);
    tiles.first()->click();
    tiles.last()->click();
    // The record keeps the order of opening: the item by its own id, then the two tiles as "app:"
    // followed by the bundle id.
    EXPECT_EQ(model->demoState().demoOpened,
              (QStringList{blocks.first().rows.first().item.id, QStringLiteral("app:com.apple.stocks"), QStringLiteral("app:") + BrindleLink::macID()}));

    // Told Brindle is gone, the page draws its tile again for the web page.
    model->demoState().setDemoNoBrindle(true);
    // The view redraws from the event loop, so the events have to run before the new tile can be
    // looked up.
    spin();
    // Looked up afresh by object name, because the pointers collected in tiles may belong to tiles
    // that the redraw replaced.
    const SavesTile *brindle = page.findChild<SavesTile *>(QStringLiteral("tile:brindle"));
    ASSERT_NE(brindle, nullptr);
    EXPECT_EQ(brindle->toolTip(), QStringLiteral("Open ") + BrindleLink::domain());
    EXPECT_FALSE(brindle->tile().installed);
}

TEST_F(SavesPageDemo, AFirstRunLeavesOffTheTilesOfAppsItLacks)
{
    // Declared before the model and the page, so it is in place while they are made and, as locals
    // go in reverse order, is still there when they are destroyed.
    const BareDesktop desktop;
    // A second model, apart from the fixture's own, made while the bare desktop is in force.
    const auto firstRun = make();
    spin();
    SavesView page = savesView(*firstRun);
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    spin();
    QStringList ids;
    for (const SavesTile *tile : page.findChildren<SavesTile *>())
        ids.append(tile->tile().id);
    EXPECT_EQ(ids, QStringList{QStringLiteral("brindle")}) << "Stocks and News are not on this machine";
    const SavesTile *brindle = page.findChild<SavesTile *>(QStringLiteral("tile:brindle"));
    ASSERT_NE(brindle, nullptr);
    // Unlike Stocks and News, Brindle keeps its tile when the app is absent; its help then names
    // the web page.
    EXPECT_EQ(brindle->toolTip(), QStringLiteral("Open ") + BrindleLink::domain());
}

TEST_F(SavesPageDemo, TheChecksScrollBringsTheTilesToTheBottomEdge)
{
    MainWindow window(*model, [] {});
    // As the demo run's window follows the checks' requests.
    CheckRequests::follow(model->demoState(), *window.root()->pageArea());
    window.resize(1200, 700);
    window.show();
    const Driver driver(&window);
    // The page is reached through the model's navigation, as in the running app, and the view can
    // be found in the window after the driver has seen its title.
    model->navigation().setSelection(Pane{Pane::Kind::saves});
    ASSERT_TRUE(driver.waitForPage(QStringLiteral("Saves")));
    auto *page = window.findChild<SavesView *>();
    ASSERT_NE(page, nullptr);
    // Starting at the very top is what lets a value above 0 later prove that the request scrolled
    // the list.
    ASSERT_EQ(page->list().verticalScrollBar()->value(), 0);

    model->demoState().setDemoSavesScroll(SavesPage::ownApps);
    spin();
    // The section's widget carries the same name as its row's key, so one constant serves for the
    // request and for the lookup.
    const QWidget *section = page->findChild<QWidget *>(SavesPage::ownApps);
    ASSERT_NE(section, nullptr);
    EXPECT_GT(page->list().verticalScrollBar()->value(), 0);
    // Moves the section into viewport coordinates so both bottoms are measured in the same frame.
    // QRect::bottom() is the last row inside the rectangle on both sides, e.g. 599 for a height of
    // 600, so they can be compared exactly.
    const QRect shown(section->mapTo(page->list().viewport(), QPoint(0, 0)), section->size());
    EXPECT_EQ(shown.bottom(), page->list().viewport()->rect().bottom());
    Screenshot::save(window.grab().toImage(), QStringLiteral("saves-own-apps"));

    // None asks nothing; a name no part has leaves the page where it is.
    const int scrolled = page->list().verticalScrollBar()->value();
    model->demoState().setDemoSavesScroll(std::nullopt);
    model->demoState().setDemoSavesScroll(QStringLiteral("nowhere"));
    // Both requests are handled by now. The saved position was above 0, so a jump back to the top
    // would show up as well as a jump further down.
    spin();
    EXPECT_EQ(page->list().verticalScrollBar()->value(), scrolled);
}

TEST_F(SavesPageDemo, AHighlightWrapsToFourLinesAtMost)
{
    Item highlight = ItemFactory::item(Source::books, QStringLiteral("h"), QStringLiteral("Short."));
    highlight.kind = QStringLiteral("highlight");
    // Built before the title is replaced below; the "Short." check relies on this row keeping the
    // item as it was here.
    const ListRow short_{ItemRow{.item = highlight, .line = QStringLiteral("p. 4"), .look = ItemRow::Look::quote}};
    // The sentence is 85 characters long with its trailing space, so eight of them make 680, far
    // more than four lines hold at a width of 500.
    highlight.title = QStringLiteral("The tide comes in twice a day and every time it takes a little of the shore with it. ").repeated(8);
    const ListRow long_{ItemRow{.item = highlight, .line = QStringLiteral("p. 4"), .look = ItemRow::Look::quote}};
    const QuoteRowPainter painter;
    const QStringList lines = QuoteRowPainter::quoteLinesAt(long_, 500);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("\u201cThe tide")));
    // A cut quote ends in the ellipsis in place of the closing quotation mark; the short one,
    // which fits, gets both marks.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\u2026")));
    EXPECT_EQ(QuoteRowPainter::quoteLinesAt(short_, 500), QStringList{QStringLiteral("\u201cShort.\u201d")});
    const qreal lineSpacing = QFontMetricsF(QuoteRowPainter::quoteFont()).lineSpacing();
    // The rows differ in nothing but the title, so the line under the quote and the margins cancel
    // out: four quote lines less one leaves three line spacings. The small tolerance is for
    // floating point.
    EXPECT_NEAR(painter.height(long_, 500) - painter.height(short_, 500), 3 * lineSpacing, 0.01);
    EXPECT_EQ(painter.height(long_, 500), painter.height(long_, 300)) << "four lines at most, however narrow";
    EXPECT_TRUE(QuoteRowPainter::quoteFont().italic());
}

} // namespace QUILLORY_UNITY_ID
