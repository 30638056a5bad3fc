// The agents' project and plan tools, and the undo of what agents did.
#include "DeskFixture.h"

#include "Agent/WriteBudget.h"
#include "Connectors/DiskAccess.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/Programs.h"
#include "Fixtures/RawDatabase.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "NotesStore.h"
#include "Plans/Plans.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "ScriptHost.h"

#include <QStandardPaths>

namespace QUILLORY_UNITY_ID {

namespace {

// Calls the agents' project and plan tools by name and checks three things after each call: the
// reply, the line in the agents' log, and what the index and the model hold. Each test starts with
// openSeeded, which seeds the items, opens the desk, sets the reach and makes the Kitchen project
// that later calls name. A call that changes something leaves a log line whose undo token names
// what was made, such as "plan:" and a plan's id. The derived undo suite starts from such tokens
// and checks what is taken back, what is left alone, and whether the line is then marked undone.
class AgentDeskPlansTest : public DeskFixture::Test {
protected:
    // Five notes in "Inbox", a finished and an open reminder, a sticky; Notes, Reminders and
    // Stickies connected, Notes and Reminders open to agents' changes.
    AgentDesk &openSeeded()
    {
        // The counts matter to later tests: with five notes, a plan that moves two of them changes
        // 40 percent of Notes and so passes the quarter that makes a plan big. Tools name these
        // items by source and id, so the first note is "notes:n0".
        QList<Item> items;
        for (int i = 0; i < 5; ++i) {
            Item note = ItemFactory::item(Source::notes, QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i));
            note.container = QStringLiteral("Inbox");
            items.append(note);
        }
        // Only this reminder is done. r2 stays open, so archive_finished finds nothing to change
        // when it is given r2 alone.
        Item finished = ItemFactory::item(Source::reminders, QStringLiteral("r1"), QStringLiteral("Post"));
        finished.done = true;
        finished.container = QStringLiteral("Errands");
        items.append(finished);
        items.append(ItemFactory::item(Source::reminders, QStringLiteral("r2"), QStringLiteral("Call")));
        items.append(ItemFactory::item(Source::stickies, QStringLiteral("s1"), QStringLiteral("Shelf")));
        seed(items);
        AgentDesk &agents = open();
        agents.setReach(Reach::write, Source::notes);
        agents.setReach(Reach::write, Source::reminders);
        // Made through the project book and not through create_project, so the agents' log is
        // still empty when a test begins and none of the hour's budget is spent.
        kitchen = model->projectBook().createProject(QStringLiteral("Kitchen"), {});
        return agents;
    }

    // Builds a tool's arguments from key and value pairs. A key given twice keeps its last value,
    // as QJsonObject::insert replaces.
    static QJsonObject args(std::initializer_list<QPair<QString, QJsonValue>> pairs)
    {
        QJsonObject object;
        for (const auto &[key, value] : pairs)
            object.insert(key, value);
        return object;
    }

    static QJsonArray idList(const QStringList &ids) { return QJsonArray::fromStringList(ids); }

