/*
 * Drives edits, undos and redos through the live app model on the demo data and records each
 * outcome as a named check. A ReviewRun holds the model, the check recorder and the fixtures that
 * setUp picks: one day, three reminders and a note. The sections run one after another on the same
 * index and the same undo stack, so whatever one leaves behind shows up in the next. setUp has to
 * come first because the sections read its fixtures, and putBack last because it looks for their
 * leftovers. Fixture edits go through quietly(), which keeps the undo stack down to the steps
 * under test.
 */
#include "Checks/ReviewCheck.h"

#include "Checks/CheckRun.h"
#include "Clock.h"
#include "Connectors/TempFolder.h"
#include "Demo/Demo.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/Author.h"
#include "Model/CardMimeData.h"
#include "Model/DayQueries.h"
#include "Model/DemoState.h"
#include "Model/DisplayTime.h"
#include "Model/DropProvider.h"
#include "Model/MimeDropProvider.h"
#include "Model/ProjectBook.h"
#include "Model/SourceStatus.h"
#include "Model/TimeBlocks.h"
#include "Model/When.h"
#include "UndoManager.h"

#include <QDir>
#include <QFuture>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace {

// putBack finds leftover projects by this prefix, so a project made here needs a name that starts
// with it, before and after any rename.
const QString reviewPrefix = QStringLiteral("Review ");
const QString mirrorNoteID = QStringLiteral("notes:review-check-mirror");
// Used both as the key of the delay table and as the new name in the rename; the two must match or
// the rename isn't held back.
const QString renamedMirror = QStringLiteral("Review Mirror Renamed");
// lineUndo compares this with the undo manager's action name by ==, so it must follow any change
// to that wording.
const QString renameStep = QStringLiteral("Rename Project");
// How long the mirror's first rename is held back, in seconds.
constexpr double mirrorDelay = 0.4;

QString blockCount(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" blocks");
}

// The coroutine members go on using this object after each co_await, so it must outlive the task
// that go() returns.
class ReviewRun {
public:
    explicit ReviewRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("reviewCheck"))) {}

    QCoro::Task<> go();

private:
    // Set-up: the undo manager, the review day and the free reminders and note.
    QCoro::Task<> setUp();
    void allocation();
    QCoro::Task<> calendarOffAndOn();
    QCoro::Task<> mirrorRename();
    void lineUndo();
    void redoHour();
    QCoro::Task<> threeFiles();
    void goneSubjects();
    void letGoRows();
    void cardDrag();
    void putBack();

    // Runs the body with no undo step registered.
    void quietly(const std::function<void()> &body);
    // No undo step and no problem text carries over into the next section.
    void reset();
    // Returns the project as it was when created: after a rename the copy still holds the old
    // name, which mirrorRename relies on.
    Project quietProject(const QString &name);
    // Deletes the project quietly while it is still there.
    void drop(const QString &projectID);
    // The time blocks placed on the review day.
    QList<Item> blocks() const;
    // Empty when no hour was given; the callers then look in model.problem() for the reason.
    std::optional<TimeBlock> quietBlock(const QString &reminder);
    void unblockQuietly(const TimeBlock &block);
    // The two blocks of an allocation step, compared; both are taken away again when both came.
    void pair(const QString &name, const std::optional<TimeBlock> &first, const std::optional<TimeBlock> &second, bool sameHour);
    void undoOnce();
    void redoOnce();
    // Gives the name of the step on top of the stack, or the given text when there is nothing to
    // undo.
    QString undoName(const QString &none) const;

    AppModel &model;
    CheckRun run;
    // Turns null by itself if the undo manager is destroyed, which is why the helpers test it on
    // each use.
    QPointer<UndoManager> undo;
    Date reviewDay;
    Date dayStart;
    Date dayEnd;
    // Full copies, not IDs: goneSubjects and letGoRows take reminders out of the index and put
    // them back from here.
    Item reminder1;
    Item reminder2;
    Item reminder3;
    Item freeNote;
};

