// Plan steps and their undo outside a demo run: the real script interpreter acting on the
// stand-in Notes store, the machine's event store and text files in a scratch folder.
#include "Model/PlanRunner.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include "Connectors/Automation.h"
#include "Connectors/StickiesConnector.h"
#include "EventStore.h"
#include "Fixtures/Programs.h"
#include "Model/DemoState.h"
#include "Model/PlanActions.h"
#include "Model/ProjectBook.h"
#include "NotesStore.h"
#include "Plans/Plans.h"
#include "ScriptHost.h"

namespace QUILLORY_UNITY_ID {

namespace {

// Sets the script time-out for one scope.
class ScopedScriptTimeout {
public:
    // The setting is static, so it reaches every script started while this object lives. The
    // destructor clears it, also when a failed assertion leaves the test early.
    explicit ScopedScriptTimeout(double seconds) { Automation::setScriptTimeout(seconds); }
    ~ScopedScriptTimeout() { Automation::setScriptTimeout(std::nullopt); }
    // Copying is ruled out because the copy's destructor would clear the time-out while the first
    // object still counts on it.
    ScopedScriptTimeout(const ScopedScriptTimeout &) = delete;
    ScopedScriptTimeout &operator=(const ScopedScriptTimeout &) = delete;
};

// A file that cannot be opened gives "(missing)" rather than nothing, so that it is not taken for
// an empty file and shows plainly in a failed comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Makes the folders above the file as needed and replaces what the file held. The assertion leaves
// this function alone, not the test that called it.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Tests put their items in with seed() before make(), then use ran() and undone(), which return
// the plan as the index holds it. Effects are checked in the Notes store, the event store or the
// files themselves, since outside a demo run the steps act on those.
class PlanSteps : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        ASSERT_FALSE(scripts.path().isEmpty()) << "quillory-script is not built";
        // The stand-in Notes store is the user's, shared by every test of this process.
        QFile::remove(NotesStore::defaultPath());
        documents = folder + QStringLiteral("/Documents");
        QDir().mkpath(documents);
    }

    // The note as the index of a Notes read holds it: its text cut short.
    static Item indexed(const NotesStore &notes, const NotesStore::Note &note)
    {
        // The cut at 1500 characters matters to the tests of long notes: a step that used the
        // indexed text would lose the rest, so it has to read the whole note.
        Item item = ItemFactory::item(Source::notes, note.id, note.name(), note.plaintext().left(1500));
        item.container = notes.folder(note.folder)->name;
        item.modified = note.modified;
        return item;
    }

    // The text file "a.txt" of three lines, with "a.txt" and "a 2.txt" in Archive beside it.
    Item textFile()
    {
        // Both "a.txt" and "a 2.txt" are taken in Archive, so the next free name is "a 3.txt". The
        // three files differ in content, which would give away an overwritten one.
        write(documents + QStringLiteral("/a.txt"), "First line\nSecond line\nThird line\n");
        write(documents + QStringLiteral("/Archive/a.txt"), "old");
        write(documents + QStringLiteral("/Archive/a 2.txt"), "older");
        Item file = ItemFactory::item(Source::textedit, QStringLiteral("a"), QStringLiteral("a.txt"));
        file.url = documents + QStringLiteral("/a.txt");
        return file;
    }

    // Drafts, runs and reads back the plan.
    Plan ran(AppModel &model, const Plan &plan)
    {
        // Stores the plan without showing it. A refused draft is reported here, ahead of the less
        // clear failures that would follow.
        EXPECT_TRUE(model.planRunner().draftPlan(plan, false));
        run(model.planRunner().runPlan(plan.id));
        EXPECT_EQ(model.planRunner().runningPlan(), std::nullopt);
        return model.index().plan(plan.id).value();
    }

    Plan undone(AppModel &model, const Plan &plan)
    {
        run(model.planRunner().undoPlan(plan.id));
        EXPECT_EQ(model.planRunner().runningPlan(), std::nullopt);
        return model.index().plan(plan.id).value();
    }