    // Set by openSeeded. Until that has run it is a default Project, so a test must not read its
    // id or name earlier.
    Project kitchen;
};

// Covers the name rules, the match with an existing project and the hourly budget in one run,
// because the budget count at the end depends on exactly how many projects the earlier calls made.
TEST_F(AgentDeskPlansTest, CreateProjectFindsTheSameNameAndPausesWithTheBudget)
{
    AgentDesk &agents = openSeeded();
    // A name of nothing but white space counts as no name, so trimming comes before the check for
    // an empty one.
    EXPECT_EQ(refusal(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral(" \n")}})),
              QStringLiteral("A project needs a name."));
    // 81 characters are refused here and 80 are accepted further down, so the longest name that
    // passes has 80.
    EXPECT_EQ(refusal(QStringLiteral("create_project"), args({{QStringLiteral("name"), QString(81, u'a')}})),
              QStringLiteral("Keep a project's name under 80 characters."));

    // The name matches after trimming and without regard to case, and the reply carries the stored
    // name "Kitchen", not the agent's spelling. Finding a project changes nothing, so no line is
    // logged.
    const QJsonObject found = result(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral("  kitchen ")}}));
    EXPECT_EQ(found, (QJsonObject{{QStringLiteral("existed"), true}, {QStringLiteral("id"), kitchen.id}, {QStringLiteral("name"), kitchen.name}}));
    EXPECT_TRUE(agents.log().isEmpty());

    const QJsonObject made = result(QStringLiteral("create_project"), args({{QStringLiteral("name"), QString(80, u'b')}}));
    EXPECT_TRUE(made.value(QLatin1String("id")).toString().startsWith(QStringLiteral("project:")));
    EXPECT_EQ(lastLine(), QStringLiteral("Made project \u201C") + QString(80, u'b') + QStringLiteral("\u201D"));
    // The id itself begins with "project:", so the whole token reads "project:project:…". Whoever
    // reads a token must split it at the first colon only and keep the rest as the id.
    EXPECT_EQ(agents.log().first().undo, QStringLiteral("project:") + made.value(QLatin1String("id")).toString());

    // A private project of that name is not found: a new one is made.
    model->index().setPrivate(kitchen.id, true);
    // setPrivate writes the mark to the index; the privacy gate has to load it again before the
    // tools go by it. The other tests that hide a project use the same two steps in the same
    // order.
    model->privacy().reloadPrivate();
    // The reply must not give the private project away: it has a new id and no "existed" key, just
    // as if the name had never been used.
    const QJsonObject second = result(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral("Kitchen")}}));
    EXPECT_NE(second.value(QLatin1String("id")).toString(), kitchen.id);
    EXPECT_FALSE(second.contains(QLatin1String("existed")));

    // The hour's budget runs out: paused once, logged once.
    for (int i = 2; i < Agent::writesPerHour; ++i)
        ASSERT_TRUE(result(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral("P%1").arg(i)}})).contains(QLatin1String("id")));
    const QString paused =
        QStringLiteral("Quillory paused new items: 20 were added in the last hour. The user can let it continue in Quillory ▸ Settings ▸ Agents.");
    // Taken before the first refusal, so that the size can show that two refused calls add one
    // "Paused" line between them and not one each.
    const qsizetype logged = agents.log().size();
    EXPECT_EQ(refusal(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral("One more")}})), paused);
    EXPECT_TRUE(agents.held());
    EXPECT_EQ(lastLine(), QStringLiteral("Paused after 20 new items in an hour"));
    EXPECT_EQ(refusal(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral("And another")}})), paused);
    EXPECT_EQ(agents.log().size(), logged + 1);
    // The pause stops new items only. "p2" matches the P2 made in the loop, so the call still
    // answers while the desk is held.
    EXPECT_TRUE(result(QStringLiteral("create_project"), args({{QStringLiteral("name"), QStringLiteral("p2")}})).value(QLatin1String("existed")).toBool());
}

// A new project, and a plan left waiting for the user, commit with the log line that can undo
// them: when either cannot be written the call fails with the index's error, and neither the
// index nor the model's lists hold anything of it.
TEST_F(AgentDeskPlansTest, ANewProjectOrWaitingPlanKeepsItsLogLineOrFails)
{
    AgentDesk &agents = openSeeded();
    const QJsonObject garden = args({{QStringLiteral("name"), QStringLiteral("Garden")}});
    const QJsonObject gather = args({{QStringLiteral("op"), QStringLiteral("gather_notes")}, {QStringLiteral("folder"), QStringLiteral("Desk")},
                                     {QStringLiteral("ids"), idList({QStringLiteral("notes:n0"), QStringLiteral("notes:n1")})}});
    // What the model held before any refused call. Each row compares both the index and the lists
    // in memory with these, since a write rolled back in one could still linger in the other.
    const QList<Project> projects = model->projectBook().projects();
    const QList<Plan> plans = model->planRunner().plans();
    // Each tool is paired with each of the two tables it writes: its own and agent_log. Whichever
    // of the two inserts is refused, the other must not stay behind.
    const struct {
        const char *tool;
        const char *table;
        QJsonObject args;
    } rows[] = {
        {"create_project", "projects", garden},
        {"create_project", "agent_log", garden},
        {"draft_plan", "plans", gather},
        {"draft_plan", "agent_log", gather},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.tool) + " " + row.table);
        {
            // The raw connection lives only for this block, so it is gone before the tool writes
            // to the same database.
            RawDatabase raw(indexPath());
            // SQLite's RAISE(ABORT) undoes the statement that failed but keeps earlier ones in the
            // same transaction. A project written before a refused log line therefore goes away
            // only if the whole transaction is rolled back, and that is what the checks below look
            // for.
            ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(QString::fromLatin1(row.table))));
        }
        // Read just before the call: a failed write must not raise the revision, as nothing
        // changed.
        const int revision = model->revision();
        // The last word is the trigger's own message, passed on behind "index:", so the refusal is
        // known to come from this insert and not from an earlier check of the arguments.
        EXPECT_EQ(refusal(QString::fromLatin1(row.tool), row.args), QStringLiteral("That didn't work: index: refused"));
        EXPECT_TRUE(agents.log().isEmpty());
        EXPECT_TRUE(model->index().agentLog(10).isEmpty());
        EXPECT_EQ(model->index().projects(), projects);
        EXPECT_EQ(model->projectBook().projects(), projects);
        EXPECT_EQ(model->index().plans(), plans);
        EXPECT_EQ(model->planRunner().plans(), plans);
        EXPECT_EQ(model->revision(), revision);
        RawDatabase raw(indexPath());
        // Has to go before the next row, which creates a trigger of the same name and would fail
        // if this one still stood.
        ASSERT_TRUE(raw.exec(QStringLiteral("DROP TRIGGER refuse")));
    }

    const QString project = result(QStringLiteral("create_project"), garden).value(QLatin1String("id")).toString();
    EXPECT_EQ(model->projectBook().projects().size(), projects.size() + 1);
    // Dates the plan's log line a minute after the project's, so the order of the two tokens
    // below, newest first, does not hang on a tie.
    clock.advance(60);
    const QString plan = result(QStringLiteral("draft_plan"), gather).value(QLatin1String("plan")).toString();
    EXPECT_EQ(model->planRunner().plans().size(), plans.size() + 1);
    QStringList tokens;
    for (const AgentAction &action : model->index().agentLog(10))
        tokens.append(action.undo);
    // With the triggers gone the same arguments work, and each call has left exactly one line. The
    // four refused calls add none.
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("plan:") + plan, QStringLiteral("project:") + project}));
}

