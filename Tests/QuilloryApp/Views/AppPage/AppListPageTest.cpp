// The page of one app: its head, clean-up offer and bodies, from a small index.
#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/AppModel.h"
#include "Model/WriteBacks.h"
#include "Views/AppPage/AppListPage.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/Quiet.h"
#include "Views/Rows/RowListModel.h"
#include "Views/Rows/RowParts.h"
#include "Workspace.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// The page and its view made from the model's parts, as the page table makes them.
AppListPage::Parts pageParts(AppModel &model)
{
    // Designated initialisers have to follow the order in which Parts declares its members, so a
    // reordering there has to be repeated here.
    return {.sources = model.sources(), .items = model.items(), .days = model.days(), .actions = model.actions(), .plans = model.planRunner()};
}

// Makes the page's data side with no widget, so texts, groups and offers can be checked without a
// window. Each call builds a new page, which suits tests that change the model between checks.
AppListPage listPage(AppModel &model, Source source)
{
    return AppListPage(pageParts(model), source);
}

// The view is built straight into the caller's variable. A QWidget can be neither copied nor
// moved, so the return has to stay a single unnamed expression.
AppListView listView(AppModel &model, Source source)
{
    return AppListView(ModelParts::rows(model), pageParts(model), model.changes(), model.demo(), source);
}

// An empty folder leaves the note without a container, and the page then groups it under the app's
// own name. The modified date decides both the order of the notes and which group comes first.
Item note(const QString &key, const QString &title, const QString &folder, Date modified)
{
    Item item = ItemFactory::item(Source::notes, key, title);
    item.container = folder;
    item.modified = modified;
    return item;
}

// Starts from the seeded state in New York time. Each test fills the index with seed() and only
// then calls make() for its model.
class AppListPageTest : public PageFixture::Test {
protected:
    AppListPageTest() : Test(PageFixture::newYork, PageFixture::Start::seeded) {}

    RecordingWorkspace workspace;
    // Declared after the recorder it is built from, so it is destroyed first and never outlives
    // what it refers to.
    ScopedWorkspace scopedWorkspace{workspace};
};

// Reads the items back in cell order, so comparing the result with a page body checks the order as
// well as the contents. Every cell has to hold an item, since it is dereferenced unchecked.
QList<Item> itemsOf(const GridRow &grid)
{
    QList<Item> items;
    for (const GridCell &cell : grid.cells)
        items.append(*cell.item());
    return items;
}

} // namespace

TEST_F(AppListPageTest, TheSubtitleGroupsDigitsAndCountsInTheAppsOwnNoun)
{
    QList<Item> notes;
    // A count needs at least four digits before a separator shows: 1234 becomes "1,234".
    for (int at = 0; at < 1234; ++at)
        notes.append(note(QStringLiteral("n%1").arg(at), QStringLiteral("Note %1").arg(at), QString(), Date{799000000.0 + at}));
    // The second argument connects an app that has no items, here Safari, so its page has a count
    // of zero to show.
    seed(notes + QList<Item>{ItemFactory::item(Source::stickies, QStringLiteral("s"), QStringLiteral("One"))}, {Source::safari});
    const auto model = make();
    EXPECT_EQ(listPage(*model, Source::notes).subtitle(), QStringLiteral("1,234 notes"));
    // One item takes the singular, "1 sticky", while zero below takes the plural, "0 saves".
    EXPECT_EQ(listPage(*model, Source::stickies).subtitle(), QStringLiteral("1 sticky"));
    EXPECT_EQ(listPage(*model, Source::safari).subtitle(), QStringLiteral("0 saves"));
    // Calendar and Reminders are given neither items nor a connection here. Their subtitles still
    // start from 0 and add the span of time the page covers.
    EXPECT_EQ(listPage(*model, Source::calendar).subtitle(), QStringLiteral("0 events, last 30 days to the next 4 months"));
    EXPECT_EQ(listPage(*model, Source::reminders).subtitle(), QStringLiteral("0 reminders, open ones plus the last 2 weeks done"));
}

