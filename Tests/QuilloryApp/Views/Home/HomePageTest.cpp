// The Home page: its greeting and date line, its cut for the measured width, the view-model's
// dump on the demo data, and the page's widgets: what a tick of the clock redraws, and the
// page in a narrow window.
#include "Model/AlertList.h"
#include "Model/HomeLayout.h"
#include "QuilloryApp/Support/AccessibleTree.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/BrindleLink.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DemoState.h"
#include "Model/DisplayTime.h"
#include "Model/HomeCardInfo.h"
#include "Model/Navigation.h"
#include "Model/PageRefresh.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/AddLine/HomeBar.h"
#include "Views/Home/ChipRow.h"
#include "Views/Home/CustomizeBar.h"
#include "Views/Home/HomePage.h"
#include "Views/Home/HomePageDump.h"
#include "Views/Home/HomeSlot.h"
#include "Views/Home/HomeView.h"
#include "Views/Home/Masonry.h"
#include "Views/Home/NothingOn.h"
#include "Views/Home/StatCell.h"
#include "Views/Home/StatStrip.h"
#include "Views/Home/StatStripView.h"
#include "Views/Main/MainWindow.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Chip.h"
#include "Views/Parts/ElidedLabel.h"
#include "Views/Parts/HomeCard.h"
#include "Views/Parts/IconStack.h"
#include "Views/Rows/ItemList.h"
#include "Views/Rows/RowListView.h"
#include "Views/Main/ModelParts.h"

#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <utility>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Calls back on each paint of the widget it watches.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(std::function<void()> paint) : paint(std::move(paint)) {}
    // Lets a test make sure that a paint came at all; otherwise what the callback gathers would
    // stay empty unnoticed.
    bool painted = false;

protected:
    // An event filter runs before the watched widget handles the event, so the callback sees the
    // page as it stands just before it is drawn.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            paint();
        }
        // The base class returns false, which lets the paint go on to the widget.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> paint;
};

// The model is not built by the fixture's start: a test seeds the items, then calls make(), so
// that the model opens on them.
class HomePageModel : public PageFixture::Test {
protected:
    HomePageModel() : Test(PageFixture::utcMorning, PageFixture::Start::seeded) {}

    // One tick of the model's clock.
    void tick(AppModel &model)
    {
        // The clock moves first and the model is then told the same instant, so both agree when
        // spin() lets the page redraw.
        clock.set(clock.now().adding(15));
        ModelSeam::setNow(model, clock.now());
        spin();
    }

    // Whether the widget kept is still the one shown.
    template <class T>
    static bool same(const QPointer<T> &kept, const T *shown)
    {
        // QPointer turns null once its widget is deleted, so a new widget that lands at the old
        // address is not taken for the kept one.
        return kept && kept.data() == shown;
    }
};

using HomePageDemo = PageFixture::Test;

} // namespace

TEST_F(HomePageModel, GreetsByTheHourInTheDisplayZone)
{
    seed({}, {Source::calendar});
    auto model = make();
    // Tokyo is nine hours ahead of the machine's UTC: 5:00 there is 20:00 here the day before. A
    // greeting by the machine's hour would say evening where morning is due.
    model->time().setZone(QStringLiteral("Asia/Tokyo"));
    // The rows stand on both sides of the turns: morning from 5:00, afternoon from 12:00, evening
    // from 18:00 through midnight to 4:59.
    const struct {
        int hour, minute;
        const char *greeting;
    } table[] = {{4, 59, "Good evening"},    {5, 0, "Good morning"},    {11, 59, "Good morning"}, {12, 0, "Good afternoon"},
                 {17, 59, "Good afternoon"}, {18, 0, "Good evening"}, {0, 0, "Good evening"}};
    for (const auto &row : table) {
        clock.set(at("Asia/Tokyo", 2025, 3, 12, row.hour, row.minute));
        ModelSeam::setNow(*model, clock.now());
        EXPECT_EQ(HomePage(HomeView::pageParts(ModelParts::home(*model))).greeting(), QLatin1String(row.greeting)) << row.hour << ":" << row.minute;
    }
}

TEST_F(HomePageModel, TheDateLineNamesAnotherZoneAndTheMachinesTime)
{
    seed({}, {Source::calendar});
    auto model = make();
    clock.set(at("UTC", 2025, 3, 12, 10));
    ModelSeam::setNow(*model, clock.now());
    // One page serves the whole test: it looks up the display zone on each call of dateLine(), so
    // the changes below need no new page.
    const HomePage page(HomeView::pageParts(ModelParts::home(*model)));
    EXPECT_EQ(page.dateLine().place, std::nullopt) << "the machine's own zone";
    model->time().setZone(QStringLiteral("Asia/Ho_Chi_Minh"));
    const HomePage::DateLine line = page.dateLine();
    // The times in the locale's short form: 17:00 there, 10:00 here.
    EXPECT_EQ(line.date, QStringLiteral("Wednesday, March 12 · ") + QLocale().toString(QTime(17, 0), QLocale::ShortFormat));
    // The place is made from the zone's name: the part after the slash, with underscores turned
    // into spaces.
    EXPECT_EQ(line.place, QStringLiteral("in Ho Chi Minh"));
    EXPECT_EQ(line.machine, QStringLiteral("· ") + QLocale().toString(QTime(10, 0), QLocale::ShortFormat) + QStringLiteral(" on this Mac"));
    model->time().setZone(QStringLiteral("UTC"));
    EXPECT_EQ(page.dateLine().machine, std::nullopt) << "the display zone is the machine's";
    // The last part counts, so a region in the middle of the name is dropped. A name without a
    // slash is kept whole.
    EXPECT_EQ(HomePage::city(QStringLiteral("America/Argentina/Buenos_Aires")), QStringLiteral("Buenos Aires"));
    EXPECT_EQ(HomePage::city(QStringLiteral("UTC")), QStringLiteral("UTC"));
}

