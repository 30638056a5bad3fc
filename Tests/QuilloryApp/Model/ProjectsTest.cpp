// Projects and the undo of their edits, on a model whose sources are never read, with the
// undo manager a window would hand over (or none).
#include "Model/Navigation.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "ProjectsFixture.h"

#include "Index/Projects.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"

#include <QSignalSpy>

namespace QUILLORY_UNITY_ID {

using namespace ProjectsFixture;

namespace {

// The name recorded as who added a member, compared later with the members that the model wrote.
const QString you = QStringLiteral("You");

Item card(const QString &key, const QString &title, const QStringList &handles)
{
    Item item = titled(Source::contacts, key, title);
    item.handles = handles;
    return item;
}

// Builds a member record directly, with a fixed date and adder. Tests put it in through the index
// and not through the project book, so no undo step is registered and the item it names need not
// exist.
Member stored(const QString &project, const QString &item, const QString &source, const QString &title,
              const std::optional<QString> &url = std::nullopt)
{
    return Member{project, item, source, title, url, Date{790000000}, QStringLiteral("Agent")};
}

// The undo manager is a member of the fixture while each model is local to its test, so the
// manager outlives the model. The last test depends on that.
class ProjectsTest : public ProjectsFixture::Test {};

} // namespace

TEST_F(ProjectsTest, WithoutAWindowEveryEditHappensAndNoStepIsKept)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds")),
                             titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Soil"))});
    // The fixture has already handed over its undo manager; taking it away leaves the model as it
    // is before any window opens.
    model->undo = nullptr;
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {QStringLiteral("notes:n1")});
    model->projectBook().renameProject(garden, QStringLiteral("Yard"));
    EXPECT_EQ(model->projectBook().addToProject(QStringList{QStringLiteral("notes:n2")}, garden.id, you), 1);
    model->projectBook().removeFromProject({QStringLiteral("notes:n1")}, garden.id);
    model->projectBook().skipSuggestion(QStringLiteral("notes:n1"), garden.id);
    // The grouping has to run its body even when there is no manager to group steps in. The item
    // was removed and turned down just before, so this addition puts it back at the end, after n2.
    model->asOneStep([&] { model->projectBook().addToProject(QStringList{QStringLiteral("notes:n1")}, garden.id, you); });
    EXPECT_EQ(model->projectBook().project(garden.id)->name, QStringLiteral("Yard"));
    EXPECT_EQ(memberItems(*model, garden.id), (QStringList{"notes:n2", "notes:n1"}));
    EXPECT_EQ(model->undoStep(), 0);

    // A window opened afterwards finds nothing to undo; its edits are kept from then on.
    model->undo = &undo;
    EXPECT_FALSE(undo.canUndo());
    // The project is read back because the local copy was returned before the rename and still
    // carries the old name.
    model->projectBook().deleteProject(*model->projectBook().project(garden.id));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Project"));
    EXPECT_EQ(model->projectBook().project(garden.id), std::nullopt);
}

TEST_F(ProjectsTest, ANewProjectSortsLastAndItsMembersComeAndGoWithItInOneStep)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds")),
                             titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Soil"))});
    const Project first = model->projectBook().createProject(QStringLiteral("First"), {});
    const Project second = model->projectBook().createProject(QStringLiteral("Second"), {});
    EXPECT_EQ(first.sort, 1);
    EXPECT_EQ(second.sort, 2);
    EXPECT_TRUE(first.id.startsWith(QStringLiteral("project:")));
    // Eight characters of prefix and 36 of a UUID written with hyphens and without braces.
    EXPECT_EQ(first.id.size(), 8 + 36);
    // Leaves one project whose sort is 2. The next one must get 3; counting projects would give 2,
    // the same place as the one that is left.
    model->projectBook().deleteProject(first);
    const int revision = model->revision();
    const Project garden = model->projectBook().createProject(
        QStringLiteral("Garden"), {QStringLiteral("notes:n1"), QStringLiteral("notes:n2"), QStringLiteral("link:https://www.example.com/a")});
    EXPECT_EQ(garden.sort, 3) << "one more than the greatest sort, not than the number of projects";
    EXPECT_GT(model->revision(), revision);
    EXPECT_EQ(model->projectBook().projects().last(), garden);
    EXPECT_EQ(model->projectBook().projectCounts().value(garden.id), 3);

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Project"));
    // One undo takes away the project and its three members together. The step then on top is the
    // deletion of the first project, made before this one.
    undo.undo();
    EXPECT_EQ(model->projectBook().project(garden.id), std::nullopt);
    EXPECT_TRUE(model->index().members(garden.id).isEmpty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Project")) << "the members were no step of their own";
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("New Project"));
    undo.redo();
    // The redo gives back an equal project, with the same id and sort, so members and later steps
    // that refer to the id still fit it.
    EXPECT_EQ(model->projectBook().project(garden.id), garden);
    EXPECT_EQ(memberItems(*model, garden.id), (QStringList{"notes:n1", "notes:n2", "link:https://www.example.com/a"}));
}