    // A note that is gone altogether gives false too, so true means that it can still be found,
    // and in a trash folder.
    static bool inTrash(const NotesStore &notes, const QString &id)
    {
        const std::optional<NotesStore::Note> note = notes.note(id);
        return note && notes.folder(note->folder)->trash;
    }

    Fixtures::ScriptInterpreter scripts;
    QString documents;
};

// Follows one text file there and back. The copy's note is made and the file set aside under a new
// name; undo puts the note in the trash and the file in its old place.
TEST_F(PlanSteps, ACopiedTextFileGoesToArchiveUnderAFreeNameAndUndoBringsItBack)
{
    const Item file = textFile();
    seed({file});
    const auto model = make();
    const Plan plan = ran(*model, Plans::copyToNotes({file}, QStringLiteral("From Files"), QStringLiteral("You")));
    const PlanStep step = plan.steps.first();
    ASSERT_EQ(step.state, StepState::done) << step.why.toStdString();
    EXPECT_EQ(plan.state, PlanState::done);

    const NotesStore notes;
    const NotesStore::Note copy = notes.note(step.made).value();
    EXPECT_EQ(notes.folder(copy.folder)->name, QStringLiteral("From Files"));
    EXPECT_TRUE(copy.body.startsWith(QStringLiteral("<div><b>a.txt</b></div>"))) << copy.body.toStdString();
    EXPECT_TRUE(copy.plaintext().contains(QStringLiteral("First line\nSecond line\nThird line"))) << copy.plaintext().toStdString();
    const QString aside = documents + QStringLiteral("/Archive/a 3.txt");
    // Where the file was, then where it went. Undo needs both, as the second name depends on what
    // Archive held at the time.
    EXPECT_EQ(step.from, (QStringList{*file.url, aside}));
    EXPECT_FALSE(QFile::exists(*file.url));
    EXPECT_EQ(contents(aside), "First line\nSecond line\nThird line\n");
    EXPECT_EQ(contents(documents + QStringLiteral("/Archive/a.txt")), "old");
    EXPECT_EQ(contents(documents + QStringLiteral("/Archive/a 2.txt")), "older");

    const Plan back = undone(*model, plan);
    EXPECT_EQ(back.state, PlanState::undone);
    EXPECT_EQ(back.steps.first().state, StepState::undone);
    // Undo does not erase the note but moves it to the trash, where it can still be found.
    EXPECT_TRUE(inTrash(notes, step.made));
    EXPECT_EQ(contents(*file.url), "First line\nSecond line\nThird line\n");
    EXPECT_FALSE(QFile::exists(aside));
}