TEST(HomePageCut, ColumnsAndCountsFollowTheWidth)
{
    // With two gaps of 14, three columns in 838 are (838 - 28) / 3 = 270 wide; half a point less
    // falls back to two. The cards cap the number as well: one card has one column even at 2000,
    // and no cards still give one.
    const struct {
        qsizetype cards;
        qreal width;
        int columns;
    } table[] = {{5, 838, 3}, {5, 837.5, 2}, {1, 2000, 1}, {2, 1000, 2}, {0, 1224, 1}, {3, Masonry::unmeasuredWidth, 3}};
    for (const auto &row : table)
        EXPECT_EQ(HomePage::columns(row.cards, row.width), row.columns) << row.cards << " cards at " << row.width;
    EXPECT_EQ(HomePage::perRow(880), 6);
    EXPECT_EQ(HomePage::perRow(879), 3);
    EXPECT_EQ(HomePage::perRow(Masonry::unmeasuredWidth), 6);
    // (1224 - 2 * 14) / 3, not rounded to whole points.
    EXPECT_EQ(HomePage::columnWidth(3, 1224), 398.66666666666669);
    // The margins take 56: 1280 - 56 = 1224.
    EXPECT_EQ(HomePage::contentWidth(1280), 1224);
}

TEST(HomeChipRow, ShowsTheFirstRowThatFitsElseTheLast)
{
    ChipRow row;
    QList<QWidget *> candidates;
    // Widest first, as the row takes the first candidate that fits. In another order a narrow one
    // would win where a wider one has room.
    for (int width : {300, 200, 100}) {
        auto *chips = new QWidget;
        chips->setFixedSize(width, 20);
        candidates.append(chips);
    }
    row.setCandidates(candidates);
    // An exact fit counts, as 300 in 300 shows. At 40 nothing fits, and the last and narrowest
    // candidate stays rather than an empty row.
    const struct {
        int width, shown;
    } table[] = {{350, 0}, {300, 0}, {250, 1}, {100, 2}, {40, 2}};
    row.show();
    for (const auto &cut : table) {
        row.resize(cut.width, 20);
        EXPECT_EQ(row.shown(), cut.shown) << cut.width;
        EXPECT_EQ(row.shownRow()->isHidden(), false);
    }
}

TEST_F(HomePageModel, NothingConnectedShowsTheBannerAlone)
{
    seed({});
    auto model = make();
    ModelSeam::setEnabled(*model, {});
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    // isHidden() reads the widget's own flag and not whether it can be seen on screen, so it tells
    // what the page decided for each part.
    EXPECT_FALSE(view.banner()->isHidden());
    EXPECT_TRUE(view.strip()->isHidden());
    EXPECT_TRUE(view.customizeBar()->isHidden());
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("homeGrid"))->isHidden());
    EXPECT_NE(view.bar(), nullptr);
    EXPECT_EQ(view.chips()->shownRow()->findChildren<QWidget *>(QStringLiteral("symbolChip")).size(), 0) << "no customize chip";

    // With one source on and no cards, the page is empty for another reason than before: the
    // banner must go and the customize bar must take its place.
    ModelSeam::setEnabled(*model, {Source::contacts});
    ModelSeam::setHomeCards(*model, {});
    // The changes are made behind the page through the test seam, so it is asked to refresh at
    // once instead of waiting for events.
    view.refresh();
    EXPECT_TRUE(view.banner()->isHidden());
    EXPECT_FALSE(view.customizeBar()->isHidden()) << "an empty Home shows the bar outside customize mode";
    EXPECT_EQ(view.customizeBar()->hint(), QStringLiteral("Home has no cards. Add the ones you want."));
    EXPECT_EQ(view.columns(), 1);
}

TEST_F(HomePageModel, TheContentTakesTheWidthUpToItsWidestCentredHoweverLittleItHolds)
{
    // One event and no added apps: the header, the counts and the cards all ask for far less
    // than the page's width.
    clock.set(at("UTC", 2025, 3, 12, 10));
    seed({event(QStringLiteral("later"), clock.now().adding(7200))}, {Source::calendar});
    auto model = make();
    ModelSeam::setNow(*model, clock.now());
    HomeView view(ModelParts::home(*model));
    // Less the margins of 56, both windows leave more than the cap, 1344 and 1644, so both measure
    // 1224.
    for (int window : {1400, 1700}) {
        view.resize(window, 900);
        view.show();
        ASSERT_TRUE(until([&] { return view.measuredWidth() == 1224; })) << window << " wide measured " << view.measuredWidth();
        const QWidget *content = view.strip()->parentWidget();
        const QWidget *page = content->parentWidget();
        // The division is in whole pixels, so an odd remainder puts the spare pixel on the right.
        EXPECT_EQ(content->x(), (page->width() - content->width()) / 2) << window << " wide: centred";
    }
}