TEST_F(ProjectsTest, AddingMakesAMemberOfEachKindOfIdAndLeavesOutWhatLeadsNowhere)
{
    // Has a snippet but no title, so the snippet has to become the title of the member.
    Item untitled = titled(Source::notes, QStringLiteral("n2"), QString());
    untitled.snippet = QStringLiteral("Buy compost");
    Item seeds = titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"));
    seeds.url = QStringLiteral("https://notes.example/n1");
    const auto model = open({seeds, untitled});
    const Project other = model->projectBook().createProject(QStringLiteral("Other"), {});
    // The index holds no such mail. Its title and address can come only from this membership in
    // another project.
    model->index().addMembers({stored(other.id, QStringLiteral("mail:gone"), QStringLiteral("mail"), QStringLiteral("Old thread"),
                                      QStringLiteral("message://gone"))});
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});

    const int revision = model->revision();
    // Seven ids go in and six members come out. An id is resolved through the index, through a
    // member stored elsewhere, or from its own text when it is a link or a file; calendar:nothing
    // has none of these and is left out.
    EXPECT_EQ(model->projectBook().addToProject(QStringList{"notes:n1", "notes:n2", "link:https://www.example.org/page", "mail:gone",
                                              "file:/home/u/Report.PDF", "calendar:nothing", "file:/home/u/plan.key"},
                                  garden.id, you),
              6);
    EXPECT_EQ(model->revision(), revision + 1);
    // The rows stand in the order the ids were given, which the members must keep. A link takes
    // its host without www as title. A file takes its name as title and its source from the
    // extension, whatever its case: .PDF gives preview and .key gives keynote.
    const struct {
        const char *item;
        const char *source;
        const char *title;
        std::optional<QString> url;
    } expected[] = {
        {"notes:n1", "notes", "Seeds", QStringLiteral("https://notes.example/n1")},
        {"notes:n2", "notes", "Buy compost", std::nullopt},
        {"link:https://www.example.org/page", "safari", "example.org", QStringLiteral("https://www.example.org/page")},
        {"mail:gone", "mail", "Old thread", QStringLiteral("message://gone")},
        {"file:/home/u/Report.PDF", "preview", "Report.PDF", QStringLiteral("/home/u/Report.PDF")},
        {"file:/home/u/plan.key", "keynote", "plan.key", QStringLiteral("/home/u/plan.key")},
    };
    const QList<Member> members = model->index().members(garden.id);
    ASSERT_EQ(members.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(expected[i].item);
        EXPECT_EQ(members[i].item, QString::fromUtf8(expected[i].item));
        EXPECT_EQ(members[i].source, QString::fromUtf8(expected[i].source));
        EXPECT_EQ(members[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(members[i].url, expected[i].url);
        EXPECT_EQ(members[i].by, you);
        // Holds for every member because the clock of the fixture does not move during the test.
        EXPECT_EQ(members[i].added, clock.now());
    }
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));

    // Nothing new: no step, but the pages still read again.
    EXPECT_EQ(model->projectBook().addToProject(QStringList{"notes:n1", "link:https://www.example.org/page"}, garden.id, you), 0);
    EXPECT_EQ(model->revision(), revision + 2);
    undo.undo();
    EXPECT_TRUE(model->index().members(garden.id).isEmpty()) << "the one step left undoes the first addition";

    // Items given as values become members whether or not the index holds them.
    Item outside = titled(Source::pages, QStringLiteral("/docs/Plan.pages"), QString());
    outside.snippet = QStringLiteral("Draft");
    // This overload takes whole items, so title and snippet come from the value passed in and the
    // index is not needed. The adder is whatever the caller gives.
    EXPECT_EQ(model->projectBook().addToProject(QList<Item>{outside}, garden.id, QStringLiteral("Agent")), 1);
    EXPECT_EQ(model->index().members(garden.id).first().title, QStringLiteral("Draft"));
    EXPECT_EQ(model->index().members(garden.id).first().by, QStringLiteral("Agent"));
}