void ReviewRun::quietly(const std::function<void()> &body)
{
    // A counter and not a flag, so calls can nest: 0, 1, 2, then back to 1 and 0. The guard lowers
    // it even if the body throws. The body must finish its work before it returns, since later
    // work would no longer be quiet.
    ++model.undoQuiet;
    const auto lower = qScopeGuard([this] { --model.undoQuiet; });
    body();
}

void ReviewRun::reset()
{
    if (undo)
        undo->removeAllActions();
    // Several checks read the problem text, and one left over from an earlier section could be
    // taken for theirs.
    model.setProblem(std::nullopt);
}

Project ReviewRun::quietProject(const QString &name)
{
    Project made;
    quietly([&] { made = model.projectBook().createProject(name, {}); });
    return made;
}

void ReviewRun::drop(const QString &projectID)
{
    // Looked up afresh by ID, so that a project renamed since its creation is deleted in its
    // current form and one already gone is skipped.
    if (const std::optional<Project> project = model.projectBook().project(projectID))
        quietly([&] { model.projectBook().deleteProject(*project); });
}

QList<Item> ReviewRun::blocks() const
{
    QList<Item> found = model.index().events(dayStart, dayEnd);
    // The day can hold ordinary demo events as well; only IDs containing "demo-block" count as
    // hours given to a reminder.
    found.removeIf([](const Item &item) { return !item.id.contains(QLatin1String("demo-block")); });
    return found;
}

std::optional<TimeBlock> ReviewRun::quietBlock(const QString &reminder)
{
    std::optional<TimeBlock> placed;
    quietly([&] { placed = model.timeBlocks().block(reminder, reviewDay); });
    return placed;
}

void ReviewRun::unblockQuietly(const TimeBlock &block)
{
    quietly([&] { model.timeBlocks().unblock(block); });
}

void ReviewRun::undoOnce()
{
    // With an empty stack this does nothing, so a missing step shows up in the check that follows
    // and not here.
    if (undo && undo->canUndo())
        undo->undo();
}

void ReviewRun::redoOnce()
{
    if (undo && undo->canRedo())
        undo->redo();
}

QString ReviewRun::undoName(const QString &none) const
{
    return undo && undo->canUndo() ? undo->undoActionName() : none;
}

QCoro::Task<> ReviewRun::setUp()
{
    co_await run.begin();
    undo = model.undo;
    if (!undo)
        co_await run.stop(QStringLiteral("FAIL the window gave no Undo"));

    reviewDay = model.days().day(1);
    const QTimeZone zone = model.time().zone();
    const QDate date = reviewDay.toDateTime(zone).date();
    const QDateTime start = date.startOfDay(zone);
    // Taken from the start of the next date and not by adding 24 hours, because a day on which the
    // clocks change lasts 23 or 25.
    const QDateTime end = date.addDays(1).startOfDay(zone);
    // startOfDay() can be invalid in a zone that skips the date; the bound then falls back to the
    // review day's own moment.
    dayStart = start.isValid() ? Date::fromDateTime(start) : reviewDay;
    dayEnd = end.isValid() ? Date::fromDateTime(end) : reviewDay;

    QList<Item> reminders = model.index().all(Source::reminders);
    // The title must not be empty because letGoRows compares it with the title a project row
    // carries, and an empty one would also match a row that had lost its title. Reminders already
    // in a project are left out, so that the membership seen later comes from the check's own
    // edits.
    reminders.removeIf([this](const Item &item) { return item.title.isEmpty() || !model.index().projectIDs(item.id).isEmpty(); });
    const QList<Item> notes = model.index().all(Source::notes);
    const auto note = std::find_if(notes.cbegin(), notes.cend(), [this](const Item &item) { return model.index().projectIDs(item.id).isEmpty(); });
    // The lines below index three reminders and dereference the note, so the run must end here
    // when either is short.
    if (reminders.size() < 3 || note == notes.cend())
        co_await run.stop(QStringLiteral("FAIL the demo has too few free reminders or notes (") + QString::number(reminders.size()) +
                          QLatin1Char(')'));
    reminder1 = reminders.at(0);
    reminder2 = reminders.at(1);
    reminder3 = reminders.at(2);
    freeNote = *note;
}

