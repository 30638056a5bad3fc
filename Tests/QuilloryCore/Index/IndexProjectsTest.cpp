#include "Index/Index.h"

#include "Clock.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "IndexTesting.h"
#include "Plans/Plans.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;

namespace {

Member member(const QString &project, const QString &item, double added = 10,
              std::optional<QString> url = std::nullopt)
{
    return Member{project, item, QStringLiteral("notes"), QStringLiteral("Title ") + item, url, Date{added},
                  QStringLiteral("You")};
}

QStringList itemsOf(const QList<Member> &members)
{
    QStringList out;
    for (const Member &m : members)
        out.append(m.item);
    return out;
}

Plan plan(int n, PlanState state = PlanState::done)
{
    Plan made = Plan::make(QStringLiteral("plan:%1").arg(n), QStringLiteral("Plan %1").arg(n), "You",
                           Date{1000.0 + n}, {});
    made.state = state;
    return made;
}

QStringList planIDs(const QList<Plan> &plans)
{
    QStringList out;
    for (const Plan &p : plans)
        out.append(p.id);
    return out;
}

} // namespace

TEST(IndexProjectsTest, SavesAndOrdersProjects)
{
    Index index(freshPath(), key());
    index.saveProject({"project:B", "Beta", Date{200.5}, 1});
    index.saveProject({"project:A", "Alpha", Date{100.25}, 1});
    index.saveProject({"project:C", "Gamma", Date{50}, 0});
    // Saving again renames and moves, but keeps the first creation time.
    index.saveProject({"project:C", "Gamma 2", Date{999}, 2});
    index.saveProject({"project:D", "Wide", Date{1}, qint64(1) << 40});

    const QList<Project> projects = index.projects();
    ASSERT_EQ(projects.size(), 4);
    EXPECT_EQ(projects[0], (Project{"project:A", "Alpha", Date{100.25}, 1}));
    EXPECT_EQ(projects[1].id, "project:B");
    EXPECT_EQ(projects[2], (Project{"project:C", "Gamma 2", Date{50}, 2}));
    // Ordered by what was stored, read back in 32 bits.
    EXPECT_EQ(projects[3], (Project{"project:D", "Wide", Date{1}, 0}));
}

TEST(IndexProjectsTest, AddsMembersAndClearsTheirSkips)
{
    Index index(freshPath(), key());
    EXPECT_TRUE(index.addMembers({}).isEmpty());

    const Member first = member("project:P", "notes:1", 10, "https://example.com/a");
    index.addMembers({first});
    for (const char *item : {"notes:1", "notes:2", "notes:3", "notes:9"})
        index.skip("project:P", item);
    const Member again{"project:P", "notes:1", "notes", "Other title", std::nullopt, Date{99}, "Agent"};

    const QList<Member> added = index.addMembers({member("project:P", "notes:2", 11), again,
                                                  member("project:P", "notes:3", 11), member("project:Q", "notes:1", 5)});
    EXPECT_EQ(itemsOf(added), (QStringList{"notes:2", "notes:3", "notes:1"}));
    EXPECT_EQ(added[2].project, "project:Q");
    EXPECT_EQ(index.skips("project:P"), QSet<QString>{"notes:9"});

    const QList<Member> members = index.members("project:P");
    EXPECT_EQ(itemsOf(members), (QStringList{"notes:1", "notes:2", "notes:3"}));
    EXPECT_EQ(members[0], first);
    EXPECT_EQ(members[1].url, std::nullopt);
    EXPECT_EQ(index.memberCounts(), (QHash<QString, int>{{"project:P", 3}, {"project:Q", 1}}));
    const QStringList projects = index.projectIDs("notes:1");
    EXPECT_EQ(QSet<QString>(projects.cbegin(), projects.cend()), (QSet<QString>{"project:P", "project:Q"}));
    EXPECT_TRUE(index.members("project:none").isEmpty());

    index.removeMembers("project:P", {"notes:1", "notes:missing", "notes:3"});
    EXPECT_EQ(itemsOf(index.members("project:P")), QStringList{"notes:2"});
    index.unskip("project:P", "notes:9");
    EXPECT_TRUE(index.skips("project:P").isEmpty());
}

TEST(IndexProjectsTest, AFailedAdditionLeavesNothingBehind)
{
    const QString path = freshPath();
    Index index(path, key());
    {
        RawDatabase raw(path, key());
        raw.exec("DROP TABLE project_skips");
    }
    EXPECT_TRUE(index.addMembers({member("project:P", "notes:1"), member("project:P", "notes:2")}).isEmpty());
    EXPECT_TRUE(index.members("project:P").isEmpty());
}