TEST_F(PlanSteps, UndoOfACopyLeavesANewFileAloneAndGoesOnWhenTheNoteIsGone)
{
    // In the first row undo is held up, so the step stays done with the reason written on it. In
    // the second the note is already gone, which must not keep the file from coming back.
    const struct {
        const char *name;
        bool newFile;
        bool noteGone;
        StepState state;
        const char *why;
    } cases[] = {
        {"a new file in place", true, false, StepState::done, "Undo didn't work: A file is already where it was."},
        {"the note deleted by hand", false, true, StepState::undone, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves "a 3.txt" in Archive. Without a clean folder the second case would
        // set its file aside as "a 4.txt", and the last check would look for the wrong name.
        QDir(documents).removeRecursively();
        const Item file = textFile();
        seed({file});
        const auto model = make();
        const Plan plan = ran(*model, Plans::copyToNotes({file}, QStringLiteral("From Files"), QStringLiteral("You")));
        const QString made = plan.steps.first().made;
        ASSERT_FALSE(made.isEmpty());
        if (c.newFile)
            write(*file.url, "new");
        if (c.noteGone) {
            NotesStore notes;
            // Deleted twice, because one deletion would leave the note in the trash, where undo
            // could still find it.
            notes.deleteNote(made);
            notes.deleteNote(made);
        }

        const Plan back = undone(*model, plan);
        EXPECT_EQ(back.steps.first().state, c.state);
        EXPECT_EQ(back.steps.first().why, QString::fromUtf8(c.why));
        // With a single step, the plan's state follows the step's: when its undo did not work the
        // plan stays done, otherwise it is undone.
        EXPECT_EQ(back.state, c.state == StepState::done ? PlanState::done : PlanState::undone);
        EXPECT_EQ(contents(*file.url), c.newFile ? QByteArray("new") : QByteArray("First line\nSecond line\nThird line\n"));
        // The set-aside copy stays in Archive exactly when undo was held up, so the old text is
        // not lost to the new file.
        EXPECT_EQ(QFile::exists(documents + QStringLiteral("/Archive/a 3.txt")), c.newFile);
    }
}

TEST_F(PlanSteps, ACopyWhoseFileCannotBeSetAsideTakesItsNoteBack)
{
    Item file = textFile();
    QDir(documents + QStringLiteral("/Archive")).removeRecursively();
    // A plain file now has the name the folder needs, so making the folder fails. By then the note
    // has been made, which is what the step has to take back.
    write(documents + QStringLiteral("/Archive"), "a file where the folder would go");
    seed({file});
    const auto model = make();
    const Plan plan = ran(*model, Plans::copyToNotes({file}, QStringLiteral("From Files"), QStringLiteral("You")));
    const PlanStep step = plan.steps.first();
    EXPECT_EQ(step.state, StepState::failed);
    EXPECT_EQ(step.why, QStringLiteral("Quillory couldn't make the folder \u201CArchive\u201D beside \u201Ca.txt\u201D."));
    // Both records are empty again, so the failed step claims no note and no moved file, and there
    // is nothing for an undo to act on.
    EXPECT_EQ(step.made, QString());
    EXPECT_EQ(step.from, QStringList());
    EXPECT_EQ(contents(*file.url), "First line\nSecond line\nThird line\n");
    // The copy went to the trash.
    const NotesStore notes;
    // The folder made for the copy stays behind, empty. The step takes back the note, not the
    // folder.
    const NotesStore::Folder made = notes.folderNamed(notes.defaultAccount().id, QStringLiteral("From Files")).value();
    EXPECT_TRUE(notes.notes(made.id).isEmpty());
    EXPECT_FALSE(plan.canUndo());
}

TEST_F(PlanSteps, AStickyIsCopiedWholeFromItsPackage)
{
    QString text = QStringLiteral("Shopping list");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("\nItem number %1").arg(i);
    // The text must be well beyond what an index entry holds. Together with the later check that
    // the sticky's indexed body is shorter, this makes sure that the two can be told apart.
    ASSERT_GT(text.size(), 2000);
    QByteArray rtf = "{\\rtf1\\ansi ";
    // A line break in RTF source does not end a paragraph, so each one gets a \par before it;
    // otherwise the items would run together.
    rtf += text.toUtf8().replace("\n", "\\par\n");
    rtf += "}";
    write(StickiesConnector::folder() + QStringLiteral("/Shopping.rtfd/TXT.rtf"), rtf);
    const Item sticky = StickiesConnector::note(QStringLiteral("Shopping.rtfd")).value();
    ASSERT_LT(sticky.body.size(), text.size());
    seed({sticky});
    const auto model = make();
    const Plan plan = ran(*model, Plans::copyToNotes({sticky}, QStringLiteral("From Stickies"), QStringLiteral("You")));
    ASSERT_EQ(plan.steps.first().state, StepState::done) << plan.steps.first().why.toStdString();
    const NotesStore notes;
    // The last line, number 299, lies past the end of the shortened body, so it can have come only
    // from the package.
    EXPECT_TRUE(notes.note(plan.steps.first().made)->plaintext().endsWith(QStringLiteral("Item number 299")));
    // A sticky is never set aside.
    EXPECT_EQ(plan.steps.first().from, QStringList());
    EXPECT_TRUE(QFile::exists(StickiesConnector::folder() + QStringLiteral("/Shopping.rtfd/TXT.rtf")));
}

TEST_F(PlanSteps, SmallJobsRunawaysAndTheReadsAfterARun)
{
    NotesStore notes;
    const QString inbox = notes.defaultFolder(notes.defaultAccount().id).id;
    QList<Item> items;
    for (int i = 0; i < 4; ++i)
        items.append(indexed(notes, notes.makeNote(inbox, QStringLiteral("<div>Note %1</div>").arg(i))));
    seed(items);
    const auto model = make();
    model->refreshCounts();
    // The reads of the launch end first.
    ASSERT_TRUE(until([&] { return model->tasks().unfinished() == 0; }));

    EXPECT_FALSE(model->planRunner().smallJobs());
    defaults->set(QStringLiteral("plans.smallJobs"), true);
    // Follows the stored setting as soon as that changes, with no new model needed. The demo's own
    // switch, set to false below, has no say outside a demo run.
    EXPECT_TRUE(model->planRunner().smallJobs());
    model->demoState().demoSmallJobs = false;
    EXPECT_TRUE(model->planRunner().smallJobs());

    // Two of four notes is more than a quarter of Notes.
    const Plan gathering = Plans::gather(items.mid(0, 2), QStringLiteral("Desk"), QStringLiteral("You"));
    EXPECT_EQ(model->planRunner().runaway(gathering), QStringLiteral("It changes 2 of your 4 notes, more than a quarter of Notes."));
    // One of four notes is exactly a quarter and passes, since the limit is more than a quarter;
    // two of four is half and gets the warning.
    EXPECT_EQ(model->planRunner().runaway(Plans::gather(items.mid(0, 1), QStringLiteral("Desk"), QStringLiteral("You"))), std::nullopt);

    // Project steps read nothing again; a plan that moved notes reads Notes again.
    const Project project{QStringLiteral("project:D"), QStringLiteral("Desk"), Date{}, 0};
    model->index().saveProject(project);
    ran(*model, Plans::addToProject(items, project, QStringLiteral("You")));
    // Checked straight after the run, before a read could end unseen. The launch's reads were
    // waited for above, so a task found here would have been started by this plan.
    EXPECT_EQ(model->tasks().unfinished(), 0);
    EXPECT_EQ(model->projectBook().projectCounts().value(project.id), 4);
    ran(*model, gathering);
    // The one unfinished task is the new read of Notes: this plan moved notes, so what the index
    // holds of them may be out of date.
    EXPECT_EQ(model->tasks().unfinished(), 1);
}

// Three notes named Lisbon, each hard to merge in its own way: one with bold text that undo must
// restore exactly, one with a list and an escaped ampersand, and one too long for the index. They
// lie in two folders, so undo must send each back to its own.
class PlanMerges : public PlanSteps {
protected:
    void SetUp() override
    {
        PlanSteps::SetUp();
        NotesStore notes;
        const QString account = notes.defaultAccount().id;
        ideas = notes.makeFolder(account, QStringLiteral("Ideas"));
        trips = notes.makeFolder(account, QStringLiteral("Trips"));
        keptHTML = QStringLiteral("<div><b>Lisbon</b></div><div>Book the tram tour.</div>");
        // 120 sentences of 20 to 22 characters make 2530, well past the 1500 at which an indexed
        // text is cut.
        QString longText;
        for (int i = 0; i < 120; ++i)
            longText += QStringLiteral("Day %1 by the river. ").arg(i);
        // The dates decide the merge: this note, with the latest one (3000), is expected to be
        // kept, and the other two go into it.
        NotesStore::Note kept{.folder = ideas.id, .body = keptHTML, .modified = Date{3000}};
        NotesStore::Note list{.folder = trips.id,
                              .body = QStringLiteral("<div>Lisbon</div><ul><li>Passport</li><li>Sun &amp; hat</li></ul>"),
                              .modified = Date{2000}};
        NotesStore::Note essay{.folder = ideas.id, .body = QStringLiteral("<div>Lisbon</div><div>") + longText + QStringLiteral("</div>"),
                               .modified = Date{1000}};
        notes.addNote(kept);
        notes.addNote(list);
        notes.addNote(essay);
        written = {kept, list, essay};
        for (const NotesStore::Note &note : std::as_const(written))
            items.append(indexed(notes, note));
        // If the essay fitted in the index whole, the tests could not tell a merge that reads the
        // store from one that uses the shortened text.
        ASSERT_GT(essay.plaintext().size(), 1500);
        seed(items);
    }

    // The three notes form one group and so one step, with the first item as the kept note. The
    // tests count on this when they take written[0] as kept and 1 and 2 as merged.
    Plan mergePlan() const
    {
        const Plan plan = Plans::mergeDuplicates(items, QStringLiteral("You"));
        EXPECT_EQ(plan.steps.size(), 1);
        EXPECT_EQ(plan.steps.first().item, items[0].id);
        return plan;
    }

    NotesStore::Folder ideas, trips;
    QString keptHTML;
    // In the same order as items, so one index picks the same note from both.
    QList<NotesStore::Note> written;
    QList<Item> items;
};

TEST_F(PlanMerges, TheKeptNoteTakesEachWholeTextWithoutMarkupAndUndoRestoresItExactly)
{
    const auto model = make();
    const Plan plan = ran(*model, mergePlan());
    const PlanStep step = plan.steps.first();
    ASSERT_EQ(step.state, StepState::done) << step.why.toStdString();
    // The kept note's text from before the merge, markup included. Undo writes it back, so a plain
    // text version here would lose the bold title.
    EXPECT_EQ(step.prior, keptHTML);
    // Outside a demo run these are folder ids rather than names, in the order of the merged notes:
    // the list came from Trips, the essay from Ideas.
    EXPECT_EQ(step.from, (QStringList{trips.id, ideas.id}));

    const NotesStore notes;
    const NotesStore::Note kept = notes.note(written[0].id).value();
    // Starts at 1 to leave out the kept note. Comparing with the plain text of the stored notes
    // covers the essay's end and the ampersand in the list.
    for (int other = 1; other < 3; ++other)
        EXPECT_TRUE(kept.plaintext().contains(written[other].plaintext())) << other;
    EXPECT_FALSE(kept.body.contains(QStringLiteral("<li>")));
    EXPECT_FALSE(kept.body.contains(QStringLiteral("<ul>")));
    EXPECT_TRUE(kept.plaintext().contains(QStringLiteral("Merged from \u201CLisbon\u201D (Trips), ")));
    for (int other = 1; other < 3; ++other)
        EXPECT_EQ(notes.folder(notes.note(written[other].id)->folder)->name, QStringLiteral("Archive"));

    const Plan back = undone(*model, plan);
    EXPECT_EQ(back.steps.first().state, StepState::undone) << back.steps.first().why.toStdString();
    EXPECT_EQ(notes.note(written[0].id)->body, keptHTML);
    EXPECT_EQ(notes.note(written[1].id)->folder, trips.id);
    EXPECT_EQ(notes.note(written[2].id)->folder, ideas.id);
}

TEST_F(PlanMerges, AMoveThatFailsPutsBackWhatTheMergeChanged)
{
    // The second move of a note into Archive fails as Notes does when it is busy.
    const QString input = folder + QStringLiteral("/input");
    // Each script runs in a process of its own, so the number of moves so far has to be kept in a
    // file.
    const QString counter = folder + QStringLiteral("/moves");
    // The tool saves the script it is given and looks in it for the line that marks a move. The
    // second such script ends with the error; all others go on to the real interpreter with their
    // input and exit status unchanged. Because the test is for exactly 2, a later move that puts a
    // note back is let through.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(
        QStringLiteral("second-move-fails"),
        QStringLiteral("in='%1'.$$; cat > \"$in\"; "
                       "if grep -q 'set targetName to item 2 of argv' \"$in\"; then "
                       "n=$(( $(cat '%2' 2>/dev/null || echo 0) + 1 )); echo $n > '%2'; "
                       "if [ $n -eq 2 ]; then rm -f \"$in\"; echo 'Notes got an error: Notes is busy.' >&2; exit 1; fi; fi; "
                       "'%3' - < \"$in\"; status=$?; rm -f \"$in\"; exit $status")
            .arg(input, counter, scripts.path())));
    const auto model = make();
    const Plan plan = ran(*model, mergePlan());
    const PlanStep step = plan.steps.first();
    EXPECT_EQ(step.state, StepState::failed);
    EXPECT_EQ(step.why, QStringLiteral("Notes got an error: Notes is busy."));
    // Names the one note that had been moved when the failure came. The essay's move failed, so
    // its folder is not listed.
    EXPECT_EQ(step.from, QStringList{trips.id});

    const NotesStore notes;
    // The text was changed and the list note moved before the failure, so these two had to be put
    // back. The essay never left Ideas.
    EXPECT_EQ(notes.note(written[0].id)->body, keptHTML);
    EXPECT_EQ(notes.note(written[1].id)->folder, trips.id);
    EXPECT_EQ(notes.note(written[2].id)->folder, ideas.id);
    EXPECT_FALSE(plan.canUndo());
}

