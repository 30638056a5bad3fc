// How often the pages draw again: at most once per turn of the event loop, whatever a recount, a
// private mark or a launch change, never on the clock's tick, and for a read of one source only
// where the page shows that source's items.
#include "QuilloryApp/Support/ItemModels.h"
#include "QuilloryApp/Support/PageFixture.h"

#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/PageRefresh.h"
#include "Model/Place.h"
#include "Model/PrivacyGate.h"
#include "Model/SourceStatus.h"
#include "Model/WriteBacks.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "Views/AppPage/AppListView.h"
#include "Views/Main/ModelParts.h"
#include "Views/Main/PageTable.h"
#include "Views/Parts/Page.h"
#include "Views/Rows/LongList.h"
#include "Views/Rows/RowParts.h"
#include "Views/Search/SearchResultsView.h"
#include "Views/Sidebar/SidebarView.h"

#include <QSignalSpy>
#include <QTest>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

// Keeps a sidebar, a notes list and a search over one demo model, with a signal spy on the
// refresher of each. The tests act on the model, let `turns` serve the event loop, and read from
// the spies how often each page drew.
class PagesRefreshTest : public PageFixture::Test {
protected:
    PagesRefreshTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    // The demo run with the three pages, made before its launch runs.
    void SetUp() override
    {
        PageFixture::Test::SetUp();
        model = make({QStringLiteral("--demo")});
        sidebar = std::make_unique<SidebarView>(ModelParts::sidebar(*model));
        const AppListPage::Parts page{
            .sources = model->sources(), .items = model->items(), .days = model->days(), .actions = model->actions(), .plans = model->planRunner()};
        notes = std::make_unique<AppListView>(ModelParts::rows(*model), page, model->changes(), model->demo(), Source::notes);
        search = std::make_unique<SearchResultsView>(ModelParts::rows(*model), model->items(), model->sources(), model->changes(), QStringLiteral("Japan"));
        // Only the sum over the three pages is checked. A mismatch ends SetUp here, and the test
        // body is then not run, so no test reads an empty `drawn`.
        ASSERT_EQ(ItemModels::watch(*sidebar) + ItemModels::watch(*notes) + ItemModels::watch(*search), 3);
        // The order of these three entries fixes the places in every list `turns` returns:
        // sidebar, notes, search.
        drawn.emplace_back(QStringLiteral("sidebar"), std::make_unique<QSignalSpy>(sidebar->findChild<PageRefresh *>(), &PageRefresh::ran));
        drawn.emplace_back(QStringLiteral("notes"), std::make_unique<QSignalSpy>(notes->findChild<PageRefresh *>(), &PageRefresh::ran));
        drawn.emplace_back(QStringLiteral("search"), std::make_unique<QSignalSpy>(search->findChild<PageRefresh *>(), &PageRefresh::ran));
    }

    // The pages go before the model they show.
    void TearDown() override
    {
        // The spies go first, then the pages in the reverse of the order SetUp made them.
        drawn.clear();
        search.reset();
        notes.reset();
        sidebar.reset();
        PageFixture::Test::TearDown();
    }

    // Serves the event loop one turn at a time and fails when a page is drawn twice in a turn;
    // answers how often each page was drawn.
    QList<qsizetype> turns(const char *what, int count = 12)
    {
        // Totals at the start of the call, so draws from earlier steps stay out of the answer.
        QList<qsizetype> before;
        for (const auto &[name, spy] : drawn)
            before.append(spy->size());
        // The turns go on after the first draw, so a draw set off by a later turn is counted too.
        // A page drawn in turn 0 and again in turn 3 passes the check and is answered as 2.
        for (int turn = 0; turn < count; ++turn) {
            QList<qsizetype> was;
            for (const auto &[name, spy] : drawn)
                was.append(spy->size());
            QCoreApplication::processEvents();
            // A spy going from 4 to 6 within one turn fails here. The check is not fatal, so the
            // remaining pages and turns are still served.
            for (qsizetype at = 0; at < qsizetype(drawn.size()); ++at)
                EXPECT_LE(drawn[at].second->size() - was[at], 1) << what << ": " << drawn[at].first.toStdString() << " in turn " << turn;
        }
        QList<qsizetype> made;
        for (qsizetype at = 0; at < qsizetype(drawn.size()); ++at)
            made.append(drawn[at].second->size() - before[at]);
        return made;
    }

