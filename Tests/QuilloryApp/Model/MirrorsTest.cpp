// Project mirrors through the real script interpreter on the stand-in Notes store and the
// machine's event store: turning them on and off, what each failure says, renames in order, and
// a demo run's renames of the members' containers.
#include "QuilloryApp/Support/ModelFixture.h"

#include "EventStore.h"
#include "Fixtures/Programs.h"
#include "Index/Projects.h"
#include "Model/DemoState.h"
#include "Model/ProjectBook.h"
#include "NotesStore.h"
#include "ScriptHost.h"
#include "Workspace.h"

namespace QUILLORY_UNITY_ID {

namespace {

// Notes counts as running (and so connected) while `notesRunning` holds.
class NotesDesk final : public Workspace {
public:
    // Tests flip this mid-run. As launchInBackground answers false, clearing it leaves Notes
    // unreachable for the calls that follow, although isInstalled still says true.
    bool notesRunning = true;
    bool isInstalled(const QString &) const override { return true; }
    bool isRunning(const QString &) const override { return notesRunning; }
    bool launchInBackground(const QString &) override { return false; }
    void reveal(const QString &) override {}
};

// Each test starts with an empty Notes store, no recorded consent for Notes and the built
// interpreter. Reminders starts ungranted, so a test that needs lists calls grantReminders after
// make().
class Mirrors : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing interpreter is
        // reported once here instead of as a row of wrong folder counts.
        ASSERT_FALSE(scripts.path().isEmpty()) << "quillory-script is not built";
        // The stand-in Notes store and the consent Notes' reads record are the user's, shared
        // by every test of this process.
        QFile::remove(NotesStore::defaultPath());
        // Without this, consent recorded by an earlier test would carry over and the order of the
        // tests could change a result.
        Defaults::standard().remove(QStringLiteral("notes.granted"));
    }

    // The cast is unchecked and holds because the model's store is a LinuxEventStore here. It
    // gives the tests the setters that grant access, remove lists and make writes fail.
    static LinuxEventStore &machine(AppModel &model) { return static_cast<LinuxEventStore &>(model.store()); }

    static void grantReminders(AppModel &model)
    {
        machine(model).setAuthorizationStatus(EventStore::EntityType::reminder, EventStore::AuthorizationStatus::fullAccess);
    }

    // The id comes from the name in capitals, so Garden gets project:GARDEN. A copy with another
    // name keeps that id, which is how the rename tests stay on one mirror setting.
    static Project project(const QString &name) { return Project{QStringLiteral("project:") + name.toUpper(), name, Date{}, 1}; }

    // How many folders of the default Notes account have the name.
    static int folders(const QString &name)
    {
        // The store is opened anew for each count, so the result includes what the interpreter's
        // process has written since the last one.
        const NotesStore notes;
        int found = 0;
        for (const NotesStore::Folder &folder : notes.folders(notes.defaultAccount().id))
            found += folder.name == name;
        return found;
    }

    // Counts the reminder lists with exactly this title across the accounts, so a list that was
    // made twice shows as 2 and not merely as present.
    static int lists(AppModel &model, const QString &name)
    {
        int found = 0;
        for (const EventStore::Calendar &list : model.store().calendars(EventStore::EntityType::reminder))
            found += list.title == name;
        return found;
    }

    // A stand-in interpreter that fails every script as Notes does when it is busy.
    static QString busyNotes()
    {
        // cat drains the script from standard input first, so the caller can finish writing before
        // the tool exits. The line on standard error comes back as the tail of the model's problem
        // text.
        return Fixtures::shellTool(QStringLiteral("busy-notes"),
                                   QStringLiteral("cat >/dev/null; echo 'Notes got an error: Notes is busy.' >&2; exit 1"));
    }

    // desk is declared before scopedDesk, which is built on it. Members are destroyed in reverse
    // order, so the scope ends while desk still exists.
    NotesDesk desk;
    ScopedWorkspace scopedDesk{desk};
    Fixtures::ScriptInterpreter scripts;
};