TEST_F(HomePageModel, ATickRedrawsOnlyWhatTheTimeChanges)
{
    // 50 s into a minute, so that the first tick shows the next minute; the event ends 20 s
    // later: still ahead after the first tick, over after the second.
    const Date start = at("UTC", 2025, 3, 12, 10).adding(50);
    clock.set(start);
    // It begins an hour before its end, at 9:01:10, and ends at 10:01:10. The ticks of 15 s land
    // on 10:01:05 and 10:01:20, one on each side of the end.
    const Item ending = event(QStringLiteral("ending"), start.adding(20 - 3600));
    seed({ending, event(QStringLiteral("later"), start.adding(7200))}, {Source::calendar, Source::reminders});
    auto model = make();
    ModelSeam::setNow(*model, clock.now());
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    spin();
    // The parts are looked up afresh at each call; a stored pointer could not show that the page
    // had put in another widget.
    const auto cell = [&] { return view.strip()->findChild<StatCell *>(); };
    const auto card = [&] { return view.slot(HomeCardID::today)->card(); };
    // Guarded pointers to what the first drawing built. The rest of the test compares them with
    // what is shown after each change.
    QPointer<QWidget> chips = view.chips()->shownRow();
    QPointer<StatCell> counts = cell();
    QPointer<HomeCard> today = card();
    ASSERT_TRUE(chips && counts && today);
    const QString dateLine = view.dateLine()->text();

    tick(*model);
    EXPECT_NE(view.dateLine()->text(), dateLine) << "10:00 became 10:01";
    EXPECT_TRUE(same(chips, view.chips()->shownRow()));
    EXPECT_TRUE(same(counts, cell())) << "the counts did not change";
    EXPECT_TRUE(same(today, card())) << "a tick builds no card";

    // Read before the second tick, as the same cell is given its new text in place.
    const QString counted = counts->accessibleName();
    tick(*model);
    EXPECT_NE(cell()->accessibleName(), counted) << "the event that ended is no longer counted";
    EXPECT_TRUE(same(counts, cell())) << "the count changed in its place";
    EXPECT_TRUE(same(chips, view.chips()->shownRow()));
    EXPECT_TRUE(same(today, card()));

    // The count of reads tells a card that read again from one left alone, which the pointer
    // cannot, since the card stays the same in both cases.
    const int reads = view.slot(HomeCardID::today)->reads();
    // Without an argument the change names no source, so a card that reads the index has to take
    // it as its own.
    model->bumpRevision();
    spin();
    EXPECT_EQ(view.slot(HomeCardID::today)->reads(), reads + 1) << "the index changed: the cards read it again";
    EXPECT_TRUE(same(today, card())) << "in place";
    EXPECT_TRUE(same(chips, view.chips()->shownRow()));
    EXPECT_TRUE(same(counts, cell())) << "the counts are the same";

    // Here a rebuild is wanted: the old chip row is deleted, which turns its pointer null, while
    // the cards and counts remain.
    model->home().setCustomizingHome(true);
    spin();
    EXPECT_FALSE(chips) << "the customize chip reads Done";
    EXPECT_TRUE(same(today, card()));
    EXPECT_TRUE(same(counts, cell()));
}