TEST_F(PlanSteps, RemindersGoToTheArchiveOfTheirOwnAccountAndComeBackWhileTheirListIsThere)
{
    const auto model = make();
    auto &store = static_cast<LinuxEventStore &>(model->store());
    // Without access to reminders the steps could not reach the store, so it is granted before
    // anything is added.
    store.setAuthorizationStatus(EventStore::EntityType::reminder, EventStore::AuthorizationStatus::fullAccess);
    // An account of its own, apart from any the store starts with, so that the test can tell
    // whether the Archive list was made in the right one.
    EventStore::Source cloud{.title = QStringLiteral("Cloud"), .type = EventStore::SourceType::calDAV};
    store.addSource(cloud);
    EventStore::Calendar errands{.title = QStringLiteral("Errands"), .type = EventStore::EntityType::reminder, .source = cloud.identifier};
    store.saveCalendar(errands);

    QList<Item> items;
    // Puts a reminder in the store and an item for it in the list. The item's id is built from the
    // store's own identifier, which PlanActions::appKey takes out again for the checks below.
    const auto add = [&](const QString &title, bool completed) {
        EventStore::Reminder reminder{.calendar = errands.identifier, .title = title, .completed = completed};
        store.saveReminder(reminder);
        Item item = ItemFactory::item(Source::reminders, reminder.calendarItemIdentifier, title);
        item.container = errands.title;
        // The index read it finished; the last one was opened again since.
        item.done = true;
        items.append(item);
    };
    add(QStringLiteral("Post the parcel"), true);
    add(QStringLiteral("Return the drill"), true);
    add(QStringLiteral("Water the plants"), false);
    for (const Item &item : std::as_const(items))
        model->index().upsert(item);

    // All three items are marked done, so this gives three steps, and the one added below makes
    // four. The third reminder is used twice: once to archive it, once to move it to the list it
    // is already in.
    Plan plan = Plans::archiveFinished(items, QStringLiteral("You"));
    plan.steps.append(PlanStep::make(PlanOp::moveToList, items[2].id, {}, Source::reminders, items[2].title, QString(),
                                     QString(), QStringLiteral("Errands")));
    const Plan done = ran(*model, plan);
    ASSERT_EQ(done.steps.size(), 4);
    EXPECT_EQ(done.steps[0].state, StepState::done) << done.steps[0].why.toStdString();
    EXPECT_EQ(done.steps[1].state, StepState::done) << done.steps[1].why.toStdString();
    // Whether a reminder is finished is asked of the store when the step runs. The index still has
    // it as done, and going by that would have archived an open reminder.
    EXPECT_EQ(done.steps[2].why, QStringLiteral("It isn't finished any more."));
    EXPECT_EQ(done.steps[3].why, QStringLiteral("It's already in Errands."));
    QList<EventStore::Calendar> archives;
    for (const EventStore::Calendar &list : store.calendars(EventStore::EntityType::reminder)) {
        if (list.title == QLatin1String("Archive"))
            archives.append(list);
    }
    // The first step made the list and the second used it again, so there is one Archive and not
    // two.
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(archives.first().source, cloud.identifier);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(store.reminder(PlanActions::appKey(items[i].id))->calendar, archives.first().identifier);
        EXPECT_EQ(done.steps[i].from, QStringList{errands.identifier});
    }

    // Undo is left with no list to return the reminders to. Both steps therefore stay done with
    // the reason written on them, and the plan stays done as well.
    store.removeCalendar(errands.identifier);
    const Plan back = undone(*model, done);
    EXPECT_EQ(back.state, PlanState::done);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.steps[i].state, StepState::done);
        EXPECT_EQ(back.steps[i].why, QStringLiteral("Undo didn't work: That reminder or its list is gone."));
    }
}