    std::unique_ptr<SidebarView> sidebar;
    std::unique_ptr<AppListView> notes;
    std::unique_ptr<SearchResultsView> search;
    // A std::vector because its entries can be moved but not copied. The index of an entry is also
    // the index of its page in the lists of counts.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> drawn;
};

// Every page of the window over a few items of each kind, outside demo mode, so that a read
// lands the way a real one does.
class ImportRefreshTest : public PageFixture::Test {
protected:
    ImportRefreshTest() : Test(PageFixture::berlinDay, PageFixture::Start::seeded) {}

    // Sums the runs of every refresher at any depth below the page. Two refreshers that ran once
    // each give 2, so callers compare a difference against a lower bound or zero, not against
    // exactly 1.
    static int runs(const Page &page)
    {
        int made = 0;
        for (const PageRefresh *refresh : page.findChildren<PageRefresh *>())
            made += refresh->runs();
        return made;
    }
};

} // namespace

TEST_F(PagesRefreshTest, ALaunchARecountAndAPrivateMarkDrawEachPageAtMostOncePerTurn)
{
    // A demo's access and accounts are known when the model is made: its launch changes nothing
    // the pages show.
    EXPECT_EQ(turns("the launch"), (QList<qsizetype>{0, 0, 0}));

    // Emptying the counts gives the recount something to change. The turns that follow use up the
    // draws this causes, so they are not taken for the recount's.
    ModelSeam::setCounts(*model, {});
    turns("emptied counts");
    // Made after the counts were emptied, so it hears only the recount.
    QSignalSpy counted(&model->sources(), &SourceStatus::countsChanged);
    model->refreshCounts();
    // Read before the event loop is served again, so the signal has to come during `refreshCounts`
    // itself.
    EXPECT_EQ(counted.size(), 1) << "thirty sources, one assignment";
    EXPECT_EQ(turns("a recount"), (QList<qsizetype>{1, 1, 0})) << "the search shows no count";

    // The item to mark must be one the search page's own query finds, or that page would have no
    // reason to draw. The check below also guards `first()`, which needs a non-empty list.
    const QList<Item> found = model->items().searched(QStringLiteral("Japan"), 10);
    ASSERT_FALSE(found.isEmpty());
    model->privacy().setPrivate(found.first(), true);
    // The total over twelve turns may exceed 1, so only a lower bound is checked below; `turns`
    // itself holds each page to one draw per turn.
    const QList<qsizetype> marked = turns("a private mark");
    for (qsizetype at = 0; at < marked.size(); ++at)
        EXPECT_GE(marked[at], 1) << drawn[at].first.toStdString() << " shows what may be seen";
}

TEST_F(PagesRefreshTest, TheClockTickDrawsNothingAndRowsRepaintTheirTimes)
{
    turns("the launch");
    notes->resize(800, 600);
    // A hidden widget gets no paint events, so the page has to be on screen for the repaint to be
    // seen.
    notes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.get()));
    // Lets the painting that comes with showing the window finish before the counting begins.
    spin();
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a paint event and 0 for others. Returning false passes the
            // event on, so the list still paints as usual.
            count += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    // A scroll area draws its content on its viewport, so the paint events arrive there and not at
    // the list.
    notes->list().viewport()->installEventFilter(&paints);
    QList<qsizetype> was;
    for (const auto &[name, spy] : drawn)
        was.append(spy->size());

    const Date before = model->time().now();
    pass(15);
    // Without this, a clock that stood still would also leave the pages undrawn and the check
    // below would prove nothing.
    ASSERT_EQ(model->time().now(), before.adding(15)) << "the clock ticked";
    for (qsizetype at = 0; at < qsizetype(drawn.size()); ++at)
        EXPECT_EQ(drawn[at].second->size(), was[at]) << drawn[at].first.toStdString() << " is not drawn again on a tick";
    EXPECT_GT(paints.count, 0) << "the rows' times are painted again";
}