TEST_F(AppListPageTest, AGroupOfTwoHundredFiftyHeadsAllOfThemAndShowsTwoHundredRows)
{
    QList<Item> notes;
    // The dates rise with the number, so w249 is the newest in Work and w0 the oldest.
    for (int at = 0; at < 250; ++at)
        notes.append(note(QStringLiteral("w%1").arg(at), QStringLiteral("W"), QStringLiteral("Work"), Date{799000000.0 + at}));
    // This date is later than the last one in Work, 799000249, so a group of one note comes before
    // a group of 250.
    notes.append(note(QStringLiteral("h"), QStringLiteral("H"), QString(), Date{799500000}));
    seed(notes);
    const auto model = make();
    const AppListPage::Sections<AppListPage::Group> groups = listPage(*model, Source::notes).groupedBody();
    ASSERT_EQ(groups.heads.size(), 2);
    EXPECT_EQ(groups.heads[0].name, QStringLiteral("Notes")) << "the newest item's group first; no folder reads as the app";
    EXPECT_EQ(groups.heads[1].name, QStringLiteral("Work"));
    // The heading counts the whole group, 250, although only 200 of its rows are handed out below.
    EXPECT_EQ(groups.heads[1].count, 250);
    // The lists run parallel to the heads: rows[1] belongs to heads[1], which is Work.
    const QList<QList<Item>> rows = groups.whole();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].size(), 200);
    EXPECT_EQ(rows[1].first().id, QStringLiteral("notes:w249")) << "newest first";

    AppListView page = listView(*model, Source::notes);
    page.resize(800, 20000);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // A list this tall reads on until every row is in.
    ASSERT_TRUE(until([&] { return !page.list().rowModel().hasMore(); }));
    // Each heading of the list with the item rows under it.
    QList<QPair<QString, int>> shown;
    // Item rows count towards the latest heading above them. One that came before any heading
    // would have nothing to count towards, so the guard skips it rather than calling last() on an
    // empty list.
    for (const ListRow &row : page.list().rows()) {
        if (const HeadingRow *heading = row.as<HeadingRow>())
            shown.append({heading->label, 0});
        else if (row.as<ItemRow>() && !shown.isEmpty())
            ++shown.last().second;
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].first, QStringLiteral("Work"));
    // The drawn list keeps to the same 200 rows as the page data, even when it has read to its
    // end.
    EXPECT_EQ(shown[1].second, 200);
    EXPECT_EQ(page.title(), QStringLiteral("Notes"));
    // The subtitle counts all notes, 250 in Work and 1 without a folder, not the 201 that have a
    // row.
    EXPECT_EQ(page.subtitle(), QStringLiteral("251 notes"));
}

TEST_F(AppListPageTest, AnAppThatIsNotInstalledOffersNoWayToOpenIt)
{
    seed({ItemFactory::item(Source::word, QStringLiteral("d"), QStringLiteral("Draft"))});
    // The recording workspace treats a bundle in this set as not installed, and this is what turns
    // installed() false for Word.
    workspace.missing.insert(bundleID(Source::word));
    const auto model = make();
    const AppListPage list = listPage(*model, Source::word);
    EXPECT_FALSE(list.installed());
    EXPECT_EQ(list.headLine(), QStringLiteral("Word isn't on this Mac. Each file opens in the app set for it."));
    EXPECT_EQ(list.iconHelp(), QString());
    EXPECT_FALSE(list.openTitle());

    AppListView page = listView(*model, Source::word);
    // The open button is not made at all, while the icon stays on the page but is disabled and the
    // toolbar actions exist but are hidden. A change to one of the three does not cover the
    // others.
    EXPECT_EQ(page.findChild<QPushButton *>(QStringLiteral("openButton")), nullptr);
    EXPECT_FALSE(page.findChild<QToolButton *>(QStringLiteral("appIcon"))->isEnabled());
    for (const QAction *action : page.toolbarActions())
        EXPECT_FALSE(action->isVisible()) << action->text().toStdString();

    // The counterpart on the same model: Notes is not in the missing set, so its page has the
    // title, the help and a button that works.
    const AppListPage installed = listPage(*model, Source::notes);
    EXPECT_EQ(installed.openTitle(), QStringLiteral("Open Notes"));
    EXPECT_EQ(installed.openHelp(), QStringLiteral("Opens Notes itself"));
    AppListView notes = listView(*model, Source::notes);
    ASSERT_NE(notes.findChild<QPushButton *>(QStringLiteral("openButton")), nullptr);
    notes.findChild<QPushButton *>(QStringLiteral("openButton"))->click();
    // The whole list of calls is compared, so the click has to ask exactly once, by bundle
    // identifier, and building the Word and Notes pages must not have asked for anything.
    EXPECT_EQ(workspace.calls, QStringList{QStringLiteral("open com.apple.Notes")});
}