TEST(IndexProjectsTest, DeletesAProjectWholeOrNotAtAll)
{
    const QString path = freshPath();
    Index index(path, key());
    const auto fill = [&](const QString &id) {
        index.saveProject({id, "Trip", Date{1}, 0});
        index.addMembers({member(id, "notes:1"), member(id, "notes:2")});
        index.skip(id, "notes:3");
        index.setPrivate(id, true);
        index.setPref("mirror." + id, "on");
    };
    fill("project:P");
    fill("project:Q");
    index.savePlan(plan(1));

    index.deleteProject("project:P");
    EXPECT_EQ(index.projects().size(), 1);
    EXPECT_TRUE(index.members("project:P").isEmpty());
    EXPECT_TRUE(index.skips("project:P").isEmpty());
    EXPECT_EQ(index.privateIDs(), QSet<QString>{"project:Q"});
    EXPECT_EQ(index.pref("mirror.project:P"), "on");
    EXPECT_EQ(index.plans().size(), 1);

    {
        RawDatabase raw(path, key());
        raw.exec("DROP TABLE private");
    }
    index.deleteProject("project:Q");
    EXPECT_EQ(index.projects().size(), 1);
    EXPECT_EQ(index.members("project:Q").size(), 2);
    EXPECT_EQ(index.skips("project:Q"), QSet<QString>{"notes:3"});
}

TEST(IndexProjectsTest, StoresPlansNewestFirst)
{
    Index index(freshPath(), key());
    Plan first = plan(1, PlanState::draft);
    first.steps = {PlanStep::make(PlanOp::moveToFolder, "notes:a/b", {}, Source::notes, "Trip “1”",
                                  "Notes ▸ Inbox", "Move", "Trips")};
    index.savePlan(first);
    index.savePlan(plan(2));
    EXPECT_EQ(planIDs(index.plans()), (QStringList{"plan:2", "plan:1"}));
    EXPECT_EQ(index.plan("plan:1"), first);
    EXPECT_EQ(index.plan("plan:none"), std::nullopt);

    first.state = PlanState::running;
    first.ran = Date{5000};
    index.savePlan(first);
    EXPECT_EQ(index.plan("plan:1"), first);
    EXPECT_EQ(index.plans().size(), 2);

    // A plan that cannot be written leaves the stored one alone.
    Plan broken = first;
    broken.title = QString(QChar(0xDC00));
    index.savePlan(broken);
    EXPECT_EQ(index.plan("plan:1"), first);
    broken.id = "plan:broken";
    index.savePlan(broken);
    EXPECT_EQ(index.plans().size(), 2);
}

TEST(IndexProjectsTest, KeepsTheNewestTwoHundredFinishedPlansAndEveryLiveOne)
{
    const QString path = freshPath();
    Index index(path, key());
    const QList<PlanState> live = {PlanState::draft, PlanState::running, PlanState::stopped};
    for (int n = 0; n < 3; ++n)
        index.savePlan(plan(n, live[n]));
    for (int n = 3; n < 204; ++n)
        index.savePlan(plan(n, n % 2 ? PlanState::done : PlanState::cancelled));

    const QStringList kept = planIDs(index.plans());
    EXPECT_EQ(kept.size(), 203);
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(kept.contains(QStringLiteral("plan:%1").arg(n))) << n;
    EXPECT_FALSE(kept.contains("plan:3"));
    EXPECT_TRUE(kept.contains("plan:4"));

    // The plan just saved stays even when it is old and finished.
    index.savePlan(plan(3, PlanState::undone));
    EXPECT_TRUE(index.plan("plan:3").has_value());
    // A stored row nobody can read goes with the old finished ones.
    {
        RawDatabase raw(path, key());
        raw.exec("UPDATE plans SET body='' WHERE id='plan:3'");
    }
    index.savePlan(plan(300));
    EXPECT_FALSE(index.plan("plan:3").has_value());
    RawDatabase raw(path, key());
    EXPECT_EQ(raw.number("SELECT count(*) FROM plans WHERE id='plan:3'"), 0);
}

TEST(IndexProjectsTest, SavingTwoHundredAndOneFinishedPlansKeepsTwoHundred)
{
    Index index(freshPath(), key());
    for (int n = 0; n < 201; ++n)
        index.savePlan(plan(n));
    const QStringList kept = planIDs(index.plans());
    EXPECT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), "plan:200");
    EXPECT_EQ(kept.last(), "plan:1");
}