void ReviewRun::pair(const QString &name, const std::optional<TimeBlock> &first, const std::optional<TimeBlock> &second, bool sameHour)
{
    if (!first || !second) {
        // The blocks that came stay where they are.
        run.check(name, false, model.problem().value_or(QStringLiteral("no hour")));
        return;
    }
    // Hours that merely touch don't overlap: with a first block from 9:00 to 10:00, a second
    // starting at 10:00 passes on its start, and one starting at 9:30 and ending at 10:30 fails
    // both tests.
    const bool ok = sameHour ? second->start == first->start : second->start >= first->end || second->end <= first->start;
    run.check(name, ok, When::time(first->start) + (sameHour ? QStringLiteral(" then ") : QStringLiteral(" and ")) + When::time(second->start));
    // Both hours go, so that the next pair starts from the same empty day.
    unblockQuietly(*first);
    unblockQuietly(*second);
}

// Three pairs of drops that differ in what happens between them: nothing, an import whose read is
// older than the first block, and an import whose read is newer.
void ReviewRun::allocation()
{
    // Later sections compare the number of blocks with 0 and 1 outright, so a day that already
    // held one would upset them too.
    const qsizetype atStart = blocks().size();
    run.check(QStringLiteral("The demo starts with no hours given"), atStart == 0 && model.sources().enabled().contains(Source::calendar),
              blockCount(atStart));

    reset();
    {
        const std::optional<TimeBlock> first = quietBlock(reminder1.id);
        const std::optional<TimeBlock> second = quietBlock(reminder2.id);
        pair(QStringLiteral("Two reminders dropped on one day get two hours that don't overlap"), first, second, false);
    }

    reset();
    {
        // The read began before the first block: its landing must not free that hour.
        const Date readFrom = Clock::current().now();
        const std::optional<TimeBlock> first = quietBlock(reminder1.id);
        try {
            model.index().replace(Source::calendar, Demo::events());
        } catch (const std::exception &) {
        }
        // readFrom was taken before the first block was placed, so that read can't tell whether
        // the block's event was deleted or simply not there yet.
        model.timeBlocks().importLanded(Source::calendar, readFrom);
        const std::optional<TimeBlock> second = quietBlock(reminder2.id);
        pair(QStringLiteral("An import landing between two drops doesn't give the same hour twice"), first, second, false);
    }

    reset();
    {
        // Calendar no longer has the first block's event, and this read began after it.
        const std::optional<TimeBlock> first = quietBlock(reminder1.id);
        try {
            model.index().replace(Source::calendar, Demo().items(Source::calendar));
        } catch (const std::exception &) {
        }
        // The read begins a moment after the block: within the clock's millisecond the order would be unknown.
        model.timeBlocks().importLanded(Source::calendar, Clock::current().now().adding(0.001));
        const std::optional<TimeBlock> second = quietBlock(reminder2.id);
        // Here true asks for equal starts: with the first hour free again, the second reminder
        // should land on the very same one.
        pair(QStringLiteral("An hour deleted in Calendar is free again once Calendar is read after it"), first, second, true);
    }
    reset();
}

QCoro::Task<> ReviewRun::calendarOffAndOn()
{
    co_await model.setConnected(Source::calendar, false);

    // quietly() holds back only the undo step; the problem text still has to come through, and the
    // next check reads it.
    const std::optional<TimeBlock> made = quietBlock(reminder1.id);
    run.check(QStringLiteral("With Calendar off, a reminder dropped on a day makes nothing"), !made && blocks().isEmpty(),
              made ? When::time(made->start) : QStringLiteral("nothing made"));
    const std::optional<QString> problem = model.problem();
    run.check(QStringLiteral("With Calendar off, it says to connect Calendar"),
              problem && problem->contains(QLatin1String("Connect Calendar")), problem.value_or(QStringLiteral("no message")));
    run.check(QStringLiteral("With Calendar off, a day doesn't light up for a reminder"), !model.timeBlocks().canTakeBlock(reminder1),
              QStringLiteral("canTakeBlock"));

    // Calendar must be on again before the section ends: the later sections place hours, and
    // putBack checks that it is enabled.
    co_await model.setConnected(Source::calendar, true);
    run.check(QStringLiteral("With Calendar back on, a day lights up again"), model.timeBlocks().canTakeBlock(reminder1),
              QStringLiteral("canTakeBlock"));
    reset();
}

