// The one refresh of the pages: named groups of changes, one call per turn of the event loop,
// and a day that changes only at midnight or with the zone.
#include "Model/DisplayTime.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Model/ModelChanges.h"
#include "Model/PageRefresh.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace QUILLORY_UNITY_ID {

using namespace ModelFixture;

namespace {

class PageRefreshTest : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        clock.set(at("Europe/Berlin", 2025, 3, 12, 23, 59));
        model = make();
        spin();
    }

    ScopedMachineZone machine{"Europe/Berlin"};
    std::unique_ptr<AppModel> model;
};

} // namespace

TEST_F(PageRefreshTest, ChangesOfOneTurnFoldIntoOneCallInTheNext)
{
    using Change = PageRefresh::Change;
    int calls = 0;
    PageRefresh refresh(model->changes(), Change::counts | Change::privacy, [&] { ++calls; }, nullptr);
    for (int count = 1; count <= 30; ++count)
        ModelSeam::setCounts(*model, {{Source::notes, count}});
    ModelSeam::setProjectCounts(model->projectBook(), {{QStringLiteral("project:a"), 2}});
    model->privacy().setPrivateIDs({QStringLiteral("notes:a")});
    EXPECT_EQ(calls, 0) << "nothing is drawn while the changes come";
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    spin();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(refresh.runs(), 1);

    // Changes of groups the page does not show call nothing.
    model->bumpRevision();
    ModelSeam::setPlans(model->planRunner(), {});
    ModelSeam::setSideApps(*model, SideLayout{});
    ModelSeam::setNow(*model, model->time().now().adding(3600));
    spin();
    EXPECT_EQ(calls, 1);

    // An ask of its own, as a page does for a change it follows itself.
    refresh.request();
    refresh.request();
    spin();
    EXPECT_EQ(calls, 2);
}

TEST_F(PageRefreshTest, WhatChangesDuringAHoldIsDrawnOnceWhenItEnds)
{
    int calls = 0;
    PageRefresh refresh(model->changes(), PageRefresh::Change::counts, [&] { ++calls; }, nullptr);
    // Asked before the hold: drawn in its own turn, as ever.
    ModelSeam::setCounts(*model, {{Source::notes, 1}});
    model->changes().hold();
    QElapsedTimer since;
    since.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);

    for (int count = 2; count <= 10; ++count)
        ModelSeam::setCounts(*model, {{Source::notes, count}});
    QCoreApplication::processEvents();
    // A machine too busy to turn the loop within the hold has let it end already.
    if (since.elapsed() < ModelChanges::holdMilliseconds) {
        EXPECT_EQ(calls, 1) << "nothing is drawn while held";
    }
    ASSERT_TRUE(until([&] { return !model->changes().held(); }, 1000)) << "a hold ends by itself";
    spin();
    EXPECT_EQ(calls, 2) << "what was held is drawn once";

    // With the hold over, a change is drawn in the next turn again.
    ModelSeam::setCounts(*model, {{Source::notes, 11}});
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 3);
}

TEST_F(PageRefreshTest, EachGroupFollowsItsListsWhereverTheyAreKept)
{
    using Change = PageRefresh::Change;
    const Project garden{QStringLiteral("project:garden"), QStringLiteral("Garden"), model->time().now(), 1};
    const struct {
        const char *change;
        std::function<void()> make;
        bool counts;
        bool projects;
    } changes[] = {
        {"the projects", [&] { ModelSeam::setProjects(model->projectBook(), {garden}); }, false, true},
        {"the member counts", [&] { ModelSeam::setProjectCounts(model->projectBook(), {{garden.id, 3}}); }, true, false},
        {"the plans", [&] { ModelSeam::setPlans(model->planRunner(), {Plan{}}); }, false, true},
        {"the app counts", [&] { ModelSeam::setCounts(*model, {{Source::notes, 4}}); }, true, false},
    };
    for (const auto &change : changes) {
        int counts = 0;
        int projects = 0;
        PageRefresh countsPage(model->changes(), Change::counts, [&] { ++counts; }, nullptr);
        PageRefresh projectsPage(model->changes(), Change::projects, [&] { ++projects; }, nullptr);
        change.make();
        spin();
        EXPECT_EQ(counts, int(change.counts)) << change.change;
        EXPECT_EQ(projects, int(change.projects)) << change.change;
    }
}