TEST_F(HomePageModel, AnIndexChangeBuildsOnlyTheCardsOfTheSourcesItTouched)
{
    clock.set(at("UTC", 2025, 3, 12, 10));
    seed({event(QStringLiteral("later"), clock.now().adding(7200)), reminder(QStringLiteral("soon"), clock.now().adding(3600))},
         {Source::calendar, Source::reminders, Source::contacts, Source::messages, Source::mail, Source::calls, Source::notes,
          Source::safari, Source::books, Source::photos});
    auto model = make();
    // The reads of launch have landed, so that each change below is the only one.
    const SourceStatus &status = model->sources();
    // Launch is over once access is known, nothing is busy, and the enabled sources with access
    // granted have an import behind them. A source without access is passed over, as waiting for
    // its import could last for good.
    ASSERT_TRUE(until([&] {
        return !status.access().isEmpty() && status.busy().isEmpty() && std::all_of(status.enabled().cbegin(), status.enabled().cend(), [&](Source source) {
                   return status.access().value(source) != Access::granted || status.lastImport().contains(source);
               });
    }));
    ModelSeam::setNow(*model, clock.now());
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    spin();
    // The cell is found by the name a screen reader gets. With no such cell the result is an empty
    // string, so the comparison fails with a readable message.
    const auto dueToday = [&] {
        const auto *strip = view.strip();
        for (const StatCell *cell : strip->findChildren<StatCell *>()) {
            if (cell->accessibleName().startsWith(QStringLiteral("Reminders: ")))
                return cell->accessibleName();
        }
        return QString();
    };
    ASSERT_EQ(dueToday(), QStringLiteral("Reminders: 1 due today"));

    // The cards that must read again after a write to each source. One source can feed several
    // cards, and contacts reach the today card. The last row is the opposite case: a source none
    // of the cards reads.
    const struct {
        Source source;
        QList<HomeCardID> built;
    } table[] = {
        {Source::reminders, {HomeCardID::due, HomeCardID::alerts}},
        {Source::calendar, {HomeCardID::today, HomeCardID::alerts}},
        {Source::contacts, {HomeCardID::today}},
        {Source::calls, {HomeCardID::alerts, HomeCardID::phone}},
        {Source::notes, {HomeCardID::recent}},
        {Source::books, {HomeCardID::readLater}},
        {Source::podcasts, {}},
    };
    for (const auto &row : table) {
        // Taken anew for each source, so that the differences below belong to one write alone.
        QHash<HomeCardID, QPointer<HomeCard>> kept;
        QHash<HomeCardID, int> reads;
        for (HomeCardID card : HomeCards::allCases()) {
            kept.insert(card, view.slot(card)->card());
            reads.insert(card, view.slot(card)->reads());
        }
        // The change is announced without putting anything in the index: what counts here is which
        // cards react, not what they find.
        model->bumpRevision(ContentChange::of(ContentChange::Kind::write, row.source));
        spin();
        for (HomeCardID card : HomeCards::allCases()) {
            const std::string what = rawValue(row.source).toStdString() + " written: " + HomeCards::rawValue(card).toStdString();
            // The difference is exactly 1 or 0, so a card that reads twice for one write fails,
            // just as one that reads needlessly does.
            EXPECT_EQ(view.slot(card)->reads() - reads.value(card), row.built.contains(card) ? 1 : 0) << what;
            // Checked for the cards that read as well: new content goes into the existing card.
            EXPECT_TRUE(same(kept.value(card), view.slot(card)->card())) << what;
        }
    }

    // A reminder written for today: the counts show it in the same cell.
    QPointer<StatCell> counts = view.strip()->findChild<StatCell *>(QStringLiteral("stat-rem"));
    ASSERT_TRUE(counts);
    const Item added = reminder(QStringLiteral("added"), clock.now().adding(1800));
    // The index takes the item before the revision is bumped, since the bump is what sends the
    // cards and counts to read it.
    model->index().upsert(added);
    model->bumpRevision(ContentChange::of(ContentChange::Kind::write, Source::reminders, {added.id}));
    spin();
    EXPECT_EQ(dueToday(), QStringLiteral("Reminders: 2 due today"));
    EXPECT_TRUE(same(counts, view.strip()->findChild<StatCell *>(QStringLiteral("stat-rem"))));
}

TEST_F(HomePageModel, AWriteShowsTheChangedRowAndTheNewFooterInTheRowsAsBuilt)
{
    clock.set(at("UTC", 2025, 3, 12, 10));
    // Due at 11:00, ahead of the one at 11:30. The third reminder has no date, so it gets no row
    // and shows up in the footer's count.
    Item soon = reminder(QStringLiteral("soon"), clock.now().adding(3600));
    seed({soon, reminder(QStringLiteral("later"), clock.now().adding(5400)), ItemFactory::item(Source::reminders, QStringLiteral("someday"), QStringLiteral("someday"))},
         {Source::reminders});
    auto model = make();
    // The read of launch has landed, so that it never takes the writes below back.
    const SourceStatus &status = model->sources();
    ASSERT_TRUE(until([&] {
        return !status.access().isEmpty() && status.busy().isEmpty() &&
               (status.access().value(Source::reminders) != Access::granted || status.lastImport().contains(Source::reminders));
    }));
    ModelSeam::setNow(*model, clock.now());
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    spin();
    QPointer<HomeCard> due = view.slot(HomeCardID::due)->card();
    // Returns null if the card has been deleted, so a rebuilt card fails an expectation instead of
    // crashing the test.
    const auto list = [&] { return due ? due->findChild<ItemList *>(QStringLiteral("cardRows")) : nullptr; };
    const auto titles = [&] {
        QStringList shown;
        for (const ListRow &row : list() ? list()->rows() : QList<ListRow>())
            shown << row.as<HomeRow>()->title;
        return shown;
    };
    QPointer<ItemList> rows = list();
    ASSERT_TRUE(rows);
    // Checked before the writes, so that later differences can come from the writes alone.
    ASSERT_EQ(titles(), (QStringList{QStringLiteral("soon"), QStringLiteral("later")}));
    ASSERT_EQ(due->footerText(), QStringLiteral("1 with no date"));

    // Each step does what a real write does: store the item, announce its source and id, then let
    // the page react.
    const auto write = [&](const Item &item) {
        model->index().upsert(item);
        model->bumpRevision(ContentChange::of(ContentChange::Kind::write, Source::reminders, {item.id}));
        spin();
    };
    // The id is unchanged, so the upsert replaces the stored reminder, and its row keeps its place
    // because the date is the same.
    soon.title = QStringLiteral("Call the plumber");
    write(soon);
    EXPECT_TRUE(same(rows, list())) << "the card's rows are kept";
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Call the plumber"), QStringLiteral("later")}));

    // A reminder with no date, as an agent adds one: the footer counts it under the same rows.
    write(ItemFactory::item(Source::reminders, QStringLiteral("bench"), QStringLiteral("Bench reminder")));
    EXPECT_TRUE(same(rows, list()));
    EXPECT_EQ(due->footerText(), QStringLiteral("2 with no date"));
    // The label is read besides the card's own value, to show that the new count has reached the
    // screen.
    const QLabel *footer = due->findChild<QLabel *>(QStringLiteral("footerText"));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text(), QStringLiteral("2 with no date"));
}