// Goes through the refusals in turn, then a call with nothing left to add, then a mixed one. The
// project is looked up first, then the ids are checked for presence, number and form.
TEST_F(AgentDeskPlansTest, AddToProjectDraftsAPlanOfWhatIsNotThereYet)
{
    AgentDesk &agents = openSeeded();
    EXPECT_EQ(refusal(QStringLiteral("add_to_project"), args({{QStringLiteral("ids"), idList({QStringLiteral("notes:n0")})}})),
              QStringLiteral("No project with that id."));
    EXPECT_EQ(refusal(QStringLiteral("add_to_project"), args({{QStringLiteral("project"), kitchen.id}})), QStringLiteral("Give the ids to add."));
    QStringList many;
    // The same id 501 times is still too many, so the limit counts the ids as given and not the
    // different items among them.
    for (int i = 0; i < 501; ++i)
        many.append(QStringLiteral("notes:n0"));
    EXPECT_EQ(refusal(QStringLiteral("add_to_project"), args({{QStringLiteral("project"), kitchen.id}, {QStringLiteral("ids"), idList(many)}})),
              QStringLiteral("Give at most 500 ids at a time."));
    // Each breaks the link rule in its own way: another scheme, https with no host, nothing at
    // all, a scheme that merely begins with http, and http without the slashes and host.
    for (const char *link : {"link:ftp://a.example", "link:https://", "link:", "link:httpx://a.example", "link:http:a"}) {
        EXPECT_EQ(refusal(QStringLiteral("add_to_project"),
                          args({{QStringLiteral("project"), kitchen.id}, {QStringLiteral("ids"), idList({QString::fromLatin1(link)})}})),
                  QStringLiteral("A web page goes in as link:https://…"))
            << link;
    }
    EXPECT_EQ(refusal(QStringLiteral("add_to_project"),
                      args({{QStringLiteral("project"), kitchen.id}, {QStringLiteral("ids"), idList({QStringLiteral("notes:gone")})}})),
              QStringLiteral("No item with the id notes:gone."));
    // None of the refusals above is logged; the log holds what agents did, not what they tried.
    EXPECT_TRUE(agents.log().isEmpty());

    // Puts n0 into Kitchen straight through the index, with no plan and no agent's log line, so
    // the next two calls meet an item that is already a member.
    model->index().addMembers({Member::of(model->index().item(QStringLiteral("notes:n0")).value(), kitchen.id, QStringLiteral("You"))});
    const QJsonObject none = result(QStringLiteral("add_to_project"),
                                    args({{QStringLiteral("project"), kitchen.id}, {QStringLiteral("ids"), idList({QStringLiteral("notes:n0")})}}));
    // Asking for members already there is not an error: the reply says 0 were added and holds no
    // plan, so nothing is left waiting for the user.
    EXPECT_EQ(none, (QJsonObject{{QStringLiteral("added"), 0},
                                 {QStringLiteral("note"), QStringLiteral("Those are already in Kitchen.")},
                                 {QStringLiteral("project"), kitchen.id}}));

    const QJsonObject drafted = result(
        QStringLiteral("add_to_project"),
        args({{QStringLiteral("project"), kitchen.id},
              {QStringLiteral("ids"), idList({QStringLiteral("notes:n0"), QStringLiteral("notes:n1"), QStringLiteral("link:https://www.example.com/tea")})}}));
    EXPECT_EQ(drafted.value(QLatin1String("state")).toString(), QStringLiteral("draft"));
    // Three ids give two steps: n0 is already a member and is left out, while n1 and the web page
    // remain in the order given.
    EXPECT_EQ(drafted.value(QLatin1String("steps")).toInt(), 2);
    EXPECT_EQ(drafted.value(QLatin1String("note")).toString(), QStringLiteral("Waiting for the user to review it and tap Run in Quillory ▸ Plans."));
    const Plan plan = model->index().plan(drafted.value(QLatin1String("plan")).toString()).value();
    EXPECT_EQ(plan.by, QStringLiteral("Tester"));
    EXPECT_EQ(plan.steps[1].title, QStringLiteral("example.com"));
    EXPECT_EQ(lastLine(), QStringLiteral("Drafted \u201C") + plan.title + QStringLiteral("\u201D · waiting for your Run"));
    EXPECT_EQ(agents.log().first().undo, QStringLiteral("plan:") + plan.id);
    // The agent's plan is not opened on the Plans page.
    EXPECT_EQ(model->planRunner().openPlan(), std::nullopt);
}