TEST_F(AppListPageTest, TheCleanUpButtonExplainsWhyThereIsNothingToDoAndDraftsThePlan)
{
    seed({note(QStringLiteral("a"), QStringLiteral("Shopping"), QString(), Date{799000000}),
          note(QStringLiteral("b"), QStringLiteral("Garden"), QString(), Date{799000001})},
         {Source::textedit});
    const auto model = make();
    // An offer has three states: none at all for an app without a clean-up, such as Safari;
    // present but disabled, with help that says why; and enabled.
    const std::optional<AppListPage::Cleanup> notes = listPage(*model, Source::notes).cleanup();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->label, QStringLiteral("Merge Duplicates\u2026"));
    EXPECT_FALSE(notes->enabled);
    EXPECT_EQ(notes->help(), QStringLiteral("No notes share a title"));
    const std::optional<AppListPage::Cleanup> textedit = listPage(*model, Source::textedit).cleanup();
    EXPECT_EQ(textedit->label, QStringLiteral("Copy into Notes\u2026"));
    EXPECT_EQ(textedit->help(), QStringLiteral("Nothing to copy"));
    EXPECT_FALSE(listPage(*model, Source::safari).cleanup());

    AppListView page = listView(*model, Source::notes);
    // The checks below find the clean-up action by its place, index 1, so the order of the toolbar
    // actions matters here.
    ASSERT_EQ(page.toolbarActions().size(), 2);
    EXPECT_TRUE(page.toolbarActions()[0]->isVisible());
    EXPECT_TRUE(page.toolbarActions()[1]->isVisible());
    EXPECT_FALSE(page.toolbarActions()[1]->isEnabled());

    // A shared title makes a plan; the button hands it to the Plans page.
    model->index().replace(Source::notes, {note(QStringLiteral("a"), QStringLiteral("Shopping"), QString(), Date{799000000}),
                                           note(QStringLiteral("c"), QStringLiteral("shopping"), QString(), Date{799000002})});
    // The page was built before the index changed, so it has to learn of the change: the counts
    // are refreshed, the revision is raised, and spin() lets pending events run before the action
    // is read.
    model->refreshCounts();
    model->bumpRevision();
    spin();
    // Fetched again after the update, so the test does not lean on a pointer taken before the page
    // changed.
    QAction *cleanup = page.toolbarActions()[1];
    ASSERT_TRUE(cleanup->isEnabled());
    EXPECT_EQ(cleanup->toolTip(), QStringLiteral("Lists every change first; nothing runs until you tap Run"));
    // "Shopping" and "shopping" differ only in case and so count as one title. The trigger drafts
    // a single plan, moves the window's selection to the plans and leaves that plan open.
    cleanup->trigger();
    ASSERT_EQ(model->planRunner().plans().size(), 1);
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::plans});
    EXPECT_EQ(model->planRunner().openPlan(), model->planRunner().plans().first().id);
}