TEST_F(ProjectsTest, TurnedDownSuggestionsComeBackWithTheUndoOfWhatClearedThem)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Garden seeds")),
                             titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Garden soil"))});
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});
    const QString n1 = QStringLiteral("notes:n1");

    model->projectBook().skipSuggestion(n1, garden.id);
    EXPECT_EQ(model->index().skips(garden.id), QSet<QString>{n1});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Not This"));
    undo.undo();
    EXPECT_TRUE(model->index().skips(garden.id).isEmpty());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Not This"));
    undo.redo();
    EXPECT_EQ(model->index().skips(garden.id), QSet<QString>{n1});

    // Adding an item that was turned down also clears its dismissal. The step has to remember
    // this, so that undo both removes the member and turns the item down again, and redo clears
    // the dismissal once more.
    model->projectBook().addToProject(QStringList{n1}, garden.id, you);
    EXPECT_TRUE(model->index().skips(garden.id).isEmpty());
    undo.undo();
    EXPECT_TRUE(model->index().members(garden.id).isEmpty());
    EXPECT_EQ(model->index().skips(garden.id), QSet<QString>{n1});
    undo.redo();
    EXPECT_EQ(memberItems(*model, garden.id), QStringList{n1});
    EXPECT_TRUE(model->index().skips(garden.id).isEmpty());

    // Once the project is gone (here deleted with no step), undoing an addition to it turns
    // nothing down and leaves no redo.
    const QString n2 = QStringLiteral("notes:n2");
    model->projectBook().skipSuggestion(n2, garden.id);
    model->projectBook().addToProject(QStringList{n2}, garden.id, you);
    // While this counter is above zero, edits register no undo step. The deletion therefore leaves
    // the addition of n2 on top of the stack, pointing at a project that no longer exists.
    ++model->undoQuiet;
    model->projectBook().deleteProject(garden);
    --model->undoQuiet;
    // Run normally, this step would turn n2 down again. With the project gone it must write no
    // dismissal, which would belong to nothing, and must register no redo.
    undo.undo();
    EXPECT_TRUE(model->index().skips(garden.id).isEmpty());
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(ProjectsTest, ADeletedPrivateMirroredProjectComesBackWholeAndGoesAgainOnRedo)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Garden seeds")),
                             titled(Source::notes, QStringLiteral("n3"), QStringLiteral("Garden hose"))});
    const Project garden =
        model->projectBook().createProject(QStringLiteral("Garden"), {QStringLiteral("notes:n1"), QStringLiteral("link:https://example.com/soil")});
    const Project other = model->projectBook().createProject(QStringLiteral("Other"), {});
    // One dismissal is of an item that is also a member: bringing the members back clears it.
    model->projectBook().skipSuggestion(QStringLiteral("notes:n1"), garden.id);
    model->projectBook().skipSuggestion(QStringLiteral("notes:n3"), garden.id);
    // Written straight into the preferences, so the project counts as mirrored without the mirror
    // being set up through the model.
    model->index().setPref(Projects::mirrorKey(garden.id), QStringLiteral("on"));
    model->projectBook().setProjectPrivate(garden, true);
    model->navigation().setSelection(Pane::project(garden.id));
    // Kept as whole records, so the comparison after each undo also covers the order, the time
    // added and the adder, not only which items are members.
    const QList<Member> members = model->index().members(garden.id);
    // Because n1 is both a member and turned down, the restore has to put the dismissals back
    // after the members. The other way round, n1 would be missing here.
    const QSet<QString> skips{QStringLiteral("notes:n1"), QStringLiteral("notes:n3")};
    ASSERT_EQ(model->index().skips(garden.id), skips);

    model->projectBook().deleteProject(garden);
    EXPECT_EQ(model->projectBook().project(garden.id), std::nullopt);
    EXPECT_EQ(model->projectBook().projects(), QList<Project>{other});
    EXPECT_TRUE(model->index().members(garden.id).isEmpty());
    EXPECT_TRUE(model->index().skips(garden.id).isEmpty());
    EXPECT_EQ(model->index().pref(Projects::mirrorKey(garden.id)), std::nullopt);
    EXPECT_FALSE(model->privacy().privateIDs().contains(garden.id));
    // The page of the deleted project was open, so the selection has to fall back to the empty
    // pane; it would otherwise point at a project that is gone.
    EXPECT_EQ(model->navigation().selection(), Pane{});
    EXPECT_FALSE(model->projectBook().projectCounts().contains(garden.id));

    // The second round matters: it runs the steps that the first undo and redo registered, which
    // have to carry the members, dismissals, mark and mirror preference just as fully as the
    // original deletion.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Project"));
        undo.undo();
        EXPECT_EQ(model->projectBook().project(garden.id), garden);
        EXPECT_EQ(model->index().members(garden.id), members);
        EXPECT_EQ(model->index().skips(garden.id), skips);
        EXPECT_TRUE(model->privacy().privateIDs().contains(garden.id));
        EXPECT_EQ(model->index().pref(Projects::mirrorKey(garden.id)), QStringLiteral("on"));
        EXPECT_EQ(model->projectBook().projectCounts().value(garden.id), 2);
        EXPECT_EQ(model->navigation().selection(), Pane{}) << "the page stays at Home";

        EXPECT_EQ(undo.redoActionName(), QStringLiteral("Delete Project"));
        undo.redo();
        EXPECT_EQ(model->projectBook().project(garden.id), std::nullopt);
        EXPECT_EQ(model->index().pref(Projects::mirrorKey(garden.id)), std::nullopt);
        EXPECT_FALSE(model->privacy().privateIDs().contains(garden.id));
    }
}