// Runs one project through on, off and on again. The counts of 1 after each step show that off
// deletes nothing and that the second on picks up what is there.
TEST_F(Mirrors, TurningOnMakesTheFolderAndTheListOnceAndOffLeavesThem)
{
    const auto model = make();
    grantReminders(*model);
    const Project garden = project(QStringLiteral("Garden"));

    // Taken before the call, because the test asks that the revision grows and not that it reaches
    // a certain number.
    const int before = model->revision();
    run(model->projectBook().setMirror(garden, true));
    EXPECT_EQ(model->problem(), std::nullopt);
    EXPECT_TRUE(model->projectBook().isMirrored(garden));
    EXPECT_GT(model->revision(), before);
    EXPECT_EQ(folders(QStringLiteral("Garden")), 1);
    EXPECT_EQ(lists(*model, QStringLiteral("Garden")), 1);
    // The list lives in the account of the default list.
    const EventStore::Calendar defaultList = model->store().defaultCalendarForNewReminders().value();
    for (const EventStore::Calendar &list : model->store().calendars(EventStore::EntityType::reminder)) {
        if (list.title == QLatin1String("Garden")) {
            EXPECT_EQ(list.source, defaultList.source);
        }
    }
    // A mirror has a place in Notes and in Reminders, both under the project's name, and none in
    // Calendar, which answers nullopt.
    EXPECT_EQ(model->projectBook().mirrorPlace(Dest::notes, garden), QStringLiteral("Garden"));
    EXPECT_EQ(model->projectBook().mirrorPlace(Dest::reminders, garden), QStringLiteral("Garden"));
    EXPECT_EQ(model->projectBook().mirrorPlace(Dest::calendar, garden), std::nullopt);

    run(model->projectBook().setMirror(garden, false));
    EXPECT_FALSE(model->projectBook().isMirrored(garden));
    // Off is stored as the absence of the key, not as a value that says off.
    EXPECT_EQ(model->index().pref(Projects::mirrorKey(garden.id)), std::nullopt);
    EXPECT_EQ(folders(QStringLiteral("Garden")), 1);
    EXPECT_EQ(lists(*model, QStringLiteral("Garden")), 1);

    // On again: the folder is there already and the list is found, so neither doubles.
    run(model->projectBook().setMirror(garden, true));
    EXPECT_TRUE(model->projectBook().isMirrored(garden));
    EXPECT_EQ(model->problem(), std::nullopt);
    EXPECT_EQ(folders(QStringLiteral("Garden")), 1);
    EXPECT_EQ(lists(*model, QStringLiteral("Garden")), 1);
}

// Each row sets up which app can be reached and which one fails, then checks the setting, the one
// sentence shown and the Notes folder. The row's name is also the project's name, so it turns up
// in the expected sentence.
TEST_F(Mirrors, TurningOnSaysWhyAnAppMadeNothing)
{
    const struct Case {
        const char *name;
        bool notes;
        // Has an effect only together with notes: the interpreter is swapped for one that refuses
        // each script.
        bool notesFails;
        bool reminders;
        // Removes every reminder list after access is granted, which leaves Reminders without an
        // account to make a list in.
        bool noLists;
        // The lists stay readable but saving fails, so the store's own text ends the sentence.
        bool listsFail;
        std::optional<QString> banner; // showing before the call
        // One success is enough: NotesBusy gets its list and NoAccount its folder, so both end up
        // on, while BothFail gets neither and stays off.
        bool mirrored;
        // When both apps fail, the Reminders sentence is the one left showing, as in BothFail.
        const char *problem;
    } cases[] = {
        {"Neither", false, false, false, false, false, std::nullopt, false, "Connect Notes or Reminders first, then try again."},
        // An older banner says nothing about this mirror: it gives way.
        {"Stale", false, false, false, false, false, QStringLiteral("Calendar could not be read: gone."), false,
         "Connect Notes or Reminders first, then try again."},
        {"NotesBusy", true, true, true, false, false, std::nullopt, true,
         "Notes didn't make the NotesBusy folder: Notes got an error: Notes is busy."},
        {"NoAccount", true, false, true, true, false, std::nullopt, true,
         "Reminders didn't make the NoAccount list: Reminders has no account to make the list in."},
        // This call's own sentence stays when neither was made.
        {"Locked", false, false, true, false, true, QStringLiteral("Calendar could not be read: gone."), false,
         "Reminders didn't make the Locked list: The store is locked."},
        {"BothFail", true, true, true, true, false, std::nullopt, false,
         "Reminders didn't make the BothFail list: Reminders has no account to make the list in."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before make(), which opens the store: otherwise lists made or removed by the
        // row before would still count in this one.
        QFile::remove(folder + QStringLiteral("/events.sqlite"));
        const auto model = make();
        desk.notesRunning = c.notes;
        // The path is shared by the whole process and outlives the model, so each row sets it,
        // also to put the working interpreter back after a busy one.
        ScriptHost::setInterpreterPath(c.notesFails ? busyNotes() : scripts.path());
        if (c.reminders)
            grantReminders(*model);
        if (c.noLists) {
            for (const EventStore::Calendar &list : model->store().calendars(EventStore::EntityType::reminder))
                machine(*model).removeCalendar(list.identifier);
        }
        if (c.listsFail)
            machine(*model).setWriteFailure(QStringLiteral("The store is locked."));
        // Set last before the call, so that nothing in the preparation can replace the banner and
        // a change in it is setMirror's doing.
        model->setProblem(c.banner);
        const Project named = project(QString::fromLatin1(c.name));

        run(model->projectBook().setMirror(named, true));
        EXPECT_EQ(model->projectBook().isMirrored(named), c.mirrored);
        EXPECT_EQ(model->problem(), QString::fromUtf8(c.problem));
        // The Notes store is not emptied between rows. The count still holds because each row has
        // a project name of its own.
        EXPECT_EQ(folders(named.name), c.notes && !c.notesFails ? 1 : 0);
    }
}

// Queues a rename and its undo back to back. If the undo ran first, the slow first rename would
// finish last and leave Beta as the name.
TEST_F(Mirrors, ARenameAndItsUndoReachNotesAndRemindersInOrder)
{
    // The first rename's script is held back, so the second would overtake it unless it waits;
    // its input holds the run arguments "Alpha" and "Beta" one after the other.
    const QString input = folder + QStringLiteral("/input");
    // The tool saves its input to a file named with its process id, so two runs at once don't
    // share it. It then hands the file to the real interpreter and passes on that exit status. The
    // undo's input has Beta before Alpha, so it doesn't match and isn't delayed.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(
        QStringLiteral("slow-first-rename"),
        QStringLiteral("in='%1'.$$; cat > \"$in\"; if grep -q AlphaBeta \"$in\"; then sleep 0.5; fi; '%2' - < \"$in\"; "
                       "status=$?; rm -f \"$in\"; exit $status")
            .arg(input, scripts.path())));
    const auto model = make();
    grantReminders(*model);
    Project alpha = project(QStringLiteral("Alpha"));
    run(model->projectBook().setMirror(alpha, true));
    ASSERT_TRUE(model->projectBook().isMirrored(alpha));

    // Same id, new name: the project as it is after the rename. The old name travels as the
    // separate second argument.
    Project beta = alpha;
    beta.name = QStringLiteral("Beta");
    // The count before queueing is the mark to return to, since other tasks of the model may be
    // unfinished already.
    const int tasks = model->tasks().unfinished();
    model->projectBook().queueMirrorRename(beta, QStringLiteral("Alpha"));
    model->projectBook().queueMirrorRename(alpha, QStringLiteral("Beta"));
    ASSERT_TRUE(until([&] { return model->tasks().unfinished() <= tasks; }, 20000));

    EXPECT_EQ(model->problem(), std::nullopt);
    EXPECT_EQ(folders(QStringLiteral("Alpha")), 1);
    EXPECT_EQ(folders(QStringLiteral("Beta")), 0);
    EXPECT_EQ(lists(*model, QStringLiteral("Alpha")), 1);
    EXPECT_EQ(lists(*model, QStringLiteral("Beta")), 0);
    EXPECT_TRUE(model->projectBook().isMirrored(alpha));
}