TEST_F(HomePageModel, TheCalculatorKeepsItsSumThroughAnIndexChangeAndANewWidth)
{
    clock.set(at("UTC", 2025, 3, 12, 10));
    seed({event(QStringLiteral("later"), clock.now().adding(7200))}, {Source::calendar});
    auto model = make();
    ModelSeam::setNow(*model, clock.now());
    // The calculator reads nothing from the index; today does, and serves as the sign that a
    // change got through.
    ModelSeam::setHomeCards(*model, {HomeCardID::today, HomeCardID::calculator});
    HomeView view(ModelParts::home(*model));
    view.resize(1100, 900);
    view.show();
    spin();
    // Searched from the slot and not from a card held on to, so the entry is found even if the
    // card within was replaced.
    const auto entry = [&] { return view.slot(HomeCardID::calculator)->findChild<QLineEdit *>(QStringLiteral("entry")); };
    ASSERT_TRUE(entry());
    QTest::keyClicks(entry(), QStringLiteral("12+30"));
    QPointer<HomeCard> today = view.slot(HomeCardID::today)->card();

    const int reads = view.slot(HomeCardID::today)->reads();
    model->bumpRevision();
    spin();
    // Without this, the sum could survive simply because the index change had not arrived yet.
    EXPECT_EQ(view.slot(HomeCardID::today)->reads(), reads + 1) << "the cards that read the index read it again";
    ASSERT_TRUE(entry());
    EXPECT_EQ(entry()->text(), QStringLiteral("12+30")) << "after an index change";

    // The content goes from 1100 - 56 = 1044 to the cap of 1224, so the cards are laid out at a
    // new width.
    view.resize(1500, 900);
    spin();
    ASSERT_TRUE(entry());
    EXPECT_EQ(entry()->text(), QStringLiteral("12+30")) << "at a new width";
}

TEST_F(HomePageDemo, DumpsTheDemoHome)
{
    QJsonObject page = dump(HomePage(HomeView::pageParts(ModelParts::home(*model))));
    // The strip is dumped for six cells in a row, the wide cut, and joined to the page so that one
    // reference holds both.
    page.insert(QStringLiteral("strip"), dump(StatStrip(HomeView::stripParts(ModelParts::home(*model)), 6)));
    expectMatchesReference(page, QStringLiteral("home-page.json"));
}