// Renames a mirrored project and undoes it while the first folder rename is still held back. If
// the two folder renames could overtake each other, the slow one would land last and leave the
// folder with the new name while the project had its old one.
QCoro::Task<> ReviewRun::mirrorRename()
{
    const Project mirror = quietProject(QStringLiteral("Review Mirror"));
    model.index().setPref(QStringLiteral("mirror.") + mirror.id, QStringLiteral("on"));
    model.bumpRevision();
    Item note;
    note.id = mirrorNoteID;
    note.source = Source::notes;
    note.title = QStringLiteral("Review mirror note");
    // The note's container stands for the mirrored folder; it starts out equal to the project's
    // name and is what the check reads at the end.
    note.container = mirror.name;
    try {
        model.index().upsert(note);
    } catch (const std::exception &) {
    }
    quietly([&] { model.projectBook().addToProject(QStringList{mirrorNoteID}, mirror.id, Author::you); });
    // Keyed by the new name, so the rename to it waits 0.4 seconds, while the rename back to the
    // old name has no entry and no delay.
    model.demoState().demoMirrorDelay.insert(renamedMirror, mirrorDelay);

    model.asOneStep([&] { model.projectBook().renameProject(mirror, renamedMirror); });
    // At once: the rename back queues behind the held-back first one.
    undoOnce();
    // Read after the Undo, so that the wait covers the rename back as well as the first rename.
    const TaskHandle &queued = model.projectBook().mirrorQueue();
    if (queued && !queued.isFinished())
        co_await QFuture<void>(model.projectBook().mirrorQueueEnd());
    co_await CheckRun::settle(900);

    const std::optional<Item> noted = model.index().item(mirrorNoteID);
    // A note that has vanished gives "none", which differs from the project's name and so fails
    // the check.
    const QString folder = noted ? noted->container : QStringLiteral("none");
    const std::optional<Project> now = model.projectBook().project(mirror.id);
    // Both names are compared with the original one, not just with each other; otherwise an Undo
    // that did nothing would pass, with both still renamed.
    run.check(QStringLiteral("An Undo straight after a rename leaves the folder named as the project"),
              now && now->name == mirror.name && folder == mirror.name,
              QStringLiteral("project ") + (now ? now->name : QStringLiteral("gone")) + QStringLiteral(", folder ") + folder);

    model.demoState().demoMirrorDelay.clear();
    drop(mirror.id);
    // The note was made up for this section and isn't demo data, so it is removed and not
    // restored.
    model.index().remove(mirrorNoteID);
    reset();
}

// Puts the hour's step on the stack first and the rename on top, then calls undoLastBlock(), which
// has to take out the lower step and leave the upper one. After that, one Undo must reach the
// rename and find nothing beneath it.
void ReviewRun::lineUndo()
{
    std::optional<TimeBlock> placed;
    model.asOneStep([&] { placed = model.timeBlocks().block(reminder3.id, reviewDay); });
    // Created quietly: a step for the creation would sit between the two under test, and the stack
    // wouldn't be empty at the end.
    const Project rename = quietProject(QStringLiteral("Review Rename"));
    model.asOneStep([&] { model.projectBook().renameProject(rename, QStringLiteral("Review Rename Two")); });
    model.timeBlocks().undoLastBlock();

    const qsizetype left = blocks().size();
    run.check(QStringLiteral("The line's Undo takes the hour away"), !model.timeBlocks().lastBlock() && left == 0, blockCount(left));
    run.check(QStringLiteral("Command-Z is then the rename"), undo && undo->canUndo() && undo->undoActionName() == renameStep,
              undoName(QStringLiteral("nothing to undo")));
    undoOnce();
    const bool more = undo && undo->canUndo();
    run.check(QStringLiteral("After the rename, nothing is left to undo for the hour"), !more,
              more ? QStringLiteral("still: ") + undo->undoActionName() : QStringLiteral("stack empty"));
    const qsizetype after = blocks().size();
    // Testing placed keeps this from passing when no hour was ever given. The event is also looked
    // up by its ID, which finds it even if it lies outside the review day.
    run.check(QStringLiteral("The hour stays gone"), after == 0 && placed && !model.index().item(placed->item), blockCount(after));

    drop(rename.id);
    reset();
}