TEST_F(Mirrors, RenamingMakesAMissingFolderAndLeavesAListOfTheNewName)
{
    const auto model = make();
    grantReminders(*model);
    const EventStore::Calendar defaultList = model->store().defaultCalendarForNewReminders().value();
    // Both lists go into the default list's account, so the old and the new title exist side by
    // side there.
    EventStore::Calendar old{.title = QStringLiteral("Shed"), .type = EventStore::EntityType::reminder, .source = defaultList.source};
    EventStore::Calendar taken{.title = QStringLiteral("Workshop"), .type = EventStore::EntityType::reminder, .source = defaultList.source};
    machine(*model).saveCalendar(old);
    machine(*model).saveCalendar(taken);
    // Mirrored, but its folder was deleted in Notes.
    Project workshop = project(QStringLiteral("Workshop"));
    // The setting is written directly because setMirror would make the folder whose absence is
    // tested.
    model->index().setPref(Projects::mirrorKey(workshop.id), QStringLiteral("on"));

    run(model->projectBook().renameMirror(workshop, QStringLiteral("Shed")));
    EXPECT_EQ(model->problem(), std::nullopt);
    EXPECT_EQ(folders(QStringLiteral("Workshop")), 1);
    // Looked up by identifier, which shows that this very list kept its title. With a Workshop
    // list present, retitling Shed would have made two of that name.
    EXPECT_EQ(model->store().calendar(old.identifier)->title, QStringLiteral("Shed"));
    EXPECT_EQ(lists(*model, QStringLiteral("Workshop")), 1);

    // No list of either name: none is made here.
    Project loft = project(QStringLiteral("Loft"));
    // A rename retitles a list it finds but doesn't make one: with no Attic list to start from, no
    // Loft list appears.
    run(model->projectBook().renameMirror(loft, QStringLiteral("Attic")));
    EXPECT_EQ(lists(*model, QStringLiteral("Loft")), 0);
}