TEST_F(ProjectsTest, OneStepGathersARunAndLeavesTheManagerAsItFoundIt)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("One")),
                             titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Two")),
                             titled(Source::notes, QStringLiteral("n3"), QStringLiteral("Three"))});
    // As in a window: registrations between two turns of the event loop make one step.
    undo.setGroupsByEvent(true);
    const Project a = model->projectBook().createProject(QStringLiteral("A"), {});
    const Project b = model->projectBook().createProject(QStringLiteral("B"), {});
    const Project c = model->projectBook().createProject(QStringLiteral("C"), {});
    // Turning the event loop ends the step that holds the three new projects. Without this the run
    // below could join it, and one undo would remove the projects as well.
    spin();

    model->asOneStep([&] {
        model->projectBook().addToProject(QStringList{QStringLiteral("notes:n1")}, a.id, you);
        model->projectBook().addToProject(QStringList{QStringLiteral("notes:n2")}, b.id, you);
        // A run inside a run is part of it.
        model->asOneStep([&] { model->projectBook().addToProject(QStringList{QStringLiteral("notes:n3")}, c.id, you); });
        // Read after the inner run has returned and while the outer one is still open. It is 0
        // again once the outer run ends, the same value as with no run at all.
        EXPECT_EQ(model->undoStep(), 2);
    });
    EXPECT_EQ(model->undoStep(), 0);
    // A run may change how the manager groups while it is open, so both the setting and the level
    // are checked afterwards: grouping by event is on again and no group is left open.
    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));
    // Three additions to three projects, one of them made in the nested run, go back with a single
    // undo and return with a single redo.
    undo.undo();
    for (const Project &project : {a, b, c})
        EXPECT_TRUE(model->index().members(project.id).isEmpty()) << project.name.toStdString();
    undo.redo();
    for (const Project &project : {a, b, c})
        EXPECT_EQ(model->index().members(project.id).size(), 1) << project.name.toStdString();

    // A run that registers nothing leaves no empty step behind.
    model->asOneStep([&] { model->projectBook().addToProject(QStringList{QStringLiteral("notes:n1")}, a.id, you); });
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_TRUE(model->index().members(c.id).isEmpty()) << "the one Undo still takes the whole run back";

    // A body that throws still closes its group and gives back the grouping.
    spin();
    // The undo above emptied project A, so the addition before the throw is new and registers a
    // step. The exception passes through to the caller and the addition stays: a run groups steps
    // but does not roll back, and the ordinary undo below takes it back.
    EXPECT_THROW(model->asOneStep([&] {
        model->projectBook().addToProject(QStringList{QStringLiteral("notes:n1")}, a.id, you);
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    EXPECT_EQ(model->undoStep(), 0);
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add to Project"));
    undo.undo();
    EXPECT_TRUE(model->index().members(a.id).isEmpty());
}

TEST_F(ProjectsTest, StepsAboutMembersGoAgainstTheirProjectsOneTarget)
{
    const auto model = open();
    const Member inA = stored(QStringLiteral("project:A"), QStringLiteral("notes:1"), QStringLiteral("notes"), QStringLiteral("1"));
    const Member alsoInA = stored(QStringLiteral("project:A"), QStringLiteral("notes:2"), QStringLiteral("notes"), QStringLiteral("2"));
    const Member inB = stored(QStringLiteral("project:B"), QStringLiteral("notes:1"), QStringLiteral("notes"), QStringLiteral("1"));
    // No project with these ids exists in the index. The target depends only on the project id the
    // members carry, and one target is kept for each such id.
    UndoTarget *a = model->projectBook().target({inA});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(model->projectBook().target({alsoInA, inA}), a);
    EXPECT_NE(model->projectBook().target({inB}), a);
    // Members of two projects have no single target, and neither does an empty list. A caller has
    // to expect null in both cases.
    EXPECT_EQ(model->projectBook().target({inA, inB}), nullptr);
    EXPECT_EQ(model->projectBook().target({}), nullptr);
    // One target for each of A and B; the two lookups that gave null added none.
    EXPECT_EQ(model->projectBook().projectTargets().size(), 2);
}

TEST_F(ProjectsTest, DroppingAnAgentsProjectForgetsEveryStepAboutItAndNoOther)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("One")),
                             titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Two"))});
    const Project kept = model->projectBook().createProject(QStringLiteral("Kept"), {});
    model->projectBook().addToProject(QStringList{QStringLiteral("notes:n1")}, kept.id, you);
    const Project gone = model->projectBook().createProject(QStringLiteral("Gone"), {});
    // Up to here the stack holds four steps about other projects: New Project, Add to Project, New
    // Project and Delete Project. These have to survive the drop below.
    model->projectBook().deleteProject(gone);

    // From here on the project of the agent collects a step of every kind: created, renamed, added
    // to, removed from and deleted. The undo that follows also leaves one waiting on the redo
    // side.
    const Project agents = model->projectBook().createProject(QStringLiteral("Agent's"), {});
    model->projectBook().renameProject(agents, QStringLiteral("Agent's plan"));
    model->projectBook().addToProject(QStringList{QStringLiteral("notes:n2"), QStringLiteral("notes:n1")}, agents.id, QStringLiteral("Agent"));
    model->projectBook().removeFromProject({QStringLiteral("notes:n2")}, agents.id);
    model->projectBook().deleteProject(*model->projectBook().project(agents.id));
    undo.undo();
    ASSERT_TRUE(undo.canRedo()) << "the restore registered deleting it again";

    // Removes the project and its members and forgets its steps in both directions. A step left
    // behind could bring the project back, or change it after it is gone.
    model->projectBook().dropAgentProject(agents.id);
    EXPECT_EQ(model->projectBook().project(agents.id), std::nullopt);
    EXPECT_TRUE(model->index().members(agents.id).isEmpty());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(model->projectBook().projectTargets().contains(agents.id)) << "its target stays";

    // The four earlier steps, newest first. Undoing them restores the deleted project, takes back
    // its creation, removes the one member and takes back the other project, so none is left at
    // the end.
    const QStringList left{"Delete Project", "New Project", "Add to Project", "New Project"};
    for (const QString &name : left) {
        EXPECT_EQ(undo.undoActionName(), name);
        undo.undo();
        EXPECT_EQ(model->projectBook().project(agents.id), std::nullopt) << name.toStdString();
    }
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(model->projectBook().projects().isEmpty()) << "the other projects' steps all ran";

    // Dropping an id that was never used must not create a target for it as a side effect.
    model->projectBook().dropAgentProject(QStringLiteral("project:none"));
    EXPECT_FALSE(model->projectBook().projectTargets().contains(QStringLiteral("project:none")));
}