TEST_F(ImportRefreshTest, ACalendarImportRedrawsOnlyThePagesThatShowCalendarItems)
{
    const QList<Item> items = {
        ItemFactory::full(Source::calendar, QStringLiteral("standup")), ItemFactory::full(Source::notes, QStringLiteral("list")),
        ItemFactory::full(Source::mail, QStringLiteral("hello")),       ItemFactory::full(Source::messages, QStringLiteral("chat")),
        ItemFactory::full(Source::contacts, QStringLiteral("ann")),     ItemFactory::full(Source::safari, QStringLiteral("tab")),
        ItemFactory::full(Source::photos, QStringLiteral("beach")),     ItemFactory::full(Source::reminders, QStringLiteral("milk")),
    };
    start(items);
    // The first reads must be over, or their draws could be counted as the calendar's.
    ASSERT_TRUE(until([&] { return model->sources().busy().isEmpty(); }));

    // Row `at` here belongs to `made[at]` and `before[at]` below, so the pages are made in this
    // order.
    const struct {
        const char *page;
        Place place;
        bool showsCalendar;
    } pages[] = {
        {"Home", {Pane{}, {}}, true},
        {"Today", {Pane{Pane::Kind::today}, {}}, true},
        {"Tomorrow", {Pane{Pane::Kind::tomorrow}, {}}, true},
        {"Coming Up", {Pane{Pane::Kind::comingUp}, {}}, true},
        {"the Calendar app", {Pane::app(Source::calendar), {}}, true},
        {"a person", {Pane::person(QStringLiteral("contacts:ann")), {}}, true},
        {"People, which counts the meetings", {Pane{Pane::Kind::people}, {}}, true},
        {"the search", {Pane{}, QStringLiteral("Title")}, true},
        {"Connections", {Pane{Pane::Kind::connections}, {}}, true},
        {"Settings", {Pane{Pane::Kind::settings}, {}}, true},
        {"Stream", {Pane{Pane::Kind::stream}, {}}, false},
        {"Inbox", {Pane{Pane::Kind::inbox}, {}}, false},
        {"Saves", {Pane{Pane::Kind::saves}, {}}, false},
        {"Plans", {Pane{Pane::Kind::plans}, {}}, false},
        {"the Notes app", {Pane::app(Source::notes), {}}, false},
        {"the Mail app", {Pane::app(Source::mail), {}}, false},
        {"the Messages app", {Pane::app(Source::messages), {}}, false},
        {"the Photos app", {Pane::app(Source::photos), {}}, false},
    };
    std::vector<std::unique_ptr<Page>> made;
    for (const auto &page : pages)
        made.emplace_back(PageTable::make(*model, page.place));
    spin();
    for (const auto &page : made)
        ItemModels::watch(*page);
    // Taken once the pages have settled, so the draws of their making are left out. A page at 3
    // runs now and 4 after the import counts as drawn once.
    QList<int> before;
    for (const auto &page : made)
        before.append(runs(*page));

    run(model->readAgain(Source::calendar));
    // Serves the draws the import has put off to a later turn of the loop before the runs are
    // compared.
    spin();
    // The draws are judged only if the model's last change is this import of the calendar, since
    // another change could redraw other pages.
    ASSERT_EQ(model->lastChange(), ContentChange::of(ContentChange::Kind::import, Source::calendar));
    for (qsizetype at = 0; at < qsizetype(made.size()); ++at) {
        const int drawn = runs(*made[at]) - before[at];
        if (pages[at].showsCalendar)
            EXPECT_GE(drawn, 1) << pages[at].page << " shows what the import read";
        else
            EXPECT_EQ(drawn, 0) << pages[at].page << " shows no calendar item";
    }
}
} // namespace QUILLORY_UNITY_ID