TEST_F(PlanSteps, ANotesThatNeverAnswersEndsTheStepAndTheRunGoesOn)
{
    NotesStore notes;
    const NotesStore::Note note = notes.makeNote(notes.defaultFolder(notes.defaultAccount().id).id, QStringLiteral("<div>Pier</div>"));
    const NotesStore::Note other = notes.makeNote(notes.defaultFolder(notes.defaultAccount().id).id, QStringLiteral("<div>Dock</div>"));
    seed({indexed(notes, note), indexed(notes, other)});
    const auto model = make();
    // Runs while the real interpreter is still in place, since the undo below needs a move that
    // has really happened.
    const Plan moving = ran(*model, Plans::gather({indexed(notes, note)}, QStringLiteral("Harbour"), QStringLiteral("You")));
    ASSERT_EQ(moving.steps.first().state, StepState::done) << moving.steps.first().why.toStdString();

    // Reads its input to the end, so that handing over the script does not fail, then sleeps for
    // 30 seconds, far beyond the one second allowed below.
    ScriptHost::setInterpreterPath(Fixtures::shellTool(QStringLiteral("hung-notes"), QStringLiteral("cat >/dev/null; exec sleep 30")));
    const ScopedScriptTimeout timeout(1);
    const QString stopped = QStringLiteral("The script did not finish within 1 second and was stopped.");

    const Plan back = undone(*model, moving);
    // An undo that was cut off leaves the step done, as its move still stands. A run cut off in
    // the same way makes the step failed, as the second half of the test shows.
    EXPECT_EQ(back.steps.first().state, StepState::done);
    EXPECT_EQ(back.steps.first().why, QStringLiteral("Undo didn't work: ") + stopped);
    EXPECT_EQ(back.state, PlanState::done);

    const Plan hung = ran(*model, Plans::gather({indexed(notes, other)}, QStringLiteral("Harbour"), QStringLiteral("You")));
    EXPECT_EQ(hung.steps.first().state, StepState::failed);
    EXPECT_EQ(hung.steps.first().why, stopped);
    // The plan ends although its one step timed out; a hung script must not leave it as running.
    EXPECT_EQ(hung.state, PlanState::done);
    // The script was stopped before it moved anything, so the note is still in its first folder,
    // in keeping with the failed step.
    EXPECT_EQ(notes.note(other.id)->folder, other.folder);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