TEST_F(ProjectsTest, RenamingIsAStepOnlyWhenTheNameChangesAndMovesAMirrorAlong)
{
    const auto model = open();
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});
    const Project kept = model->projectBook().createProject(QStringLiteral("Kept"), {});
    int revision = model->revision();
    // The same name still raises the revision, so pages read again, but the step on top stays the
    // creation of the project.
    model->projectBook().renameProject(kept, QStringLiteral("Kept"));
    EXPECT_EQ(model->revision(), revision + 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Project"));
    EXPECT_FALSE(model->projectBook().mirrorQueue());

    model->projectBook().renameProject(garden, QStringLiteral("Yard"));
    EXPECT_EQ(model->projectBook().project(garden.id)->name, QStringLiteral("Yard"));
    // A rename changes the name alone. Place and creation date are kept, so the project does not
    // move in the list.
    EXPECT_EQ(model->projectBook().project(garden.id)->sort, garden.sort);
    EXPECT_EQ(model->projectBook().project(garden.id)->created, garden.created);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Project"));
    EXPECT_FALSE(model->projectBook().mirrorQueue()) << "not mirrored";
    undo.undo();
    EXPECT_EQ(model->projectBook().project(garden.id)->name, QStringLiteral("Garden"));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Rename Project"));
    undo.redo();
    EXPECT_EQ(model->projectBook().project(garden.id)->name, QStringLiteral("Yard"));

    model->index().setPref(Projects::mirrorKey(garden.id), QStringLiteral("on"));
    // With the mirror preference on, the rename has work for the mirror, and its queue comes into
    // being here; the earlier renames left it unset. The project is read back because the local
    // copy has the old name.
    model->projectBook().renameProject(*model->projectBook().project(garden.id), QStringLiteral("Back yard"));
    EXPECT_TRUE(model->projectBook().mirrorQueue()) << "the mirror follows the new name";
    EXPECT_EQ(model->index().pref(Projects::mirrorKey(garden.id)), QStringLiteral("on"));

    // A step whose project is gone (here deleted with no step) does nothing.
    ++model->undoQuiet;
    model->projectBook().deleteProject(*model->projectBook().project(garden.id));
    --model->undoQuiet;
    // Taken after the deletion, so that it measures the undo alone. An unchanged revision shows
    // that the step stopped before it touched anything.
    revision = model->revision();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Project"));
    undo.undo();
    EXPECT_EQ(model->revision(), revision);
    EXPECT_EQ(model->projectBook().project(garden.id), std::nullopt);
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(ProjectsTest, ProjectItemsStandInForWhatTheIndexLostAndLeaveOutWhatIsPrivate)
{
    // The thread and Ann's card hold the same number written in two ways, +1-555-010-0100 and
    // 5550100100. They have to match despite the punctuation and the country code, so that marking
    // Ann hides the thread too.
    Item thread = titled(Source::messages, QStringLiteral("t1"), QStringLiteral("Lunch"));
    thread.handles = {QStringLiteral("+1-555-010-0100")};
    const Item ann = card(QStringLiteral("ann"), QStringLiteral("Ann Lee"), {QStringLiteral("5550100100")});
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds")),
                             titled(Source::notes, QStringLiteral("n2"), QStringLiteral("Secret")), thread, ann});
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});
    model->index().addMembers({
        stored(garden.id, QStringLiteral("notes:n1"), QStringLiteral("notes"), QStringLiteral("Seeds")),
        stored(garden.id, QStringLiteral("notes:n2"), QStringLiteral("notes"), QStringLiteral("Secret")),
        stored(garden.id, QStringLiteral("messages:t1"), QStringLiteral("messages"), QStringLiteral("Lunch")),
        stored(garden.id, QStringLiteral("link:https://www.example.com/soil"), QStringLiteral("safari"), QStringLiteral("Soil"),
               QStringLiteral("https://www.example.com/soil")),
        stored(garden.id, QStringLiteral("notes:hidden"), QStringLiteral("notes"), QStringLiteral("Hidden")),
        stored(garden.id, QStringLiteral("pages:/docs/Plan.pages"), QStringLiteral("pages"), QStringLiteral("Plan"),
               QStringLiteral("/docs/Plan.pages")),
        stored(garden.id, QStringLiteral("odd:1"), QStringLiteral("odd"), QStringLiteral("Odd")),
    });
    model->privacy().setPrivate(*model->index().item(QStringLiteral("notes:n2")), true);
    // The index holds no item with this id, so the mark goes in by id directly. It shows that a
    // member is also checked by its own mark when its item is lost.
    model->index().setPrivate(QStringLiteral("notes:hidden"), true);
    model->privacy().setPrivate(ann, true);

    // Runs locked and then unlocked and expects the same list both times: an unlock does not bring
    // private members into the items of a project.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        model->privacy().setUnlockedUntil(open ? std::optional<Date>(clock.now().adding(60)) : std::nullopt);
        const QList<Item> items = model->projectBook().projectItems(garden.id);
        QStringList ids;
        for (const Item &item : items)
            ids.append(item.id);
        // Three of the seven members are left out: n2 and hidden for their own marks, and the
        // thread because of Ann. The other four keep the order in which they were added.
        EXPECT_EQ(ids, (QStringList{"notes:n1", "link:https://www.example.com/soil", "pages:/docs/Plan.pages", "odd:1"}));
        ASSERT_EQ(items.size(), 4);

        // An item the index still holds is returned as it is there, and not rebuilt from the
        // member.
        EXPECT_EQ(items[0], *model->index().item(QStringLiteral("notes:n1")));
        Item link;
        link.id = QStringLiteral("link:https://www.example.com/soil");
        link.source = Source::safari;
        link.title = QStringLiteral("Soil");
        link.snippet = QStringLiteral("example.com");
        link.container = QStringLiteral("Saved link");
        link.url = QStringLiteral("https://www.example.com/soil");
        link.modified = Date{790000000};
        link.kind = QStringLiteral("tab");
        EXPECT_EQ(items[1], link);
        EXPECT_EQ(items[2].source, Source::pages);
        EXPECT_EQ(items[2].kind, QStringLiteral("doc"));
        EXPECT_EQ(items[2].container, QString());
        EXPECT_EQ(items[2].snippet, QString());
        EXPECT_EQ(items[3].source, Source::safari) << "a source word no source has";
    }
}