// No time is waited out here. The sign is the event's ID: Redo has to make a new event, so the
// last block's item must differ from the one first placed.
void ReviewRun::redoHour()
{
    const QString name = QStringLiteral("Redo restarts the line's 12 seconds");
    std::optional<TimeBlock> placed;
    model.asOneStep([&] { placed = model.timeBlocks().block(reminder1.id, reviewDay); });
    undoOnce();
    redoOnce();
    const std::optional<TimeBlock> last = model.timeBlocks().lastBlock();
    if (placed && last) {
        run.check(name, last->item != placed->item, placed->item + QStringLiteral(" then ") + last->item);
        // The block from the Redo is the one to take away; the event in placed went with the Undo.
        unblockQuietly(*last);
    } else {
        run.check(name, false, QStringLiteral("no hour after Redo"));
    }
    reset();
}

QCoro::Task<> ReviewRun::threeFiles()
{
    const Project project = quietProject(QStringLiteral("Review Drop"));
    const QDir temporary(TempFolder::ensurePath());
    QList<std::shared_ptr<DropProvider>> providers;
    for (int number = 1; number <= 3; ++number) {
        QMimeData carried;
        // Only paths are named here; no file is written. Each URL travels in its own QMimeData,
        // which is destroyed at the end of the pass, so a provider can't depend on it afterwards.
        carried.setUrls({QUrl::fromLocalFile(temporary.filePath(QStringLiteral("quillory-review-") + QString::number(number) + QStringLiteral(".txt")))});
        providers.append(MimeDropProvider::providers(carried));
    }
    model.projectBook().takeDrop(providers, project.id);
    // The rows arrive some time after takeDrop() returns. If the wait ends early, landed is below
    // 3 and the check reports it.
    co_await CheckRun::poll([&] { return model.index().members(project.id).size() >= 3; }, 100, 41);
    const qsizetype landed = model.index().members(project.id).size();
    undoOnce();
    const qsizetype left = model.index().members(project.id).size();
    // Both counts matter: 3 in and 2 left would mean one undo step per file, and 0 in with 0 left
    // would mean that nothing was dropped.
    run.check(QStringLiteral("Three files dropped at once come off with one Command-Z"), landed == 3 && left == 0,
              QString::number(landed) + QStringLiteral(" in, ") + QString::number(left) + QStringLiteral(" left after one Undo"));
    drop(project.id);
    reset();
}