// Each row is built to fail at one check while the arguments it needs for the checks before it are
// in place, so its message shows which check answered. Changing the order of the checks in the
// tool can change which message a caller gets.
TEST_F(AgentDeskPlansTest, DraftPlanChecksInItsOrder)
{
    AgentDesk &agents = openSeeded();
    // The project book takes a name of 81 characters, though create_project does not. That lets
    // one row below reach the check on a list name that comes from a project and not from the
    // agent.
    const QString secret = model->projectBook().createProject(QString(81, u'c'), {QStringLiteral("reminders:r2")}).id;
    const struct {
        const char *name;
        QJsonObject args;
        QString text;
    } rows[] = {
        {"folder too long", args({{QStringLiteral("op"), QStringLiteral("archive_finished")}, {QStringLiteral("folder"), QString(81, u'f')}}),
         QStringLiteral("Keep the folder's name under 80 characters.")},
        {"unknown op", args({{QStringLiteral("op"), QStringLiteral("Gather_notes")}}),
         QStringLiteral("op is copy_to_notes, gather_notes, gather_reminders, archive_finished or merge_notes.")},
        {"copy without ids", args({{QStringLiteral("op"), QStringLiteral("copy_to_notes")}, {QStringLiteral("folder"), QStringLiteral("F")}}),
         QStringLiteral("Give the stickies or text files to copy.")},
        {"copy without folder", args({{QStringLiteral("op"), QStringLiteral("copy_to_notes")}, {QStringLiteral("ids"), idList({QStringLiteral("stickies:s1")})}}),
         QStringLiteral("Give the Notes folder to copy into.")},
        {"copy of a reminder",
         args({{QStringLiteral("op"), QStringLiteral("copy_to_notes")}, {QStringLiteral("folder"), QStringLiteral("F")}, {QStringLiteral("ids"), idList({QStringLiteral("reminders:r2")})}}),
         QStringLiteral("\u201CCall\u201D is in Reminders; copy_to_notes takes Stickies or TextEdit.")},
        {"gather without ids", args({{QStringLiteral("op"), QStringLiteral("gather_notes")}, {QStringLiteral("folder"), QStringLiteral("F")}}),
         QStringLiteral("Give the notes to gather, or a project.")},
        {"gather without folder", args({{QStringLiteral("op"), QStringLiteral("gather_notes")}, {QStringLiteral("ids"), idList({QStringLiteral("notes:n1")})}}),
         QStringLiteral("Give the Notes folder to gather into.")},
        {"project name as the list", args({{QStringLiteral("op"), QStringLiteral("gather_reminders")}, {QStringLiteral("project"), secret}}),
         QStringLiteral("Keep the list's name under 80 characters.")},
        {"nothing finished", args({{QStringLiteral("op"), QStringLiteral("archive_finished")}, {QStringLiteral("ids"), idList({QStringLiteral("reminders:r2")})}}),
         QStringLiteral("There's nothing for that to change.")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(refusal(QStringLiteral("draft_plan"), row.args), row.text) << row.name;

    // A copy changes Notes, and TextEdit too for a text file.
    agents.setReach(Reach::read, Source::notes);
    // The sticky is only read and the new note is what changes, so the reach that counts is the
    // one for Notes. Once that is back to write, the same call passes although Stickies was never
    // opened to changes.
    EXPECT_EQ(refusal(QStringLiteral("draft_plan"), args({{QStringLiteral("op"), QStringLiteral("copy_to_notes")}, {QStringLiteral("folder"), QStringLiteral("F")},
                                                           {QStringLiteral("ids"), idList({QStringLiteral("stickies:s1")})}})),
              QStringLiteral("The user hasn't allowed changes in Notes. They can allow it in Quillory ▸ Settings ▸ Agents."));
    agents.setReach(Reach::write, Source::notes);
    EXPECT_TRUE(result(QStringLiteral("draft_plan"), args({{QStringLiteral("op"), QStringLiteral("copy_to_notes")}, {QStringLiteral("folder"), QStringLiteral("F")},
                                                            {QStringLiteral("ids"), idList({QStringLiteral("stickies:s1")})}}))
                    .contains(QLatin1String("plan")));
    // Leaves Stickies as the one connected app. A missing connection is reported as such, though
    // Notes still has its write reach.
    ModelSeam::setEnabled(*model, {Source::stickies});
    EXPECT_EQ(refusal(QStringLiteral("draft_plan"), args({{QStringLiteral("op"), QStringLiteral("merge_notes")}})),
              QStringLiteral("Notes isn't connected in Quillory."));
    // One line for the single copy that was drafted; none of the refused calls has added to it.
    EXPECT_EQ(agents.log().size(), 1);

    // A project's notes stand for the ids, its name for the folder.
    ModelSeam::setEnabled(*model, {Source::notes, Source::reminders, Source::stickies});
    model->projectBook().addToProject(QStringList{QStringLiteral("notes:n2"), QStringLiteral("notes:n3")}, kitchen.id, QStringLiteral("You"));
    // Both a project and an id are given, and the project wins: n0 is not in Kitchen and must not
    // turn up among the steps, which are n2 and n3.
    const QJsonObject gathered = result(QStringLiteral("draft_plan"),
                                        args({{QStringLiteral("op"), QStringLiteral("gather_notes")}, {QStringLiteral("project"), kitchen.id},
                                              {QStringLiteral("ids"), idList({QStringLiteral("notes:n0")})}}));
    const Plan plan = model->index().plan(gathered.value(QLatin1String("plan")).toString()).value();
    QStringList moved;
    for (const PlanStep &step : plan.steps) {
        moved.append(step.item);
        EXPECT_EQ(step.target, QStringLiteral("Kitchen"));
    }
    EXPECT_EQ(moved, (QStringList{QStringLiteral("notes:n2"), QStringLiteral("notes:n3")}));
}

// With the setting on, a small plan runs within the call and replies "done". The rest of the test
// goes through what keeps a plan waiting all the same: too many items, another plan at work, or
// too large a share of an app.
TEST_F(AgentDeskPlansTest, SmallJobsRunAtOnceWhenTheUserAllowsIt)
{
    openSeeded();
    defaults->set(QStringLiteral("plans.smallJobs"), true);
    QStringList twenty, twentyOne;
    for (int i = 0; i < 21; ++i) {
        const QString id = QStringLiteral("link:https://example.com/%1").arg(i);
        (i < 20 ? twenty : twentyOne).append(id);
    }
    twentyOne = twenty + twentyOne;
    const QJsonObject ran = result(QStringLiteral("add_to_project"), args({{QStringLiteral("project"), kitchen.id}, {QStringLiteral("ids"), idList(twenty)}}));
    EXPECT_EQ(ran.value(QLatin1String("state")).toString(), QStringLiteral("done"));
    EXPECT_EQ(ran.value(QLatin1String("done")).toInt(), 20);
    EXPECT_EQ(ran.value(QLatin1String("left_alone")).toInt(), 0);
    EXPECT_TRUE(lastLine().startsWith(QStringLiteral("Ran small job \u201CAdd 20 to Kitchen\u201D · 20 done"))) << lastLine().toStdString();
    // The reply alone could be wrong, so the members are counted in the index too.
    EXPECT_EQ(model->index().members(kitchen.id).size(), 20);

    // 21 items is no small job; neither is anything while another plan runs.
    const Project other = model->projectBook().createProject(QStringLiteral("Other"), {});
    EXPECT_EQ(result(QStringLiteral("add_to_project"), args({{QStringLiteral("project"), other.id}, {QStringLiteral("ids"), idList(twentyOne)}}))
                  .value(QLatin1String("state")).toString(),
              QStringLiteral("draft"));
    ModelSeam::setRunningPlan(model->planRunner(), QStringLiteral("plan:busy"));
    // One item would run at once if nothing else did. It is drafted only because the runner is
    // marked busy.
    EXPECT_EQ(result(QStringLiteral("add_to_project"), args({{QStringLiteral("project"), other.id}, {QStringLiteral("ids"), idList(twenty.mid(0, 1))}}))
                  .value(QLatin1String("state")).toString(),
              QStringLiteral("draft"));
    // Cleared so that the next plan waits for its size alone and not for a busy runner.
    ModelSeam::setRunningPlan(model->planRunner(), std::nullopt);

    // A plan that changes more than a quarter of an app waits, and says so.
    const QJsonObject big = result(QStringLiteral("draft_plan"),
                                   args({{QStringLiteral("op"), QStringLiteral("gather_notes")}, {QStringLiteral("folder"), QStringLiteral("Desk")},
                                         {QStringLiteral("ids"), idList({QStringLiteral("notes:n0"), QStringLiteral("notes:n1")})}}));
    EXPECT_EQ(big.value(QLatin1String("state")).toString(), QStringLiteral("draft"));
    // 2 of 5 is 40 percent, above the 25 percent limit, even though two steps are far below the 20
    // that a small job may have.
    EXPECT_EQ(big.value(QLatin1String("big")).toString(), QStringLiteral("It changes 2 of your 5 notes, more than a quarter of Notes."));
}

TEST_F(AgentDeskPlansTest, ListPlansLeavesOutCancelledPlansAndPlansAboutPrivateProjects)
{
    AgentDesk &agents = openSeeded();
    const Item note = model->index().item(QStringLiteral("notes:n0")).value();
    // Makes 25 plans one second apart, F24 the newest, and cancels F24 and F20. That leaves 23,
    // more than the 20 the tool lists, so the limit is tested as well as the filter.
    for (int i = 0; i < 25; ++i) {
        Plan plan = Plans::gather({note}, QStringLiteral("F%1").arg(i), QStringLiteral("Agent"));
        plan.created = Date{1000.0 + i};
        if (i == 24 || i == 20)
            plan.state = PlanState::cancelled;
        model->index().savePlan(plan);
    }
    Plan secret = Plans::addToProject({note}, kitchen, QStringLiteral("Agent"));
    // Later than all the others, so if the private project's plan got through it would stand first
    // and the title check below would catch it.
    secret.created = Date{2000};
    model->index().savePlan(secret);
    model->index().setPrivate(kitchen.id, true);
    model->privacy().reloadPrivate();
    // savePlan wrote to the index alone, so the runner's list in memory is set from it before the
    // tool is called.
    ModelSeam::setPlans(model->planRunner(), model->index().plans());

    const QJsonArray plans = result(QStringLiteral("list_plans")).value(QLatin1String("plans")).toArray();
    ASSERT_EQ(plans.size(), 20);
    // F24 is cancelled and the plan about Kitchen is private, which makes F23 the newest that may
    // be shown.
    EXPECT_EQ(plans.first().toObject().value(QLatin1String("title")).toString(), QStringLiteral("Gather 1 note into F23"));
    // F23 was created 1000 + 23 = 1023 seconds after the start of 2001 in UTC, which is 17 minutes
    // and 3 seconds. The reply gives local time with its offset, here one hour ahead, hence
    // 01:17:03+01:00.
    EXPECT_EQ(plans.first().toObject().value(QLatin1String("created")).toString(), QStringLiteral("2001-01-01T01:17:03+01:00"));
    EXPECT_EQ(lastLine(), QStringLiteral("Listed 20 plans"));
    // Reading is logged too, but with an empty token, as there is nothing to take back.
    EXPECT_TRUE(agents.log().first().undo.isEmpty());
}

// A plan's title alone can give a private project away, through the project it adds to or through
// a folder of the same name, so both plans have to vanish from the list.
TEST_F(AgentDeskPlansTest, APlanNamingAPrivateProjectIsNotListed)
{
    openSeeded();
    const Project secret = model->projectBook().createProject(QStringLiteral("Secret"), {});
    const QList<Item> two{model->index().item(QStringLiteral("notes:n0")).value(), model->index().item(QStringLiteral("notes:n1")).value()};
    const Plan adding = model->planRunner().draftPlan(Plans::addToProject(two, secret, QStringLiteral("Agent")), false).value();
    ASSERT_EQ(adding.title, QStringLiteral("Add 2 to Secret"));
    // A gather into a folder named after it names it too.
    model->planRunner().draftPlan(Plans::gather(two, QStringLiteral("Secret"), QStringLiteral("Agent")), false);
    model->index().setPrivate(secret.id, true);
    model->privacy().reloadPrivate();

    // Compares the whole reply, so that it can hold no count or note hinting that something was
    // left out. The log line says 0 for the same reason.
    EXPECT_EQ(result(QStringLiteral("list_plans")), (QJsonObject{{QStringLiteral("plans"), QJsonArray()}}));
    EXPECT_EQ(lastLine(), QStringLiteral("Listed 0 plans"));
}

class AgentDeskUndoTest : public AgentDeskPlansTest {
protected:
    // Records a line with the given token and returns a copy of it. The tool's name is add_note
    // whatever the token, so undo has to go by the token alone.
    AgentAction logged(const QString &token)
    {
        desk().record(QStringLiteral("Tester"), QStringLiteral("add_note"), QStringLiteral("Added"), token);
        return desk().log().first();
    }
    // Reads the log again, because the caller's action is a copy that undo does not change. It
    // also requires the line to be the newest still, so an undo that logged a line of its own
    // would fail here.
    bool marked(const AgentAction &action) { return desk().log().first().id == action.id && desk().log().first().undone; }
};

// Goes through the kinds of token one after another. An item that is already gone counts as taken
// back, while one that could not be reached keeps its line undoable so the user can try again.
TEST_F(AgentDeskUndoTest, EachKindIsTakenBackOrLeftUndoableWithTheReason)
{
    Fixtures::ScriptInterpreter scripts;
    QFile::remove(NotesStore::defaultPath());
    openSeeded();

    // Nothing to take back: nothing changes, not even the counts.
    const int revision = model->revision();
    // An empty token, one without a kind, and two file tokens that do not read as a saved file:
    // the first has three numbers before the path where the second has four, and the second has a
    // path that does not start at the root.
    for (const QString &token : {QString(), QStringLiteral("nocolon"), QStringLiteral("file:1.2.3:/x.txt"), QStringLiteral("file:1.2.3.4:x.txt")}) {
        const AgentAction action = logged(token);
        run(desk().undo(action));
        EXPECT_FALSE(desk().log().first().undone);
    }
    EXPECT_EQ(model->revision(), revision);

    // What the user removed already is no failure.
    model->index().upsert(ItemFactory::item(Source::reminders, QStringLiteral("GONE"), QStringLiteral("Gone")));
    AgentAction action = logged(QStringLiteral("reminder:GONE"));
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    EXPECT_FALSE(model->index().item(QStringLiteral("reminders:GONE")));
    action = logged(QStringLiteral("event:"));
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    action = logged(QStringLiteral("file:") + folder + QStringLiteral("/moved-away.txt"));
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    // A token naming a file outside the folder add_text_file saves to moves nothing.
    const QString elsewhere = folder + QStringLiteral("/elsewhere.txt");
    QFile kept(elsewhere);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    action = logged(QStringLiteral("file:") + elsewhere);
    run(desk().undo(action));
    // The file is still there. The token is only text from the log, so the path in it is not
    // enough to have a file moved.
    EXPECT_TRUE(QFile::exists(elsewhere));

    // A note: deleted in Notes; one Notes no longer has counts as gone; a busy Notes fails.
    NotesStore notes;
    const NotesStore::Note note = notes.makeNote(notes.defaultFolder(notes.defaultAccount().id).id, QStringLiteral("<div>Tea</div>"));
    model->index().upsert(ItemFactory::item(Source::notes, note.id, QStringLiteral("Tea")));
    // Stands in for the script interpreter: it reads all its input, writes an error to stderr and
    // exits with 1, as when Notes does not answer. The path is set back below, before the second
    // try.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("busy-notes"),
                                                       QStringLiteral("cat >/dev/null; echo 'Notes got an error: Notes is busy.' >&2; exit 1")));
    action = logged(QStringLiteral("note:") + note.id);
    run(desk().undo(action));
    // The failure leaves everything as it was: the line is not marked, the item stays in the index
    // and the problem gives the reason. That is why the very same action can succeed a moment
    // later.
    EXPECT_FALSE(desk().log().first().undone);
    EXPECT_EQ(model->problem(), QStringLiteral("Undo didn't work: Notes got an error: Notes is busy."));
    EXPECT_TRUE(model->index().item(QStringLiteral("notes:") + note.id));
    ScriptHost::setInterpreterPath(scripts.path());
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    // Undo moves the note to the trash folder and does not erase it, so the user can still get it
    // back from there.
    EXPECT_TRUE(notes.folder(notes.note(note.id)->folder)->trash);
    EXPECT_FALSE(model->index().item(QStringLiteral("notes:") + note.id));
    // Takes the note out of Notes for good, so the next undo names an id the store no longer has.
    notes.deleteNote(note.id);
    action = logged(QStringLiteral("note:") + note.id);
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));

    // A project an agent made goes with its members.
    const Project made = model->projectBook().createProject(QStringLiteral("Agent's"), {QStringLiteral("notes:n1")});
    action = logged(QStringLiteral("project:") + made.id);
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    EXPECT_EQ(model->projectBook().project(made.id), std::nullopt);
}