TEST_F(ProjectsTest, AStandInForAConversationThatNamesAPrivatePersonIsLeftOut)
{
    const auto model = open({card(QStringLiteral("ann"), QStringLiteral("Ann Lee"),
                                  {QStringLiteral("ann@example.com"), QStringLiteral("+15550100199")}),
                             card(QStringLiteral("bo"), QStringLiteral("Bo Chan"), {QStringLiteral("bo@example.com")})});
    const Project trip = model->projectBook().createProject(QStringLiteral("Trip"), {});
    // None of these items is in the index any more; the members kept their old titles.
    const struct {
        const char *item;
        const char *source;
        const char *title;
        bool shown;
    } cases[] = {
        {"messages:chat1", "messages", "Ann Lee", false},
        {"messages:chat2", "messages", "ann lee, Bo Chan", false},
        {"messages:+15550100199", "messages", "", false},
        {"calls:c9", "calls", "(555) 010-0199", false},
        {"mail:m1", "mail", "From ANN@example.com", false},
        {"contacts:old", "contacts", "Ann Lee (work)", false},
        {"messages:chat3", "messages", "Bo Chan", true},
        {"calls:c10", "calls", "(555) 010-0100", true},
        {"notes:n9", "notes", "Ann Lee's birthday", true},
        {"link:https://example.com/ann@example.com", "safari", "Ann's page", true},
    };
    QList<Member> members;
    for (const auto &c : cases)
        members.append(stored(trip.id, QString::fromUtf8(c.item), QString::fromUtf8(c.source), QString::fromUtf8(c.title)));
    model->index().addMembers(members);

    // Asks the project book again on each call, so the same question can be put before and after
    // the mark.
    const auto shown = [&] {
        QStringList ids;
        for (const Item &item : model->projectBook().projectItems(trip.id))
            ids.append(item.id);
        return ids;
    };
    QStringList all;
    for (const auto &c : cases)
        all.append(QString::fromUtf8(c.item));
    // The whole list shows first, so whatever is missing later is missing because of the mark and
    // not because a member could not be turned into an item.
    EXPECT_EQ(shown(), all) << "nobody is private yet";

    model->privacy().setPrivate(*model->index().item(QStringLiteral("contacts:ann")), true);
    QStringList expected;
    for (const auto &c : cases) {
        if (c.shown)
            expected.append(QString::fromUtf8(c.item));
    }
    EXPECT_EQ(shown(), expected);
}

TEST_F(ProjectsTest, SuggestionsComeFromTheConnectedSuggestedSourcesOnly)
{
    QList<Item> items;
    // The number in the title is padded to two digits so that sorting by title gives the numeric
    // order: 02 comes before 10, where plain 2 would come after it. The key is not padded.
    for (int i = 0; i < 35; ++i)
        items.append(titled(Source::notes, QString::number(i), QStringLiteral("Garden note %1").arg(i, 2, 10, QLatin1Char('0'))));
    items.append(titled(Source::notes, QStringLiteral("private"), QStringLiteral("Garden diary")));
    // The two reminders differ in the last argument, and only the one made without it is offered
    // in the end. Their titles are set afterwards, which replaces whatever the helper gave them.
    items.append(ModelFixture::reminder(QStringLiteral("done"), Date{790000000}, false, true));
    items.last().title = QStringLiteral("Garden tools");
    items.append(ModelFixture::reminder(QStringLiteral("open"), Date{790000000}));
    items.last().title = QStringLiteral("Water the garden");
    items.append(titled(Source::messages, QStringLiteral("m"), QStringLiteral("Garden chat")));
    items.append(titled(Source::stickies, QStringLiteral("s"), QStringLiteral("Garden sticky")));
    const auto model = open(items);
    model->privacy().setPrivate(*model->index().item(QStringLiteral("notes:private")), true);
    // Stickies is no longer connected: its items stay in the index but are not offered.
    ModelSeam::setEnabled(*model, model->sources().enabled() - AppModel::SourceSet{Source::stickies});
    // Note 0 becomes a member at once, so 34 notes are left that could be offered.
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {QStringLiteral("notes:0")});

    const QList<Item> offered = model->projectBook().suggestions(garden);
    // The list is cut at 30. Starting after the member it runs from note 1 to note 30, and notes
    // 31 to 34 fall off the end.
    ASSERT_EQ(offered.size(), 30);
    QStringList ids;
    for (const Item &item : offered)
        ids.append(item.id);
    EXPECT_EQ(ids.first(), QStringLiteral("notes:1")) << "the member is not offered";
    EXPECT_EQ(ids.last(), QStringLiteral("notes:30"));

    // Note 0 is taken out again so that it can be turned down like the others. With all 35
    // dismissed, the limit no longer hides what comes after them, and the diary, the other
    // reminder, the chat and the sticky are seen to be left out for their own reasons.
    model->projectBook().removeFromProject({QStringLiteral("notes:0")}, garden.id);
    for (int i = 0; i < 35; ++i)
        model->projectBook().skipSuggestion(QStringLiteral("notes:%1").arg(i), garden.id);
    ids.clear();
    for (const Item &item : model->projectBook().suggestions(garden))
        ids.append(item.id);
    EXPECT_EQ(ids, QStringList{"reminders:open"});

    // Without its spaces this name has two letters. It gets no suggestions at all, although many
    // titles begin with them.
    const Project tiny = model->projectBook().createProject(QStringLiteral(" Ga "), {});
    EXPECT_TRUE(model->projectBook().suggestions(tiny).isEmpty());
}