// Replays undo steps whose reminder or project has been taken away in the meantime, then checks
// that undoing an add restores a skipped suggestion. Each block makes its own project where it
// needs one and ends in reset().
void ReviewRun::goneSubjects()
{
    {
        std::optional<TimeBlock> placed;
        model.asOneStep([&] { placed = model.timeBlocks().block(reminder2.id, reviewDay); });
        undoOnce();
        // Removed between Undo and Redo, so the Redo has to work from what the step itself
        // remembers.
        model.index().remove(reminder2.id);
        redoOnce();
        const std::optional<TimeBlock> last = model.timeBlocks().lastBlock();
        const qsizetype count = blocks().size();
        run.check(QStringLiteral("Redo gives the hour back after its reminder left Quillory"),
                  placed && last && last->reminder == reminder2.id && count == 1, blockCount(count));
        if (last)
            unblockQuietly(*last);
        try {
            model.index().upsert(reminder2);
        } catch (const std::exception &) {
        }
        reset();
    }

    {
        const Project gone = quietProject(QStringLiteral("Review Gone"));
        model.asOneStep([&] { model.projectBook().addToProject(QStringList{freeNote.id}, gone.id, Author::you); });
        // The deletion is quiet, so the earlier add is still the top step, and Undo and then Redo
        // both run against a project that no longer exists.
        drop(gone.id);
        undoOnce();
        redoOnce();
        const qsizetype rows = model.index().members(gone.id).size();
        run.check(QStringLiteral("Undo and Redo never put rows into a deleted project"), rows == 0 && !model.projectBook().project(gone.id),
                  QString::number(rows) + QStringLiteral(" rows in it"));
        reset();
    }

    {
        const Project agent = quietProject(QStringLiteral("Review Agent"));
        model.asOneStep([&] { model.projectBook().addToProject(QStringList{freeNote.id}, agent.id, Author::you); });
        // Unlike the deletion above, this call is expected to take the project's steps off the
        // stack as well, so no Undo follows; the check looks for an empty stack.
        model.projectBook().dropAgentProject(agent.id);
        const bool more = undo && undo->canUndo();
        run.check(QStringLiteral("After History's Undo of the agent's project, Command-Z has no step left for it"),
                  !more && !model.projectBook().project(agent.id),
                  more ? QStringLiteral("still: ") + undo->undoActionName() : QStringLiteral("stack empty"));
        reset();
    }

    {
        Project blockGone;
        quietly([&] {
            blockGone = model.projectBook().createProject(QStringLiteral("Review Block Gone"), {});
            // The reminder is made a member first, so that its hour has a project into which a row
            // for the event could be written.
            model.projectBook().addToProject(QStringList{reminder1.id}, blockGone.id, Author::you);
        });
        model.asOneStep([&] { model.timeBlocks().block(reminder1.id, reviewDay); });
        undoOnce();
        model.projectBook().dropAgentProject(blockGone.id);
        redoOnce();
        const QList<Member> members = model.index().members(blockGone.id);
        // Only rows for calendar items count, since the Redo under test is that of an hour.
        const qsizetype rows = std::count_if(members.cbegin(), members.cend(),
                                             [](const Member &member) { return member.item.startsWith(QLatin1String("calendar:")); });
        run.check(QStringLiteral("A Redo of an hour never writes rows into a project gone since"), rows == 0,
                  QString::number(rows) + QStringLiteral(" rows"));
        // The hour itself may come back with the Redo even though its project is gone, and it must
        // not stay on the day.
        if (const std::optional<TimeBlock> last = model.timeBlocks().lastBlock())
            unblockQuietly(*last);
        reset();
    }

    {
        const Project skip = quietProject(QStringLiteral("Review Skip"));
        quietly([&] { model.projectBook().skipSuggestion(freeNote.id, skip.id); });
        model.asOneStep([&] { model.projectBook().addToProject(QStringList{freeNote.id}, skip.id, Author::you); });
        // The skip is expected to go through three states: set by skipSuggestion(), cleared by the
        // add, and set again by the Undo. Reading it after the add tells a restored skip from one
        // that was never cleared.
        const bool skippedAfterAdd = model.index().skips(skip.id).contains(freeNote.id);
        undoOnce();
        const bool skippedAgain = model.index().skips(skip.id).contains(freeNote.id);
        run.check(QStringLiteral("Undoing an add puts its Not this back"),
                  !skippedAfterAdd && skippedAgain && model.index().members(skip.id).isEmpty(),
                  QStringLiteral("skipped again: ") + (skippedAgain ? QStringLiteral("true") : QStringLiteral("false")));
        drop(skip.id);
        reset();
    }
}