TEST(IndexProjectsTest, KeepsTheNewestFiveHundredAgentActions)
{
    Index index(freshPath(), key());
    for (int n = 0; n < 501; ++n)
        index.logAgent({QStringLiteral("a%1").arg(n), Date{double(n)}, "Claude", "add_reminder",
                        QStringLiteral("Added “%1”").arg(n), n % 2 ? "reminder:x" : "", false});
    const QList<AgentAction> all = index.agentLog(1000);
    EXPECT_EQ(all.size(), 500);
    EXPECT_EQ(all.last().id, "a1");

    const QList<AgentAction> newest = index.agentLog(10);
    ASSERT_EQ(newest.size(), 10);
    EXPECT_EQ(newest.first(), (AgentAction{"a500", Date{500}, "Claude", "add_reminder", "Added “500”", "", false}));
    EXPECT_EQ(newest.last().id, "a491");

    index.markUndone("a499");
    index.markUndone("missing");
    EXPECT_TRUE(index.agentLog(2)[1].undone);
    EXPECT_FALSE(index.agentLog(2)[1].canUndo());
}

// What the file holds of the agent log, read past the index's memory.
QStringList loggedIDs(const QString &path)
{
    RawDatabase raw(path, key());
    return raw.texts(QStringLiteral("SELECT id FROM agent_log ORDER BY rowid"));
}

TEST(IndexProjectsTest, HeldAgentActionsAreReadAtOnceAndWrittenWithTheNextCommit)
{
    const QString path = freshPath();
    auto action = [](const QString &id, double at, const QString &undo = QString()) {
        return AgentAction{id, Date{at}, "Claude", "status", "Looked", undo, false};
    };
    Index index(path, key());
    index.logAgent(action("w1", 1, "reminder:1"));
    index.holdAgent(action("r2", 2));
    index.holdAgent(action("r3", 3));
    index.markUndone("r3");
    // Readers see held actions in their place; the file does not have them yet.
    QList<AgentAction> log = index.agentLog(10);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].id, "r3");
    EXPECT_TRUE(log[0].undone);
    EXPECT_EQ(log[2].id, "w1");
    EXPECT_EQ(index.agentLog(1).first().id, "r3");
    EXPECT_EQ(loggedIDs(path), QStringList{"w1"});

    // A committed action takes the held ones along, in order.
    index.logAgent(action("w4", 4, "reminder:4"));
    EXPECT_EQ(loggedIDs(path), (QStringList{"w1", "r2", "r3", "w4"}));
    EXPECT_EQ(index.agentLog(10).size(), 4);
    EXPECT_TRUE(index.agentLog(10)[1].undone);

    index.holdAgent(action("r5", 5));
    index.flushAgentLog();
    EXPECT_EQ(loggedIDs(path).last(), "r5");
    index.flushAgentLog();
    EXPECT_EQ(index.agentLog(10).size(), 5);

    // Closing the index writes what is still held.
    {
        Index closing(path, key());
        closing.holdAgent(action("r7", 7));
    }
    EXPECT_EQ(loggedIDs(path).last(), "r7");
}

// An item and the log line that can undo it, written in a batch, reach the file in its one
// commit; a batch that fails takes both back and holds again what it took of the held actions.
TEST(IndexProjectsTest, ABatchCommitsAnItemWithItsLogLineOrNeither)
{
    const QString path = freshPath();
    auto action = [](const QString &id, double at, const QString &undo = QString()) {
        return AgentAction{id, Date{at}, "Claude", "add_note", "Added", undo, false};
    };
    Index index(path, key());
    index.holdAgent(action("r1", 1));
    index.batch([&] {
        index.upsert(ItemFactory::item(Source::notes, QStringLiteral("a")));
        index.logAgent(action("w2", 2, "demo:notes:a"));
        RawDatabase outside(path, key());
        EXPECT_EQ(outside.number(QStringLiteral("SELECT count(*) FROM items")), 0) << "nothing is committed yet";
        EXPECT_EQ(outside.number(QStringLiteral("SELECT count(*) FROM agent_log")), 0) << "nothing is committed yet";
    });
    EXPECT_EQ(loggedIDs(path), (QStringList{"r1", "w2"}));
    EXPECT_TRUE(index.item(QStringLiteral("notes:a")));

    index.holdAgent(action("r3", 3));
    EXPECT_THROW(index.batch([&] {
        index.upsert(ItemFactory::item(Source::notes, QStringLiteral("b")));
        index.logAgent(action("w4", 4, "demo:notes:b"));
        throw IndexError(QStringLiteral("stopped"));
    }),
                 IndexError);
    EXPECT_FALSE(index.item(QStringLiteral("notes:b")));
    EXPECT_EQ(loggedIDs(path), (QStringList{"r1", "w2"}));
    QStringList shown;
    for (const AgentAction &logged : index.agentLog(10))
        shown.append(logged.id);
    EXPECT_EQ(shown, (QStringList{"r3", "w2", "r1"})) << "the held action is held again";
    index.flushAgentLog();
    EXPECT_EQ(loggedIDs(path), (QStringList{"r1", "w2", "r3"}));
}