// Only items that can name the project are read whole; what is offered stays what a look at
// every item gives: letter cases of any script, the same web page as a member, and Finder copies
// of files another app shows, even when that app's item names nothing.
TEST_F(ProjectsTest, SuggestionsMatchTheWholeScanWhileReadingOnlyLikelyItems)
{
    // Adds an address to a titled item, since the address decides two things here: whether a page
    // is the same as a member, and whether two apps show the same file.
    const auto web = [](Source source, const QString &key, const QString &title, const QString &url) {
        Item item = titled(source, key, title);
        item.url = url;
        return item;
    };
    const auto model = open({
        titled(Source::notes, QStringLiteral("upper"), QStringLiteral("KÜCHE PLAN")),
        titled(Source::notes, QStringLiteral("longer"), QStringLiteral("Küchenmesser")),
        web(Source::safari, QStringLiteral("member"), QStringLiteral("Recipes"), QStringLiteral("https://example.com/recipes")),
        web(Source::safari, QStringLiteral("same"), QStringLiteral("Recipe site"), QStringLiteral("https://www.example.com/recipes/#top")),
        web(Source::safari, QStringLiteral("other"), QStringLiteral("News"), QStringLiteral("https://example.com/news")),
        web(Source::pages, QStringLiteral("budget"), QStringLiteral("Budget"), QStringLiteral("file:///home/u/budget.pages")),
        web(Source::finder, QStringLiteral("budget"), QStringLiteral("Küche budget"), QStringLiteral("file:///home/u/budget.pages")),
        web(Source::pages, QStringLiteral("menu"), QStringLiteral("Menu"), QStringLiteral("file:///home/u/menu.pages")),
        web(Source::finder, QStringLiteral("menu"), QStringLiteral("küche menu"), QStringLiteral("file:///home/u/menu.pages")),
        web(Source::finder, QStringLiteral("list"), QStringLiteral("Küche list"), QStringLiteral("file:///home/u/list.txt")),
    });
    // A private item hides no Finder copy.
    model->privacy().setPrivate(*model->index().item(QStringLiteral("pages:menu")), true);
    // The spaces around the name must not take part in matching. The one member does not name the
    // project; it is there so that its address can lead to the page with the same address.
    const Project kitchen = model->projectBook().createProject(QStringLiteral(" Küche "), {QStringLiteral("safari:member")});

    QStringList ids;
    for (const Item &item : model->projectBook().suggestions(kitchen))
        ids.append(item.id);
    // The capital spelling matches, and the longer word Küchenmesser does not. The page
    // safari:same is the member's address apart from www, the last slash and the fragment. The
    // Finder copy of the budget is left out because Pages shows that file, while the copy of the
    // menu stays because its Pages item is private.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("notes:upper"), QStringLiteral("safari:same"), QStringLiteral("finder:list"),
                                QStringLiteral("finder:menu")}));
}

TEST_F(ProjectsTest, APrivateProjectShowsOnlyWhileUnlockedAndItsPageClosesWhenLocked)
{
    const auto model = open();
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});
    const Project kitchen = model->projectBook().createProject(QStringLiteral("Kitchen"), {});
    // Clears the steps of the two creations, so that the check at the end speaks of the marks
    // alone.
    undo.removeAllActions();
    model->navigation().setSelection(Pane::project(garden.id));

    int revision = model->revision();
    model->projectBook().setProjectPrivate(garden, true);
    EXPECT_EQ(model->revision(), revision + 1);
    // The open page belonged to the project that has just become private while everything is
    // locked, so the selection goes back to the empty pane.
    EXPECT_EQ(model->navigation().selection(), Pane{});
    EXPECT_EQ(model->projectBook().sidebarProjects(), QList<Project>{kitchen});
    // The full list still holds private projects, locked or not. Only the sidebar list leaves them
    // out, so code that shows projects to the user has to choose between the two.
    EXPECT_EQ(model->projectBook().projects(), (QList<Project>{garden, kitchen}));

    model->privacy().setUnlockedUntil(clock.now().adding(60));
    EXPECT_EQ(model->projectBook().sidebarProjects(), (QList<Project>{garden, kitchen}));
    model->navigation().setSelection(Pane::project(kitchen.id));
    model->projectBook().setProjectPrivate(kitchen, true);
    EXPECT_EQ(model->navigation().selection(), Pane::project(kitchen.id)) << "the unlock lasts";
    // Goes one second past the 60 of the unlock, and no event loop turn follows. The list must
    // therefore compare the end of the unlock with the present time and not wait for a relock to
    // clear it.
    clock.advance(61);
    EXPECT_TRUE(model->projectBook().sidebarProjects().isEmpty()) << "an unlock past its time counts as over";

    model->projectBook().setProjectPrivate(garden, false);
    EXPECT_EQ(model->projectBook().sidebarProjects(), QList<Project>{garden});
    EXPECT_FALSE(undo.canUndo()) << "marks are no undo steps";
}