// The path is the same in each row, so it cannot tell the agent's file from another one put there
// later. What decides is the identity kept in the token or, for older tokens, whether the file is
// newer than its log line.
TEST_F(AgentDeskUndoTest, AFileGoesToTheTrashOnlyWhileItIsTheOneTheAgentSaved)
{
    openSeeded();
    const QString saved = DiskAccess::lib(AgentDesk::textEditFolder);
    const QString plan = saved + QStringLiteral("/Plan.txt");
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // Opens for appending, so one helper serves both to make a file and to add to one: "agent's
    // plan" becomes "agent's plan and more". It returns nothing because ASSERT_TRUE can only be
    // used in a void function.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
    };
    // What is at the path: a file's bytes, or "-> " and a link's target.
    const auto at = [](const QString &path) {
        const QFileInfo info(path);
        const auto bytes = [](const QString &name) {
            QFile file(name);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("nothing");
        };
        // fileName is the link's own name, while the bytes are read from its target, so the row
        // with a link expects "-> Plan.txt: mine". A file that cannot be opened, such as one that
        // is gone, reads as "nothing".
        return info.isSymLink() ? QStringLiteral("-> ") + info.fileName() + QStringLiteral(": ") + bytes(info.symLinkTarget())
                                : bytes(path);
    };
    const struct {
        const char *what;
        // Tokens logged before identities were kept name the path alone.
        bool older;
        // What the user does between the agent's save and the undo. It has to run after
        // addTextFile, since it replaces or changes the file made there.
        std::function<void()> then;
        // How long before the file was made its log line is dated (older tokens only).
        double loggedEarlier;
        QString left;
    } rows[] = {
        {"untouched", false, [] {}, 0, QStringLiteral("nothing")},
        {"the user's own saved after they deleted the agent's", false,
         [&] {
             QFile::remove(plan);
             write(plan, "the user's own plan");
         },
         0, QStringLiteral("the user's own plan")},
        {"edited by the user", false, [&] { write(plan, " and more"); }, 0, QStringLiteral("agent's plan and more")},
        {"a link put in its place", false,
         [&] {
             QFile::remove(plan);
             write(saved + QStringLiteral("/Mine.txt"), "mine");
             // The relative name is resolved from the link's own folder, so the link leads to the
             // Mine.txt written beside it.
             QFile::link(QStringLiteral("Mine.txt"), plan);
         },
         0, QStringLiteral("-> Plan.txt: mine")},
        {"older token, untouched", true, [] {}, 0, QStringLiteral("nothing")},
        {"older token, a file saved after its line", true, [] {}, 60, QStringLiteral("agent's plan")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Both folders are emptied for each row: a Plan.txt left over could keep the new file from
        // getting that name, and one left in the trash would pass for this row's.
        QDir(saved).removeRecursively();
        QDir(trash).removeRecursively();
        QDir().mkpath(saved);
        const auto [name, token] = desk().addTextFile(QStringLiteral("Plan"), QStringLiteral("agent's plan"));
        ASSERT_EQ(name, QStringLiteral("Plan.txt"));
        // Taken after the file was written, so for an older token dated at this moment the file
        // does not look newer than its line.
        const double madeAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        model->index().upsert(ItemFactory::item(Source::textedit, plan, QStringLiteral("Plan")));
        AgentAction action = logged(row.older ? QStringLiteral("file:") + plan : token);
        // Sets the date on the copy alone; the line in the log keeps the desk's own time. Undo
        // judges by the action it is handed, so the copy is enough.
        action.at = Date::fromSince1970(row.older ? madeAt - row.loggedEarlier : madeAt);
        row.then();
        // Clears the message of the row before, which would otherwise still show where this row
        // expects none.
        model->setProblem(std::nullopt);

        run(desk().undo(action));
        // Marked in all rows, even where the file is left: nothing more can be taken back, so the
        // line must not offer it again. The index drops the item either way.
        EXPECT_TRUE(marked(action));
        EXPECT_FALSE(model->index().item(QStringLiteral("textedit:") + plan));
        EXPECT_EQ(at(plan), row.left);
        const bool trashed = row.left == QStringLiteral("nothing");
        // Checks both ends of the move: a trashed file must arrive with the agent's bytes, and a
        // file that was left must not have been copied there.
        EXPECT_EQ(at(trash + QStringLiteral("/files/Plan.txt")), trashed ? QStringLiteral("agent's plan") : QStringLiteral("nothing"));
        EXPECT_EQ(model->problem(), trashed ? std::optional<QString>()
                                            : QStringLiteral("The file changed since it was added, so Quillory left it."));
    }
    QDir(DiskAccess::lib(QStringLiteral("Mobile Documents"))).removeRecursively();
}