// A log line with an undo token that cannot be committed is not kept and says why; the held
// actions it would have taken along stay held. In a batch, a project or plan that cannot be
// written fails the batch too, so the line that could undo it is not kept either.
TEST(IndexProjectsTest, AnUndoableActionThatCannotBeWrittenThrowsAndKeepsNothing)
{
    const QString path = freshPath();
    auto action = [](const QString &id, double at, const QString &undo = QString()) {
        return AgentAction{id, Date{at}, "Claude", "create_project", "Made", undo, false};
    };
    Index index(path, key());
    index.holdAgent(action("r1", 1));
    auto refuse = [&](const char *table) {
        RawDatabase raw(path, key());
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(QString::fromLatin1(table))));
    };
    auto allow = [&] {
        RawDatabase raw(path, key());
        ASSERT_TRUE(raw.exec(QStringLiteral("DROP TRIGGER refuse")));
    };
    refuse("agent_log");
    EXPECT_THROW(index.logAgent(action("w2", 2, "reminder:2")), IndexError);
    allow();
    QStringList shown;
    for (const AgentAction &logged : index.agentLog(10))
        shown.append(logged.id);
    EXPECT_EQ(shown, QStringList{"r1"});

    refuse("projects");
    EXPECT_THROW(index.batch([&] {
        index.saveProject({"project:1", "Trip", Date{1}, 0});
        index.logAgent(action("w3", 3, "project:project:1"));
    }),
                 IndexError);
    allow();
    refuse("plans");
    EXPECT_THROW(index.batch([&] {
        index.savePlan(Plan::make("plan:1", "Gather", "Claude", Date{4}, {}));
        index.logAgent(action("w4", 4, "plan:plan:1"));
    }),
                 IndexError);
    allow();
    EXPECT_TRUE(index.projects().isEmpty());
    EXPECT_TRUE(index.plans().isEmpty());
    EXPECT_EQ(loggedIDs(path), QStringList{});
    index.flushAgentLog();
    EXPECT_EQ(loggedIDs(path), QStringList{"r1"});
}

TEST(IndexProjectsTest, TheAgentLogTrimsToFiveHundredAcrossOpens)
{
    const QString path = freshPath();
    {
        Index index(path, key());
        for (int n = 0; n < 499; ++n)
            index.holdAgent({QStringLiteral("a%1").arg(n), Date{double(n)}, "Claude", "search", "Searched", "", false});
        index.logAgent({"a499", Date{499}, "Claude", "add_note", "Added", "note:1", false});
    }
    Index index(path, key());
    index.holdAgent({"a500", Date{500}, "Claude", "search", "Searched", "", false});
    index.holdAgent({"a501", Date{501}, "Claude", "search", "Searched", "", false});
    // Held actions count once written.
    EXPECT_EQ(index.agentLog(1000).size(), 502);
    index.flushAgentLog();
    const QStringList ids = loggedIDs(path);
    ASSERT_EQ(ids.size(), 500);
    EXPECT_EQ(ids.first(), "a2");
    EXPECT_EQ(ids.last(), "a501");
    EXPECT_EQ(index.agentLog(1000).size(), 500);
}

TEST(IndexProjectsTest, Preferences)
{
    Index index(freshPath(), key());
    EXPECT_EQ(index.pref("side.apps"), std::nullopt);
    index.setPref("side.apps", "[1]");
    index.setPref("side.apps", "[2]");
    index.setPref("empty", "");
    EXPECT_EQ(index.pref("side.apps"), "[2]");
    EXPECT_EQ(index.pref("empty"), "");
    index.setPref("side.apps", std::nullopt);
    EXPECT_EQ(index.pref("side.apps"), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