TEST_F(ProjectsTest, AQuickAddGoesIntoTheProjectWithoutAStep)
{
    const auto model = open({titled(Source::reminders, QStringLiteral("r1"), QStringLiteral("Buy seeds"))});
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});
    undo.removeAllActions();

    // The first id is not in the index, so the typed line becomes the title. The second is, and
    // its own title is used. The third is a link, whose title is its host whatever text was given.
    model->projectBook().addNew(QStringLiteral("notes:new"), Source::notes, QStringLiteral("Typed line"), garden.id);
    model->projectBook().addNew(QStringLiteral("reminders:r1"), Source::reminders, QStringLiteral("As typed"), garden.id);
    model->projectBook().addNew(QStringLiteral("link:https://example.com/read"), Source::safari, QStringLiteral("Read later"), garden.id);
    const QList<Member> members = model->index().members(garden.id);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0], (Member{garden.id, QStringLiteral("notes:new"), QStringLiteral("notes"), QStringLiteral("Typed line"),
                                  std::nullopt, clock.now(), you}));
    EXPECT_EQ(members[1].title, QStringLiteral("Buy seeds")) << "the index's item wins";
    EXPECT_EQ(members[2].title, QStringLiteral("example.com"));
    EXPECT_EQ(model->projectBook().projectCounts().value(garden.id), 3);
    EXPECT_FALSE(undo.canUndo());
    // The counter that keeps steps from being registered must be back at zero. Left raised, it
    // would silently keep all later edits of this model off the undo stack.
    EXPECT_EQ(model->undoQuiet, 0);
}

TEST_F(ProjectsTest, TheNameSheetMakesOrRenamesAndClosesOnAName)
{
    const auto model = open({titled(Source::notes, QStringLiteral("n1"), QStringLiteral("Seeds"))});
    QSignalSpy prompts(&model->projectBook(), &ProjectBook::projectPromptChanged);
    const ProjectPrompt fresh;
    model->projectBook().setProjectPrompt(fresh);
    // Setting the same prompt again still sends the signal, so the setter must not skip values
    // that are equal.
    model->projectBook().setProjectPrompt(fresh);
    EXPECT_EQ(prompts.count(), 2) << "every prompt is shown";
    EXPECT_NE(ProjectPrompt().id, fresh.id);

    // Only white space counts as no name: nothing is made, and the prompt stays so that the sheet
    // remains open.
    model->projectBook().answerProjectPrompt(QStringLiteral(" \n\t"));
    EXPECT_TRUE(model->projectBook().projects().isEmpty());
    EXPECT_EQ(model->projectBook().projectPrompt(), fresh);

    // A search is active beforehand to show that making a project clears it; the new page is then
    // what the user sees.
    model->navigation().setSearch(QStringLiteral("seeds"));
    model->projectBook().answerProjectPrompt(QStringLiteral("  Garden\n"));
    ASSERT_EQ(model->projectBook().projects().size(), 1);
    const Project garden = model->projectBook().projects().first();
    EXPECT_EQ(garden.name, QStringLiteral("Garden"));
    EXPECT_EQ(model->navigation().selection(), Pane::project(garden.id));
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(model->projectBook().projectPrompt(), std::nullopt);

    model->navigation().setSelection(Pane{});
    // No project but an item: the new project takes the item in, and the selection does not move
    // to it.
    model->projectBook().setProjectPrompt(ProjectPrompt{QUuid::createUuid(), std::nullopt, {QStringLiteral("notes:n1")}});
    model->projectBook().answerProjectPrompt(QStringLiteral("Seeds"));
    EXPECT_EQ(model->navigation().selection(), Pane{}) << "a project made with items stays where the items were";
    EXPECT_EQ(model->projectBook().projectCounts().value(model->projectBook().projects().last().id), 1);

    // A prompt that carries a project renames it, so the number of projects stays at two.
    model->projectBook().setProjectPrompt(ProjectPrompt{QUuid::createUuid(), garden, {}});
    model->projectBook().answerProjectPrompt(QStringLiteral("Yard"));
    EXPECT_EQ(model->projectBook().project(garden.id)->name, QStringLiteral("Yard"));
    EXPECT_EQ(model->projectBook().projects().size(), 2);
}

TEST_F(ProjectsTest, AStepOutlivingItsModelDoesNothing)
{
    // Not const, unlike in the other tests, because the model is destroyed before the undo manager
    // that still holds its steps.
    auto model = open();
    const Project garden = model->projectBook().createProject(QStringLiteral("Garden"), {});
    model->projectBook().deleteProject(garden);
    model.reset();
    // Two steps are left, the deletion and the creation. Each is used up by an undo without
    // reaching the destroyed model, and since nothing is done, nothing is registered for redo.
    undo.undo();
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
}
} // namespace QUILLORY_UNITY_ID