TEST_F(Mirrors, RenameFailuresKeepTheOldNamesAndTheSetting)
{
    const auto model = make();
    grantReminders(*model);
    Project porch = project(QStringLiteral("Porch"));
    run(model->projectBook().setMirror(porch, true));
    ASSERT_TRUE(model->projectBook().isMirrored(porch));
    Project deck = porch;
    deck.name = QStringLiteral("Deck");

    // This breaks Notes alone, as lists go through the event store. The two apps are renamed
    // independently, so the list becomes Deck while the folder stays Porch.
    ScriptHost::setInterpreterPath(busyNotes());
    run(model->projectBook().renameMirror(deck, QStringLiteral("Porch")));
    EXPECT_EQ(model->problem(), QStringLiteral("Notes kept the folder as Porch: Notes got an error: Notes is busy."));
    EXPECT_EQ(lists(*model, QStringLiteral("Deck")), 1);
    EXPECT_EQ(folders(QStringLiteral("Porch")), 1);

    // With Notes out of reach, the next rename has just Reminders to try, and the problem text can
    // come from there alone.
    desk.notesRunning = false;
    machine(*model).setWriteFailure(QStringLiteral("The store is locked."));
    // Tries to go back from Deck to Porch. The write fails, so the list keeps Deck, the name the
    // first rename gave it.
    run(model->projectBook().renameMirror(porch, QStringLiteral("Deck")));
    EXPECT_EQ(model->problem(), QStringLiteral("Reminders kept the list as Deck: The store is locked."));
    EXPECT_EQ(lists(*model, QStringLiteral("Deck")), 1);
    EXPECT_TRUE(model->projectBook().isMirrored(porch));
}

TEST_F(Mirrors, DemoRenamesMoveTheMembersContainersOneAfterAnother)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    const auto member = [](Source source, const QString &key, const QString &container) {
        Item item = ItemFactory::item(source, key, key);
        item.container = container;
        return item;
    };
    // One member of each kind sits in Attic and one note elsewhere. This tells apart what a rename
    // moves: notes and reminders whose container has the old name, but not the event or the other
    // note.
    const QList<Item> items{
        member(Source::notes, QStringLiteral("n1"), QStringLiteral("Attic")),
        member(Source::reminders, QStringLiteral("r1"), QStringLiteral("Attic")),
        member(Source::calendar, QStringLiteral("c1"), QStringLiteral("Attic")),
        member(Source::notes, QStringLiteral("n2"), QStringLiteral("Elsewhere")),
    };
    Project attic = project(QStringLiteral("Attic"));
    model->index().saveProject(attic);
    QList<Member> members;
    for (const Item &item : items) {
        model->index().upsert(item);
        members.append(Member{attic.id, item.id, rawValue(item.source), item.title, std::nullopt, Date{}, QStringLiteral("You")});
    }
    // All four must have joined the project, or an unmoved container might only mean that its item
    // is no member.
    ASSERT_EQ(model->index().addMembers(members).size(), 4);
    run(model->projectBook().setMirror(attic, true));
    ASSERT_TRUE(model->projectBook().isMirrored(attic));

    // Reads the containers back from the index in the order of items. The local items keep their
    // first values and would show no change.
    const auto containers = [&] {
        QStringList found;
        for (const Item &item : items)
            found << model->index().item(item.id)->container;
        return found;
    };
    // The delay in seconds is keyed by the new name, so it holds back the rename to Loft and not
    // the one to Studio.
    model->demoState().demoMirrorDelay.insert(QStringLiteral("Loft"), 0.4);
    Project loft = attic;
    loft.name = QStringLiteral("Loft");
    Project studio = attic;
    studio.name = QStringLiteral("Studio");
    model->projectBook().queueMirrorRename(loft, QStringLiteral("Attic"));
    model->projectBook().queueMirrorRename(studio, QStringLiteral("Loft"));

    // At 0.3 s the first rename is still inside its 0.4 s delay. Studio has no delay, so unmoved
    // containers show that it waits its turn.
    pass(0.3);
    EXPECT_EQ(containers(), (QStringList{QStringLiteral("Attic"), QStringLiteral("Attic"), QStringLiteral("Attic"), QStringLiteral("Elsewhere")}));
    EXPECT_FALSE(model->projectBook().mirrorQueue().isFinished());
    pass(0.4);
    EXPECT_TRUE(model->projectBook().mirrorQueue().isFinished());
    // About 0.7 s in, both have run: Attic became Loft, then Loft became Studio. The second rename
    // finds the members only because the first had already moved them.
    EXPECT_EQ(containers(), (QStringList{QStringLiteral("Studio"), QStringLiteral("Studio"), QStringLiteral("Attic"), QStringLiteral("Elsewhere")}));
    // A delay is used up by the rename it belongs to, so it can't slow a later one to the same
    // name.
    EXPECT_TRUE(model->demoState().demoMirrorDelay.isEmpty());
}

} // namespace
} // namespace QUILLORY_UNITY_ID