void ReviewRun::letGoRows()
{
    Project keepOne;
    Project keepTwo;
    quietly([&] {
        keepOne = model.projectBook().createProject(QStringLiteral("Review Keep One"), {});
        keepTwo = model.projectBook().createProject(QStringLiteral("Review Keep Two"), {});
        // This row is made while the reminder is still in the index, so its title is on record in
        // a project before the item goes.
        model.projectBook().addToProject(QStringList{reminder3.id}, keepOne.id, Author::you);
    });
    model.index().remove(reminder3.id);
    int added = 0;
    quietly([&] { added = model.projectBook().addToProject(QStringList{reminder3.id}, keepTwo.id, Author::you); });

    const QList<Member> members = model.index().members(keepTwo.id);
    // The ID alone isn't enough: the new row must also show the reminder's title, although the
    // index no longer holds the reminder.
    const bool carried = std::any_of(members.cbegin(), members.cend(), [this](const Member &member) {
        return member.item == reminder3.id && member.title == reminder3.title;
    });
    run.check(QStringLiteral("A row its app let go of can still go into another project"), added == 1 && carried,
              QString::number(added) + QStringLiteral(" added"));
    run.check(QStringLiteral("A day doesn't light up for a reminder Quillory no longer holds"), !model.timeBlocks().canTakeBlock(reminder3),
              QStringLiteral("canTakeBlock"));

    // Cleared just before the drop, so that the text read after it can only come from that
    // attempt.
    model.setProblem(std::nullopt);
    const std::optional<TimeBlock> made = quietBlock(reminder3.id);
    const std::optional<QString> problem = model.problem();
    run.check(QStringLiteral("Dropped anyway, it says the reminder isn't in Quillory"),
              !made && problem && problem->contains(QLatin1String("isn't in Quillory now")), problem.value_or(QStringLiteral("no message")));

    try {
        model.index().upsert(reminder3);
    } catch (const std::exception &) {
    }
    drop(keepOne.id);
    drop(keepTwo.id);
}

void ReviewRun::cardDrag()
{
    // The very data the Home page's card drag carries.
    const CardMimeData dragged(HomeCardID::mail);
    const QStringList types = dragged.formats();
    const QMimeDatabase known;
    // Looks for formats that another drop target could take as an item, text or a link. inherits()
    // also catches types derived from plain text or a URI list, and a type the MIME database
    // doesn't know is invalid and isn't counted. The item type is therefore compared by name
    // first.
    const bool other = std::any_of(types.cbegin(), types.cend(), [&known](const QString &type) {
        if (type == DropProvider::itemType)
            return true;
        const QMimeType mime = known.mimeTypeForName(type);
        return mime.isValid() && (mime.inherits(QStringLiteral("text/plain")) || mime.inherits(QStringLiteral("text/uri-list")));
    });
    run.check(QStringLiteral("A Home card's drag carries only a card"), !other && types.contains(CardMimeData::format),
              types.join(QStringLiteral(", ")));

    // Decodes the same object that was just built, so encoding and decoding are tested as a pair.
    const std::optional<HomeCardID> loaded = CardMimeData::decode(dragged);
    run.check(QStringLiteral("It moves the card it names"), loaded == HomeCardID::mail,
              loaded ? HomeCards::rawValue(*loaded) : QStringLiteral("nothing"));
    reset();
}

void ReviewRun::putBack()
{
    const QList<Project> projects = model.projectBook().projects();
    const qsizetype left = std::count_if(projects.cbegin(), projects.cend(), [](const Project &project) { return project.name.startsWith(reviewPrefix); });
    const qsizetype hours = blocks().size();
    // Two of these were taken out of the index during the run, so this also shows whether putting
    // them back worked, as a failed upsert is swallowed where it happens.
    const QStringList taken{reminder1.id, reminder2.id, reminder3.id};
    const bool remindersBack =
        std::all_of(taken.cbegin(), taken.cend(), [this](const QString &id) { return model.index().item(id).has_value(); });
    run.check(QStringLiteral("The demo is put back"), left == 0 && hours == 0 && model.sources().enabled().contains(Source::calendar) && remindersBack,
              QString::number(left) + QStringLiteral(" review projects, ") + blockCount(hours));
}

// Each section is finished or awaited before the next begins; they share the review day and the
// undo stack, so they can't run side by side.
QCoro::Task<> ReviewRun::go()
{
    co_await setUp();
    allocation();
    co_await calendarOffAndOn();
    co_await mirrorRename();
    lineUndo();
    redoHour();
    co_await threeFiles();
    goneSubjects();
    letGoRows();
    cardDrag();
    putBack();
    co_await run.end();
}

} // namespace

MainTask ReviewCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    ReviewRun reviewRun(model);
    co_await reviewRun.go();
}