// The offer is worked out from the rows and titles alone; it must agree with the plan made from
// the whole items.
TEST_F(AppListPageTest, TheCleanUpOfferIsOnExactlyWhenItsPlanChangesSomething)
{
    // Takes its item by value, so locking the twin for one case leaves the original unlocked for
    // the case after it.
    auto locked = [](Item item) {
        item.kind = Item::lockedKind;
        return item;
    };
    // All of these notes carry the same date, so only the title, the lock or the private mark can
    // decide a case.
    auto titled = [](const QString &key, const QString &title) { return note(key, title, QString(), Date{799000000}); };
    const Item shopping = titled(QStringLiteral("a"), QStringLiteral("Shopping"));
    const Item twin = titled(QStringLiteral("b"), QStringLiteral("Shopping"));
    const Item draft = ItemFactory::item(Source::textedit, QStringLiteral("t"), QStringLiteral("Draft"));
    // Titles match when case and outer spaces are set aside: "Shopping" pairs with "shopping", and
    // with a copy that has a space before it and a no-break space after it. Locked, private and
    // untitled notes make no pair.
    const struct {
        const char *what;
        Source source;
        QList<Item> items;
        bool enabled;
        // Items marked private, which the page neither shows nor changes.
        QList<Item> hidden = {};
    } cases[] = {
        {"titles that differ", Source::notes, {shopping, titled(QStringLiteral("b"), QStringLiteral("Garden"))}, false},
        {"one title in two cases", Source::notes, {shopping, titled(QStringLiteral("b"), QStringLiteral("shopping"))}, true},
        {"one title with other spaces", Source::notes, {shopping, titled(QStringLiteral("b"), QStringLiteral(" Shopping\u00A0"))}, true},
        {"the twin locked", Source::notes, {shopping, locked(twin)}, false},
        {"the twin private", Source::notes, {shopping, twin}, false, {twin}},
        {"two untitled", Source::notes, {titled(QStringLiteral("a"), QString()), titled(QStringLiteral("b"), QString())}, false},
        {"a file", Source::textedit, {draft}, true},
        {"only a locked file", Source::textedit, {locked(draft)}, false},
        {"no stickies", Source::stickies, {}, false},
    };
    seed({}, {Source::textedit});
    const auto model = make();
    for (const auto &one : cases) {
        // The model is shared by all cases, and this swaps the items of one source only. Notes
        // from earlier cases are still there while the TextEdit cases run.
        model->index().replace(one.source, one.items);
        for (const Item &item : one.hidden)
            model->privacy().setPrivate(item, true);
        const AppListPage page = listPage(*model, one.source);
        // The offer and the plan are asked for separately from the same page, so the test compares
        // two ways of reaching one answer.
        const std::optional<AppListPage::Cleanup> offer = page.cleanup();
        const std::optional<Plan> plan = page.cleanupPlan();
        // Both have to exist even when there is nothing to do. That state is a disabled offer and
        // a plan with no steps, not a missing value.
        ASSERT_TRUE(offer && plan) << one.what;
        EXPECT_EQ(offer->enabled, one.enabled) << one.what;
        EXPECT_EQ(!plan->steps.isEmpty(), one.enabled) << one.what;
        // The mark is taken back because the model lives on: the next case has a note with the key
        // "b" as well, and must not start out with a private one.
        for (const Item &item : one.hidden)
            model->privacy().setPrivate(item, false);
    }
}

TEST_F(AppListPageTest, ReminderListsComeInTheFileManagersOrderWithTheirOpenRemindersByDue)
{
    // The key doubles as the title, so the order can be read from the titles at the end.
    auto item = [](const QString &key, const QString &list, std::optional<Date> due, bool done = false) {
        Item reminder = ItemFactory::item(Source::reminders, key, key);
        reminder.container = list;
        reminder.due = due;
        reminder.done = done;
        reminder.colorHex = QStringLiteral("#FF0000");
        return reminder;
    };
    // Seeded out of order on purpose: "b" before "a" with the same due date, and the undated one
    // before the earliest.
    seed({item(QStringLiteral("b"), QStringLiteral("List 10"), Date{800000100}), item(QStringLiteral("a"), QStringLiteral("List 10"), Date{800000100}),
          item(QStringLiteral("undated"), QStringLiteral("List 10"), std::nullopt), item(QStringLiteral("early"), QStringLiteral("List 10"), Date{800000000}),
          item(QStringLiteral("x"), QStringLiteral("list 2"), Date{800000000}), item(QStringLiteral("y"), QString(), std::nullopt),
          item(QStringLiteral("gone"), QStringLiteral("Done list"), Date{800000000}, true)});
    const auto model = make();
    const AppListPage::Sections<AppListPage::Group> groups = listPage(*model, Source::reminders).remindersBody();
    QStringList names;
    for (const AppListPage::Group &group : groups.heads)
        names.append(group.name + QLatin1Char(':') + QString::number(group.count));
    // The reminder without a list goes under the app's name, ahead of the named lists. "list 2"
    // comes before "List 10" because 2 is less than 10 and case is ignored; a plain comparison of
    // characters would turn them round. "Done list" holds nothing open, so it gets no heading.
    EXPECT_EQ(names, (QStringList{"Reminders:1", "list 2:1", "List 10:4"}));
    QStringList order;
    // Index 2 is List 10, the third heading above; value() gives an empty list instead of failing
    // if it is not there.
    for (const Item &reminder : groups.whole().value(2))
        order.append(reminder.title);
    // "early" is due first, "a" and "b" tie on 800000100 and come out in name order, and the one
    // without a due date goes last.
    EXPECT_EQ(order, (QStringList{"early", "a", "b", "undated"}));
}