TEST_F(PageRefreshTest, TheDayChangesAtMidnightAndWithTheZoneNeverOnATick)
{
    int calls = 0;
    PageRefresh refresh(model->changes(), PageRefresh::Change::day, [&] { ++calls; }, nullptr);
    const Date start = model->time().now();
    const struct {
        const char *step;
        Date now;
        std::optional<QString> zone;
        int calls;
    } steps[] = {
        {"a tick before midnight", start.adding(15), std::nullopt, 0},
        {"another", start.adding(30), std::nullopt, 0},
        {"past midnight", start.adding(75), std::nullopt, 1},
        {"a tick on the new day", start.adding(90), std::nullopt, 1},
        {"a zone where it is still yesterday", start.adding(90), QStringLiteral("Europe/London"), 2},
        {"the same day in another zone", start.adding(90), QStringLiteral("Europe/Lisbon"), 2},
    };
    for (const auto &step : steps) {
        ModelSeam::setNow(*model, step.now);
        model->time().setZone(step.zone);
        spin();
        EXPECT_EQ(calls, step.calls) << step.step;
    }
}

TEST_F(PageRefreshTest, APageReadingSomeSourcesFollowsOnlyTheirChanges)
{
    model.reset();
    const Item meeting = ItemFactory::item(Source::calendar, QStringLiteral("c"), QStringLiteral("A meeting"));
    seed({ItemFactory::item(Source::notes, QStringLiteral("a")), ItemFactory::item(Source::stickies, QStringLiteral("b")), meeting});
    model = make();
    spin();
    ASSERT_TRUE(until([&] { return model->sources().busy().isEmpty(); }));
    using Change = PageRefresh::Change;
    const auto recount = [&](Source source, int count) {
        SourceStatus::CountMap counts = model->sources().counts();
        counts.insert(source, count);
        ModelSeam::setCounts(*model, counts);
    };
    int calls = 0;
    PageRefresh notes(model->changes(), Change::content | Change::counts, [&] { ++calls; }, nullptr);
    notes.setSources({Source::notes, Source::stickies});
    const struct {
        const char *change;
        std::function<void()> make;
        bool called;
    } changes[] = {
        {"a calendar import", [&] { run(model->readAgain(Source::calendar)); }, false},
        {"the calendar counted again", [&] { recount(Source::calendar, 7); }, false},
        {"a stickies import", [&] { run(model->readAgain(Source::stickies)); }, true},
        {"a private mark, which hides what the item reaches anywhere", [&] { model->privacy().setPrivate(meeting, true); }, true},
        {"a revision counted without a note", [&] { model->bumpRevision(); }, true},
        {"the notes counted", [&] { recount(Source::notes, 9); }, true},
        {"the notes being read", [&] { ModelSeam::setBusy(*model, {Source::notes}); }, true},
    };
    for (const auto &change : changes) {
        calls = 0;
        change.make();
        spin();
        EXPECT_EQ(calls > 0, change.called) << change.change;
    }
}

TEST_F(PageRefreshTest, TheMinuteChangesOnTheFirstTickOfANewMinute)
{
    // 23:59 on the fixture's clock, with seconds to spare.
    ModelSeam::setNow(*model, model->time().now().adding(20));
    int calls = 0;
    PageRefresh refresh(model->changes(), PageRefresh::Change::minute, [&] { ++calls; }, nullptr);
    const Date start = model->time().now();
    const struct {
        double after;
        int calls;
    } ticks[] = {{15, 0}, {30, 0}, {45, 1}, {60, 1}, {105, 2}, {405, 3}};
    for (const auto &tick : ticks) {
        ModelSeam::setNow(*model, start.adding(tick.after));
        spin();
        EXPECT_EQ(calls, tick.calls) << tick.after << " s on";
    }
}

TEST_F(PageRefreshTest, ARecountAssignsTheCountsOnce)
{
    ModelSeam::setCounts(*model, {});
    QSignalSpy changed(&model->sources(), &SourceStatus::countsChanged);
    model->refreshCounts();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model->sources().counts().size(), SourceInfo::allCases().size());
}
} // namespace QUILLORY_UNITY_ID