// What undo does depends on the plan's state: one still waiting is cancelled, one that is done is
// undone, and one marked as running is refused.
TEST_F(AgentDeskUndoTest, APlanIsCancelledUndoneOrLeftWhileAPlanRuns)
{
    openSeeded();
    const Item note = model->index().item(QStringLiteral("notes:n0")).value();
    // Never run, so n0 does not become a member here. The second plan can therefore add the same
    // note again.
    const Plan drafted = model->planRunner().draftPlan(Plans::addToProject({note}, kitchen, QStringLiteral("Tester")), false).value();
    AgentAction action = logged(QStringLiteral("plan:") + drafted.id);
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    EXPECT_EQ(model->index().plan(drafted.id)->state, PlanState::cancelled);

    const Plan ran = model->planRunner().draftPlan(Plans::addToProject({note}, kitchen, QStringLiteral("Tester")), false).value();
    run(model->planRunner().runPlan(ran.id));
    action = logged(QStringLiteral("plan:") + ran.id);
    // Marks a different plan as running. Undoing a finished plan means running its steps back,
    // which has to wait for the other one, so the line stays undoable and the same action works
    // once the runner is free.
    ModelSeam::setRunningPlan(model->planRunner(), QStringLiteral("plan:other"));
    run(desk().undo(action));
    EXPECT_FALSE(desk().log().first().undone);
    EXPECT_EQ(model->problem(), QStringLiteral("Another plan is running. Try this again when it has finished."));
    ModelSeam::setRunningPlan(model->planRunner(), std::nullopt);
    run(desk().undo(action));
    EXPECT_TRUE(marked(action));
    EXPECT_EQ(model->index().plan(ran.id)->state, PlanState::undone);
    // Checks the effect and not just the state: n0 has left Kitchen again.
    EXPECT_TRUE(model->index().members(kitchen.id).isEmpty());

    Plan running = Plans::addToProject({note}, kitchen, QStringLiteral("Tester"));
    // Only the saved state says running; the runner itself was set free above. That state alone is
    // enough to refuse, with a message about this plan and not about another one.
    running.state = PlanState::running;
    model->index().savePlan(running);
    action = logged(QStringLiteral("plan:") + running.id);
    run(desk().undo(action));
    EXPECT_FALSE(desk().log().first().undone);
    EXPECT_EQ(model->problem(), QStringLiteral("That plan is still running. Stop it first."));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