TEST_F(AppListPageTest, AConnectedAppWithNothingSaysSo)
{
    // Connected but empty: the second argument is what sets this apart from an app that is not
    // connected.
    seed({}, {Source::notes});
    const auto model = make();
    AppListView page = listView(*model, Source::notes);
    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Under the head, the note alone.
    QStringList body;
    for (const ListRow &row : page.list().rows()) {
        if (!row.as<SpaceRow>() && row.key() != QLatin1String("head"))
            body.append(row.key());
    }
    ASSERT_EQ(body, QStringList{QStringLiteral("quiet")});
    auto *quiet = page.findChild<Quiet *>();
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->text(), QStringLiteral("Nothing from Notes yet."));
}

TEST_F(AppListPageTest, PhotosShowInAFavouritesGridAndALatestGridOrSayThereAreNone)
{
    QList<Item> photos;
    // Every fourteenth photo is a favourite: 0, 14 and 28, so 3 of the 40.
    for (int at = 0; at < 40; ++at) {
        // Numbers are padded to two digits, p00 to p39, so the keys sort the same as text and as
        // numbers.
        Item photo = ItemFactory::item(Source::photos, QStringLiteral("p%1").arg(at, 2, 10, QLatin1Char('0')), QStringLiteral("Photo"));
        photo.kind = at % 14 == 0 ? QStringLiteral("favorite") : QStringLiteral("recent");
        photos.append(photo);
    }
    seed(photos);
    const auto model = make();
    const AppListPage::Photos body = listPage(*model, Source::photos).photosBody();
    EXPECT_EQ(body.favoritesLabel, QStringLiteral("Favorites \u00b7 3"));
    // Latest counts all 40, so a favourite appears in both grids.
    EXPECT_EQ(body.latestLabel, QStringLiteral("Latest \u00b7 40"));

    AppListView page = listView(*model, Source::photos);
    page.resize(1100, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QStringList shown;
    for (const ListRow &row : page.list().rows()) {
        if (!row.as<SpaceRow>() && row.key() != QLatin1String("head"))
            shown.append(row.key());
    }
    EXPECT_EQ(shown, (QStringList{"heading:Favorites \u00b7 3", "favorites", "heading:Latest \u00b7 40", "latest"}));
    QList<const GridRow *> grids;
    for (const ListRow &row : page.list().rows()) {
        if (const GridRow *grid = row.as<GridRow>())
            grids.append(grid);
    }
    ASSERT_EQ(grids.size(), 2);
    // Favourites come first, and each grid must hold the same items in the same order as the page
    // data.
    EXPECT_EQ(itemsOf(*grids[0]), body.favorites.all());
    EXPECT_EQ(itemsOf(*grids[1]), body.latest.all());
    // The size is the same in both grids, although one holds 3 photos and the other 40.
    for (const GridRow *grid : grids)
        EXPECT_EQ(grid->size, 132);
}

TEST_F(AppListPageTest, PhotosWithoutFavouritesShowOnlyTheLatestGridAndAnEmptyOneSaysSo)
{
    seed({}, {Source::photos});
    const auto model = make();
    // No value, rather than a label with a count of 0, is what makes the view leave out the
    // heading and the grid.
    EXPECT_EQ(listPage(*model, Source::photos).photosBody().favoritesLabel, std::nullopt);
    AppListView page = listView(*model, Source::photos);
    page.resize(1100, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // find() gives the row of a key, or -1 when the list has no such row. The key "latest" stays
    // in use with no photos.
    const int latest = page.list().rowModel().find(QStringLiteral("latest"));
    ASSERT_GE(latest, 0);
    EXPECT_EQ(page.list().rowModel().find(QStringLiteral("favorites")), -1);
    // With nothing to show, the row keyed "latest" is drawn by a quiet note in place of a grid,
    // and the cast fails if any other widget stands there.
    auto *note = qobject_cast<Quiet *>(page.list().indexWidget(page.list().rowModel().index(latest)));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("No photos yet."));
    EXPECT_TRUE(note->isVisible());
}
} // namespace QUILLORY_UNITY_ID