TEST_F(HomePageDemo, ThePageShowsHomeWithItsCardsAndMeasuresItsWidth)
{
    // Made through the page table as the app does it, so this also shows that the home pane leads
    // to a HomeView.
    std::unique_ptr<Page> page(PageTable::make(*model, Place{Pane{Pane::Kind::home}, QString()}));
    auto *view = qobject_cast<HomeView *>(page.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Home"));
    EXPECT_EQ(view->searchText(), std::nullopt);
    EXPECT_EQ(view->measuredWidth(), Masonry::unmeasuredWidth) << "before it is measured";
    view->resize(1400, 900);
    view->show();
    EXPECT_TRUE(until([&] { return view->measuredWidth() == 1224; }));
    EXPECT_TRUE(until([&] { return view->columns() == 3; }));
    EXPECT_EQ(view->gridSlots().size(), 12);
    EXPECT_EQ(view->greeting()->text(), HomePage(HomeView::pageParts(ModelParts::home(*model))).greeting());
    EXPECT_LE(view->chips()->shownRow()->width(), view->chips()->width());
    EXPECT_EQ(view->chips()->shown(), 0) << "every chip named";

    // 700 - 56 = 644 is under the 838 that three columns need.
    view->resize(700, 900);
    EXPECT_TRUE(until([&] { return view->columns() == 2; }));

    model->home().setCustomizingHome(true);
    EXPECT_TRUE(until([&] { return !view->customizeBar()->isHidden(); }));
    EXPECT_FALSE(view->slot(HomeCardID::today)->removeButton()->isHidden());
}

TEST_F(HomePageDemo, AShownPageBuildsEachCardOnceAtItsShownWidthBeforeItsFirstPaint)
{
    // Windows whose content is narrower and wider than it is taken to be before it is measured.
    for (int window : {700, 1100, 1400}) {
        SCOPED_TRACE(window);
        HomeView view(ModelParts::home(*model));
        QMap<QString, int> readsAtPaint;
        // The lambda keeps its own flag, hence mutable. std::exchange returns the old value and
        // clears it, so the counts are taken at the first paint and later paints leave them as
        // they are.
        PaintWatch watch([&, first = true]() mutable {
            if (std::exchange(first, false)) {
                for (const HomeSlot *cell : view.findChildren<HomeSlot *>())
                    readsAtPaint.insert(cell->objectName(), cell->reads());
            }
        });
        // Installed before show(), or the first paint could pass unseen.
        view.installEventFilter(&watch);
        view.resize(window, 900);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        spin();
        ASSERT_TRUE(watch.painted);
        const QList<HomeSlot *> cells = view.gridSlots();
        // A cell added after the first paint would be missing from the map, so equal sizes prove
        // the first frame complete.
        ASSERT_EQ(readsAtPaint.size(), cells.size()) << "every card stands in the first frame";
        for (const HomeSlot *cell : cells) {
            EXPECT_EQ(readsAtPaint.value(cell->objectName()), 1) << cell->objectName().toStdString() << " at the first paint";
            // Checked again after the events have run: the reads must still be 1, so no late
            // layout step made a card read twice.
            EXPECT_EQ(cell->reads(), 1) << cell->objectName().toStdString();
        }
    }
}

// Beside the sidebar the page's scroll area settles in several resizes, its bar coming and going
// as the page takes its height: the page is drawn for the settled width alone, once.
TEST_F(HomePageDemo, InTheMainWindowThePageIsDrawnOnceAsTheScrollAreaSettles)
{
    MainWindow window(*model, [] {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    spin();
    auto *view = window.findChild<HomeView *>();
    ASSERT_NE(view, nullptr);
    // Adds up the runs of the refreshers inside the page. Zero means that the resizes while
    // settling caused no redraw after the first drawing.
    int drawnAgain = 0;
    for (const PageRefresh *refresh : view->findChildren<PageRefresh *>())
        drawnAgain += refresh->runs();
    EXPECT_EQ(drawnAgain, 0);
    const QList<HomeSlot *> cells = view->gridSlots();
    // With no cells the loop below would pass without checking a thing.
    ASSERT_FALSE(cells.isEmpty());
    for (const HomeSlot *cell : cells)
        EXPECT_EQ(cell->reads(), 1) << cell->objectName().toStdString();
}

TEST_F(HomePageDemo, EveryAppTheHeaderAndTheCardsShowHasItsNameAndItsMark)
{
    HomeView view(ModelParts::home(*model));
    view.resize(1400, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(until([&] { return view.columns() == 3; }));

    // The demo machine's apps of other makers, by the names and marks the demo gives them.
    QHash<QString, Chip *> chips;
    // Keyed by bundle ID and taken from the row now shown, as the chip row has other candidates
    // with fewer names.
    for (Chip *chip : view.chips()->shownRow()->findChildren<Chip *>())
        chips.insert(chip->bundleID(), chip);
    // A null mark means there is no colour to look for, and that chip is checked by its name
    // alone.
    const struct {
        const char *bundleID;
        const char *name;
        const char *mark;
    } added[] = {{"com.tinyspeck.slackmacgap", "Slack", "#4A154B"}, {"com.figma.Desktop", "Figma", "#A259FF"},
                 {"notion.id", "Notion", nullptr},                   {"us.zoom.xos", "Zoom", "#2D8CFF"},
                 {"com.spotify.client", "Spotify", "#1DB954"},       {"com.apple.stocks", "Stocks", "#1F9E89"}};
    for (const auto &app : added) {
        SCOPED_TRACE(app.bundleID);
        Chip *chip = chips.value(QLatin1String(app.bundleID));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->title(), QLatin1String(app.name)) << "named at 1400 wide";
        if (app.mark) {
            // The chip is drawn into an image and the pixels near the mark's colour are counted. A
            // threshold is used because smooth edges and scaling change the exact number.
            EXPECT_GT(Screenshot::pixelsNear(chip->grab().toImage(), QColor(QLatin1String(app.mark))), 100);
        }
    }
    EXPECT_EQ(chips.value(BrindleLink::macID())->title(), BrindleLink::name());

    // The "New" chips of the Office apps, which have no icons here, show their marks.
    QHash<QString, Chip *> news;
    for (Chip *chip : view.findChild<QWidget *>(QStringLiteral("createRow"))->findChildren<Chip *>())
        news.insert(chip->bundleID(), chip);
    const struct {
        Source source;
        const char *mark;
    } office[] = {{Source::word, "#2B579A"}, {Source::excel, "#217346"}, {Source::powerpoint, "#C43E1C"}};
    for (const auto &app : office) {
        Chip *chip = news.value(bundleID(app.source));
        ASSERT_NE(chip, nullptr) << rawValue(app.source).toStdString();
        // The bound is lower than for the named chips above, 60 pixels against 100.
        EXPECT_GT(Screenshot::pixelsNear(chip->grab().toImage(), QColor(QLatin1String(app.mark))), 60) << rawValue(app.source).toStdString();
    }

    // The cards of the platform's apps that are no source lead with those apps' marks.
    const struct {
        HomeCardID card;
        const char *mark;
    } cards[] = {{HomeCardID::clocks, "#5E5CE6"}, {HomeCardID::alarms, "#5E5CE6"}, {HomeCardID::calculator, "#A2845E"}};
    for (const auto &card : cards) {
        // The search starts at the card's own slot, so an icon elsewhere on the page cannot
        // satisfy it.
        auto *icons = view.slot(card.card)->findChild<IconStack *>();
        ASSERT_NE(icons, nullptr);
        EXPECT_GT(Screenshot::pixelsNear(icons->grab().toImage(), QColor(QLatin1String(card.mark))), 150) << HomeCards::title(card.card).toStdString();
    }
}

TEST_F(HomePageDemo, ChangesThatResizeCardsKeepEveryCardInItsColumn)
{
    HomeView view(ModelParts::home(*model));
    view.resize(1400, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(until([&] { return view.columns() == 3; }));
    // Each card's column, by the left edge of its cell.
    const auto columns = [&view] {
        QMap<QString, int> left;
        for (const HomeSlot *cell : view.gridSlots())
            left.insert(cell->objectName(), cell->x());
        return left;
    };
    // Listed in grid order; the list is compared before and after a change to show that the change
    // really resized something.
    const auto heights = [&view] {
        QList<int> list;
        for (const HomeSlot *cell : view.gridSlots())
            list.append(cell->height());
        return list;
    };
    // This alert cleared leaves the cards so that packing them afresh makes the page much
    // shorter: they move.
    model->alerts().clear({model->alerts().alerts().first()});
    spin();
    // Taken after the first alert is cleared. All the changes below are measured against this one
    // state, so a slow drift over several steps would show too.
    const QMap<QString, int> before = columns();
    // The steps are functions and not values, since each must act on the model as the steps before
    // left it: the first alert is looked up when its step runs.
    const struct {
        const char *change;
        std::function<void()> make;
    } changes[] = {
        {"an alert cleared", [&] { model->alerts().clear({model->alerts().alerts().first()}); }},
        {"a city added", [&] { model->clocks().addCity(QStringLiteral("Europe/Paris")); }},
        {"another zone shown", [&] { model->time().setZone(QStringLiteral("Asia/Tokyo")); }},
        {"the machine's zone again", [&] { model->time().setZone(std::nullopt); }},
    };
    for (const auto &change : changes) {
        const QList<int> was = heights();
        change.make();
        spin();
        // Guards the next check: if no height changed, cards that stay put would prove nothing.
        EXPECT_NE(heights(), was) << change.change << " changes the cards' heights";
        EXPECT_EQ(columns(), before) << change.change;
    }
    // Cards in another order are packed afresh.
    model->home().moveHomeCard(HomeCardID::photos, HomeCardID::today);
    spin();
    EXPECT_NE(columns(), before);
}

TEST_F(HomePageDemo, TheChipsShowWholeAtTheMostNamesThatFitAndTheGreetingGivesWayToTheLeast)
{
    HomeView view(ModelParts::home(*model));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The cast reaches shownText(), the text after cutting, while text() stays the full one.
    const auto *greeting = qobject_cast<const ElidedLabel *>(view.greeting());
    const auto *date = qobject_cast<const ElidedLabel *>(view.dateLine());
    ASSERT_NE(greeting, nullptr);
    ASSERT_NE(date, nullptr);
    // The page's widths: 540 is what a 760 wide window leaves it beside the sidebar.
    const struct {
        int width;
        int shown;
        bool textsWhole;
    } table[] = {{1400, 0, true}, {1000, 1, true}, {800, 2, true}, {540, 2, false}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.width);
        view.resize(row.width, 900);
        // The page measures later than it is resized. 56 is the margins' share, so at 800 this
        // waits until the measured width is 744 or less.
        ASSERT_TRUE(until([&] { return view.measuredWidth() <= row.width - 56; }));
        spin();
        EXPECT_EQ(view.chips()->shown(), row.shown);
        const QWidget *chips = view.chips()->shownRow();
        // visibleRegion() is clipped by the parent widgets, so it equals the chip's full rectangle
        // only if no edge is cut off.
        for (const Chip *chip : chips->findChildren<Chip *>())
            EXPECT_EQ(chip->visibleRegion().boundingRect(), chip->rect()) << "whole: " << chip->bundleID().toStdString();
        // Both edges are mapped into the view, as the two parts may have different parents: the
        // greeting's right edge must not pass the chips' left edge.
        EXPECT_LE(greeting->mapTo(&view, QPoint(greeting->width(), 0)).x(), chips->mapTo(&view, QPoint(0, 0)).x()) << "side by side";
        EXPECT_EQ(greeting->shownText() == greeting->text() && date->shownText() == date->text(), row.textsWhole);
    }
    // The view still has the last row's width, 540, where the texts are cut.
    EXPECT_TRUE(greeting->shownText().endsWith(QChar(0x2026))) << "cut with an ellipsis";
}

TEST_F(HomePageDemo, TheShownPageAsAScreenReaderWalksIt)
{
    HomeView view(ModelParts::home(*model));
    view.resize(1400, 900);
    view.show();
    // The tree depends on the layout, so the dump waits for the final three columns.
    ASSERT_TRUE(until([&] { return view.columns() == 3; }));
    expectMatchesReference(AccessibleTree::dump(view), QStringLiteral("home-page.a11y.json"));
}

TEST_F(HomePageDemo, TabWalksTheCountsThenTheCardsRowsInReadingOrderAndReturnWorksThem)
{
    HomeView view(ModelParts::home(*model));
    view.resize(1400, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(until([&] { return view.columns() == 3; }));
    // Qt gives keyboard focus within the active window, and focusWidget() below depends on that.
    view.activateWindow();
    auto *field = view.findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);

    // Every Tab stop from the add line's field on, once round.
    const auto tab = [&view] {
        QTest::keyClick(view.windowHandle(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    field->setFocus();
    QList<QWidget *> stops;
    // Ends on returning to the field, on losing focus, on a widget already met, or after 400
    // stops, so a broken focus chain cannot loop for good.
    for (QWidget *stop = tab(); stop && stop != field && stops.size() < 400 && !stops.contains(stop); stop = tab())
        stops.append(stop);
    QStringList cells;
    // Remembers the position of the first count; -1 marks that none was found yet, so later ones
    // leave it alone.
    qsizetype firstCell = -1;
    for (qsizetype at = 0; at < stops.size(); ++at) {
        if (const auto *cell = qobject_cast<StatCell *>(stops.at(at))) {
            cells.append(cell->accessibleName());
            firstCell = firstCell < 0 ? at : firstCell;
        }
    }
    EXPECT_EQ(cells, (QStringList{"Calendar: 6 left today", "Reminders: 3 due \u00b7 1 late", "Messages: 2 unread", "Mail: 2 unread",
                                  "Reading List: 3 to read", "Activity: 22 today"}));
    const HomeSlot *first = view.gridSlots().first();
    const auto firstRows = std::find_if(stops.cbegin(), stops.cend(), [first](const QWidget *stop) {
        return qobject_cast<const RowListView *>(stop) && first->isAncestorOf(stop);
    });
    ASSERT_NE(firstRows, stops.cend()) << "the first card's rows";
    // Six counts in a row take the positions firstCell to firstCell + 5, so the rows must come
    // after that.
    EXPECT_GT(firstRows - stops.cbegin(), firstCell + 5) << "after the counts";
    for (auto later = std::next(firstRows); later != stops.cend(); ++later) {
        // A scroll area can take the focus itself and may lie outside the cards, so it is passed
        // over.
        if (qobject_cast<const QScrollArea *>(*later))
            continue;
        const auto *slot = qobject_cast<const HomeSlot *>((*later)->parentWidget());
        // Climbs the parents until it meets a slot or runs out of them; a null result means that
        // the stop lies outside the cards.
        for (QWidget *up = (*later)->parentWidget(); up && !slot; up = up->parentWidget())
            slot = qobject_cast<const HomeSlot *>(up);
        EXPECT_NE(slot, nullptr) << "past the first card's rows only cards follow: " << (*later)->metaObject()->className();
    }

    // Return on a count opens its page; on the first card's row, the row's action opens Calendar
    // (in the demo, noted as opened).
    field->setFocus();
    // The stops are reached by Tab again and not by setFocus(), so Return is tried in the state a
    // keyboard user would be in.
    while (QApplication::focusWidget() != stops.at(firstCell))
        tab();
    // The selection is set to Home first, so that the move to Today can come from Return alone.
    model->navigation().setSelection(Pane{Pane::Kind::home});
    QTest::keyClick(view.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::today});
    // Goes on from the count that has the focus, which lies before the first card's rows in the
    // order found above.
    while (QApplication::focusWidget() != *firstRows)
        tab();
    QTest::keyClick(view.windowHandle(), Qt::Key_Return);
    // The whole list is compared, so opening a second app or the same one twice would fail as
    // well.
    EXPECT_EQ(model->demoState().demoOpened, QStringList{QStringLiteral("app:") + bundleID(Source::calendar)});
}

TEST_F(HomePageDemo, ANarrowWindowLaysThePageOutWithinIt)
{
    // Narrower than the demo's row of "New" icons under the add line.
    HomeView view(ModelParts::home(*model));
    view.resize(500, 900);
    view.show();
    spin();
    auto *scroll = view.findChild<QScrollArea *>();
    QWidget *room = scroll->viewport();
    // Equal widths mean that the page fits the viewport and nothing lies beyond its side to scroll
    // to.
    EXPECT_EQ(scroll->widget()->width(), room->width());
    // Mapped into the viewport's coordinates, so parts nested at different depths can be held to
    // the same edge.
    const auto rightEdge = [room](const QWidget *part) { return part->mapTo(room, QPoint(part->width(), 0)).x(); };
    // The large parts by object name, from the header down to the grid. The loop after it holds
    // the cells themselves to the edge, since a cell could stick out of a grid that fits.
    for (const char *name : {"homeHeader", "homeBar", "homeField", "createRow", "statStrip", "homeGrid"}) {
        const auto *part = view.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_LE(rightEdge(part), room->width()) << name;
    }
    for (const HomeSlot *cell : view.gridSlots())
        EXPECT_LE(rightEdge(cell), room->width()) << cell->objectName().toStdString();
}

} // namespace QUILLORY_UNITY_ID
