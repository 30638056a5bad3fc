/*
 * Takes projects, plans and agent tools through their whole life on the demo data, and compares
 * the index after each step with values noted before it. The entry point awaits PlanRun::go(),
 * which runs the sections one after another; a failed assertion is recorded and the run goes on.
 * The order matters: garageSection() makes the project and items that gatherSection() moves,
 * renames and finally deletes, archiveSection() sets the time that later scratch notes use, and
 * agentSteps() counts on only the two demo projects being left. Most plans are undone again so
 * that the next section starts from known folders.
 */
#include "Checks/PlanCheck.h"

#include "AgentServer/AgentDesk.h"
#include "Checks/CheckRun.h"
#include "Clock.h"
#include "Index/Index.h"
#include "Model/AddLine.h"
#include "Model/AppModel.h"
#include "Model/Author.h"
#include "Model/DemoState.h"
#include "Model/ItemQueries.h"
#include "Model/PlanRunner.h"
#include "Model/ProjectBook.h"
#include "Model/Refusal.h"
#include "Model/UserText.h"
#include "Plans/Plans.h"
#include "UndoManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorofuture.h>

namespace {

// Passed with each tool call as the caller's name; agentSteps() expects to find it again as the
// author of the plan it drafted.
const QString checkAgent = QStringLiteral("Check agent");
const QString kitchenID = QStringLiteral("project:demo-kitchen");
const QString japanID = QStringLiteral("project:demo-japan");
const QString plugsID = QStringLiteral("reminders:demo-plugs");
const QString toastID = QStringLiteral("textedit:demo-toast");
const QString yuzuID = QStringLiteral("reminders:demo-yuzu");
const QString arrow = QStringLiteral(" \u2192 ");
const QString dot = QStringLiteral(" \u00B7 ");

// What a failure says: a refusal's own words, else the error's sentence.
QString describe(const std::exception &error)
{
    // Tried first because several assertions compare a refusal's exact words, such as "No project
    // with that id.". The pointer form of the cast gives null for other errors instead of
    // throwing.
    if (const auto *refusal = dynamic_cast<const Refusal *>(&error))
        return refusal->text();
    return userText(error);
}

// A reply's value read as text, only when it is text.
std::optional<QString> text(const QJsonObject &reply, const QString &key)
{
    const QJsonValue value = reply.value(key);
    // A missing key or a number gives no value rather than an empty text, so comparing the result
    // with a word like "draft" is simply false.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A reply's value as a detail prints it: its text, empty when absent.
QString shown(const QJsonObject &reply, const QString &key)
{
    const QJsonValue value = reply.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (value.isString())
        return value.toString();
    // A JSON document can hold only an array or an object, so the value is wrapped in an array and
    // the brackets are cut off again: 3 becomes "[3]", then "3]", then "3".
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QJsonArray list(const QJsonObject &reply, const QString &key)
{
    // A missing key or a value of another type gives an empty array, which callers see as a size
    // of 0.
    return reply.value(key).toArray();
}

// Whether each copy can be given a sticky of its own whose text it holds: a copy may not lean
// on a sticky another copy already stands for.
bool matchOneToOne(const QList<Item> &copies, const QList<Item> &stickies)
{
    // For each copy, the positions of the stickies whose text it holds. One copy may fit several
    // stickies, which is why a simple yes for each copy would not be enough.
    QList<QList<qsizetype>> holds(copies.size());
    for (qsizetype c = 0; c < copies.size(); ++c) {
        for (qsizetype s = 0; s < stickies.size(); ++s) {
            const Item &sticky = stickies.at(s);
            // A sticky without a body is compared by its title.
            if (Plans::copied(sticky.body.isEmpty() ? sticky.title : sticky.body, copies.at(c).body))
                holds[c].append(s);
        }
    }
    // The copy that each sticky is given to at present, or -1 while it is free.
    QList<qsizetype> copyOf(stickies.size(), -1);
    // Kuhn's augmenting paths: a handful of stickies, so the plain search is enough.
    std::function<bool(qsizetype, QList<bool> &)> place = [&](qsizetype c, QList<bool> &seen) {
        // Takes a free sticky, or one whose present copy can move elsewhere. Say copy 0 fits
        // stickies 0 and 1, and copy 1 fits only 0: copy 0 takes 0 first, then copy 1 asks for it,
        // copy 0 moves to 1, and both are placed.
        for (qsizetype s : holds.at(c)) {
            if (seen.at(s))
                continue;
            // Marked before the recursive call, so one search never tries a sticky twice and can't
            // go round in circles.
            seen[s] = true;
            if (copyOf.at(s) < 0 || place(copyOf.at(s), seen)) {
                copyOf[s] = c;
                return true;
            }
        }
        return false;
    };
    // Each copy gets a search with fresh marks, while the assignments in copyOf carry over. No
    // copies at all is a match; more copies than stickies never is.
    for (qsizetype c = 0; c < copies.size(); ++c) {
        QList<bool> seen(stickies.size(), false);
        if (!place(c, seen))
            return false;
    }
    return true;
}

// Builds the item in memory only; the sections store it in the index with upsert() themselves.
Item scratchNote(const QString &id, const QString &title, const QString &container, Date modified, const QString &body)
{
    Item note;
    note.id = id;
    note.source = Source::notes;
    note.title = title;
    note.container = container;
    note.modified = modified;
    note.body = body;
    return note;
}

// One run of the plan check: the sections in order, with the values later ones compare against.
class PlanRun {
public:
    explicit PlanRun(AppModel &model) : model(model), run(*CheckStyle::named(QStringLiteral("planCheck"))) {}

    QCoro::Task<> go();

private:
    // What the project's line added: the new member, and the line's confirmation or "nil".
    struct Added {
        std::optional<Item> item;
        QString flash;
    };

    void check(const QString &name, bool ok, const QString &detail) { run.check(name, ok, detail); }
    // None when the action completed; else what refused it.
    static QCoro::Task<std::optional<QString>> refusal(std::function<QCoro::Task<>()> action);
    QCoro::Task<QJsonObject> call(QString tool, QJsonObject args = {});
    QString container(const QString &id) const;
    QCoro::Task<Added> add(QString text, Dest dest, Project project);
    // Stores the plan; a refused draft fails the first assertion it would have led to.
    std::optional<Plan> draft(const Plan &plan, const QString &skipped);
    QStringList memberIDs(const QString &project) const;
    std::optional<AgentAction> logged(const QString &token) const;

    QCoro::Task<> kitchenSection();
    QCoro::Task<> stickiesSection();
    QCoro::Task<> textFileSection();
    QCoro::Task<> garageSection();
    QCoro::Task<> gatherSection();
    QCoro::Task<> archiveSection();
    QCoro::Task<> runawaySection();
    QCoro::Task<> agentSection();
    QCoro::Task<> agentSteps();

    AppModel &model;
    CheckRun run;
    // Borrowed from the model, not owned. go() sets it before any section runs, and call() uses it
    // without a test.
    AgentDesk *desk = nullptr;
    std::optional<Project> kitchen;
    std::optional<Project> japan;
    // Set in archiveSection() before that section can return early, so the scratch notes of the
    // later sections can rely on it.
    Date stamp;
    // A copy taken when the project was created; gatherSection() reads it again after the rename,
    // because a copy keeps the old name.
    std::optional<Project> garage;
    // These three are copies from the moment each item was added. Their container doesn't follow
    // later moves, so the sections take the id and ask container() for the present place.
    std::optional<Item> hooks;
    std::optional<Item> shelf;
    std::optional<Item> sweep;
};

// The action is taken by value so that it stays in this coroutine's frame while its task runs. A
// lambda that is a coroutine reaches its captures through the lambda object, which therefore has
// to live until the task ends.
QCoro::Task<std::optional<QString>> PlanRun::refusal(std::function<QCoro::Task<>()> action)
{
    try {
        co_await action();
    } catch (const std::exception &error) {
        co_return describe(error);
    }
    co_return std::nullopt;
}

QCoro::Task<QJsonObject> PlanRun::call(QString tool, QJsonObject args)
{
    // An exception from the tool passes through to the caller. Expected refusals are therefore
    // awaited through refusal(), and the others end in the catch of the section.
    const QString reply = co_await desk->callForCheck(std::move(tool), std::move(args), checkAgent);
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    // A reply that isn't a JSON object becomes an empty one, so the assertions on its keys fail
    // instead of the run breaking off.
    co_return document.isObject() ? document.object() : QJsonObject();
}

QString PlanRun::container(const QString &id) const
{
    // Looks in the index on every call, so the same id can be asked before a plan, after it and
    // after its undo.
    if (const std::optional<Item> item = model.index().item(id))
        return item->container;
    // Stands in for a folder name: it makes a comparison with a real folder fail and tells the
    // detail line why.
    return QStringLiteral("(gone)");
}

QStringList PlanRun::memberIDs(const QString &project) const
{
    QStringList ids;
    for (const Member &member : model.index().members(project))
        ids.append(member.item);
    return ids;
}

std::optional<AgentAction> PlanRun::logged(const QString &token) const
{
    for (const AgentAction &action : desk->log()) {
        // The first entry with this undo token is returned, as a copy that can be handed to the
        // desk's undo.
        if (action.undo == token)
            return action;
    }
    return std::nullopt;
}

QCoro::Task<PlanRun::Added> PlanRun::add(QString text, Dest dest, Project project)
{
    // The new member is found by difference: the first project item whose id isn't in this list is
    // taken as the one the line added.
    const QStringList before = memberIDs(project.id);
    // Return in the project's own add line: the entry goes into its app and the project, and
    // the line confirms where it went.
    AddLine line;
    line.setText(text);
    line.setPreset(dest);
    line.save({.ask = model.ask(), .tasks = model.tasks(), .projects = model.projectBook(), .adder = model.adder()}, false, project);
    // save() is not awaited, so the entry and the confirmation are read only after this pause. The
    // line object stays alive in this frame meanwhile.
    co_await CheckRun::settle(400);
    Added added{std::nullopt, line.flash().value_or(QStringLiteral("nil"))};
    for (const Item &item : model.projectBook().projectItems(project.id)) {
        if (!before.contains(item.id)) {
            added.item = item;
            break;
        }
    }
    co_return added;
}

std::optional<Plan> PlanRun::draft(const Plan &plan, const QString &skipped)
{
    // Cleared first, so that the problem printed for a refused draft belongs to this draft and not
    // to an earlier step.
    model.setProblem(std::nullopt);
    std::optional<Plan> drafted = model.planRunner().draftPlan(plan, false);
    // The caller skips its block when there is no draft, so the failure is recorded here under the
    // name of the assertion that would have come first.
    if (!drafted)
        check(skipped, false, QStringLiteral("not drafted: ") + model.problem().value_or(QString()));
    return drafted;
}

QCoro::Task<> PlanRun::go()
{
    // The sections create, move and delete projects and items, so the run ends here unless the
    // model is in demo mode.
    if (!model.demo())
        co_await run.stop(QStringLiteral("FAIL ") + run.style.option + QStringLiteral(" runs only with --demo"));
    desk = model.agents.get();
    if (!desk)
        co_await run.stop(QStringLiteral("FAIL no agent desk"));

    kitchen = model.projectBook().project(kitchenID);
    japan = model.projectBook().project(japanID);
    QStringList names;
    for (const Project &project : model.projectBook().projects())
        names.append(project.name);
    check(QStringLiteral("Demo projects"), kitchen && japan, names.join(QStringLiteral(", ")));

    // The section dereferences kitchen throughout. A missing japan is handled inside the sections
    // that use it.
    if (kitchen)
        co_await kitchenSection();
    co_await stickiesSection();
    co_await textFileSection();
    co_await garageSection();
    co_await gatherSection();
    co_await archiveSection();
    co_await runawaySection();
    co_await agentSection();
    co_await run.end();
}

QCoro::Task<> PlanRun::kitchenSection()
{
    const QString id = kitchen->id;
    const QList<Item> items = model.projectBook().projectItems(id);
    QSet<Source> apps;
    for (const Item &item : items)
        apps.insert(item.source);
    check(QStringLiteral("Kitchen items"), items.size() == 7,
          QString::number(items.size()) + QStringLiteral(" items from ") + QString::number(apps.size()) + QStringLiteral(" apps"));

    // Asks the project book afresh on each call, so the second use sees the effect of skipping the
    // budget.
    const auto suggested = [&] {
        QStringList ids;
        for (const Item &item : model.projectBook().suggestions(*kitchen))
            ids.append(item.id);
        return ids;
    };
    const QStringList ids = suggested();
    const QSet<QString> expected{QStringLiteral("safari:demo-brackets"), QStringLiteral("numbers:demo-budget"),
                                 QStringLiteral("icloud:demo-floor"), QStringLiteral("chrome:demo-anchors")};
    // The set ignores order and the size catches duplicates: five ids with one repeated give an
    // equal set, but 5 is not 4.
    check(QStringLiteral("Maybe belongs"), QSet<QString>(ids.cbegin(), ids.cend()) == expected && ids.size() == expected.size(),
          ids.join(QStringLiteral(", ")));

    const QString budget = QStringLiteral("numbers:demo-budget");
    model.projectBook().skipSuggestion(budget, id);
    check(QStringLiteral("Not this"), !suggested().contains(budget), QStringLiteral("budget no longer suggested"));

    // Taken before saving, since the checks are relative to it: with 3 tabs at the start, 5 are
    // expected after the save and "Opened 5 tabs" from the opening.
    const qsizetype earlier = model.projectBook().projectTabs(id).size();
    co_await model.projectBook().saveSafariTabs(*kitchen);
    const std::optional<SavedTabs> saved = model.projectBook().savedTabs();
    const qsizetype tabs = model.projectBook().projectTabs(id).size();
    check(QStringLiteral("Save Safari's tabs"), saved && saved->count == 2 && tabs == earlier + 2,
          QStringLiteral("saved ") + QString::number(saved ? saved->count : -1) +
              QStringLiteral("; the oak page was already in it; ") + QString::number(tabs) + QStringLiteral(" tabs"));

    model.projectBook().setSavedTabs(std::nullopt);
    const QString opened = co_await model.projectBook().openTabs(*kitchen);
    check(QStringLiteral("Open tabs"),
          opened.startsWith(QStringLiteral("Opened ") + QString::number(earlier + 2) + QStringLiteral(" tabs")), opened);

    const QString page = QStringLiteral("https://tiles.example.com/tile-ideas");
    const QString path = QStringLiteral("/tmp/quillory-check/floor plan.pdf");
    const QString link = QStringLiteral("link:") + page;
    const QString file = QStringLiteral("file:") + path;
    model.projectBook().addDropped(page, id);
    // The file is dropped as a URL, but the member's id is expected to carry the plain path, with
    // the space unencoded.
    model.projectBook().addDropped(QUrl::fromLocalFile(path), id);
    const QStringList members = memberIDs(id);
    check(QStringLiteral("Drops"), members.contains(link) && members.contains(file), QStringLiteral("a link and a file"));

    model.projectBook().removeFromProject({link, file}, id);
    check(QStringLiteral("Remove from project"),
          model.index().item(QStringLiteral("notes:demo-shelf")).has_value() && !memberIDs(id).contains(link),
          QStringLiteral("the link is out; every app item is untouched"));

    // Groups two items that already exist, so that deleting the project can be seen to leave both
    // in the index.
    const Project temporary =
        model.projectBook().createProject(QStringLiteral("Check temp"), {QStringLiteral("notes:demo-shelf"), plugsID});
    model.projectBook().deleteProject(temporary);
    check(QStringLiteral("Delete project keeps items"),
          !model.projectBook().project(temporary.id) && model.index().item(QStringLiteral("notes:demo-shelf")) &&
              model.index().item(plugsID),
          QStringLiteral("grouping gone, items still there"));
}

QCoro::Task<> PlanRun::stickiesSection()
{
    // The undo at the end of the section must bring the number of notes back to exactly this.
    const qsizetype notes = model.index().all(Source::notes).size();
    std::optional<Plan> seeded;
    for (const Plan &plan : model.planRunner().plans()) {
        // The draft is known by its state and the kind of its first step. The test for empty steps
        // has to come before first().
        if (plan.state == PlanState::draft && !plan.steps.isEmpty() && plan.steps.first().op == PlanOp::copyToNotes) {
            seeded = plan;
            break;
        }
    }
    if (!seeded) {
        check(QStringLiteral("Seeded draft"), false, QStringLiteral("missing"));
        co_return;
    }

    // The guard only reports a reason here; the plan is run right after it all the same.
    const std::optional<QString> guard = model.planRunner().runaway(*seeded);
    check(QStringLiteral("Runaway guard (share)"), guard && guard->contains(QStringLiteral("more than a quarter")),
          guard.value_or(QStringLiteral("none")));

    co_await model.planRunner().runPlan(seeded->id);
    // The plan is read back from the index, because seeded is a copy from before the run and still
    // says draft.
    const std::optional<Plan> ran = model.index().plan(seeded->id);
    QList<Item> copies = model.index().all(Source::notes);
    // Leaves only the notes the plan made; the demo's other notes would spoil both the count of
    // three and the matching below.
    copies.removeIf([](const Item &note) { return note.container != QStringLiteral("From Stickies"); });
    check(QStringLiteral("Copy stickies into Notes"),
          ran && ran->state == PlanState::done && ran->done() == 3 && copies.size() == 3 &&
              container(QStringLiteral("stickies:demo-shelf")) == QStringLiteral("Stickies"),
          QString::number(ran ? ran->done() : 0) + QStringLiteral(" of 3 done; ") + QString::number(copies.size()) +
              QStringLiteral(" notes in From Stickies; the stickies stay"));
    // Has to come before the undo, which takes the copies away again.
    check(QStringLiteral("Copies checked word for word"), matchOneToOne(copies, model.index().all(Source::stickies)),
          QStringLiteral("every copy holds its sticky's text"));

    co_await model.planRunner().undoPlan(seeded->id);
    const std::optional<Plan> undone = model.index().plan(seeded->id);
    const qsizetype now = model.index().all(Source::notes).size();
    check(QStringLiteral("Undo batch (copy)"), undone && undone->state == PlanState::undone && now == notes,
          QString::number(now) + QStringLiteral(" notes, as before"));
}

QCoro::Task<> PlanRun::textFileSection()
{
    const Plan files = Plans::copyToNotes(model.items().all(Source::textedit), QStringLiteral("From TextEdit"), Author::you);
    const bool privateLeftOut = std::none_of(files.steps.cbegin(), files.steps.cend(),
                                             [](const PlanStep &step) { return step.item == QStringLiteral("textedit:demo-offer"); });
    check(QStringLiteral("Private file left out"), privateLeftOut,
          QString::number(files.steps.size()) + QStringLiteral(" files in the plan"));

    if (const std::optional<Plan> drafted = draft(files, QStringLiteral("Copy text files"))) {
        // The place before the run. The run must move the file to the archive, and the undo must
        // bring it back to exactly here.
        const QString toast = container(toastID);
        co_await model.planRunner().runPlan(drafted->id);
        const std::optional<Plan> ran = model.index().plan(drafted->id);
        check(QStringLiteral("Copy text files"), ran && ran->state == PlanState::done && container(toastID) == Plans::archive,
              QStringLiteral("toast: ") + toast + arrow + container(toastID));
        co_await model.planRunner().undoPlan(drafted->id);
        check(QStringLiteral("Undo batch (files)"), container(toastID) == toast, QStringLiteral("toast back in ") + container(toastID));
    }

    if (!japan)
        co_return;
    QList<Item> notes = model.projectBook().projectItems(japan->id);
    notes.removeIf([](const Item &item) { return item.source != Source::notes; });
    QStringList folders;
    // One folder for each note, in the order of notes. The list after the undo is compared entry
    // by entry, so a note put back in another note's folder fails.
    for (const Item &note : notes)
        folders.append(container(note.id));
    const std::optional<Plan> drafted = draft(Plans::gather(notes, japan->name, Author::you), QStringLiteral("Gather notes"));
    if (!drafted)
        co_return;
    co_await model.planRunner().runPlan(drafted->id);
    const bool gathered = std::all_of(notes.cbegin(), notes.cend(), [&](const Item &note) { return container(note.id) == japan->name; });
    check(QStringLiteral("Gather notes"), gathered, QString::number(notes.size()) + QStringLiteral(" into ") + japan->name);
    co_await model.planRunner().undoPlan(drafted->id);
    QStringList now;
    for (const Item &note : notes)
        now.append(container(note.id));
    check(QStringLiteral("Undo gather"), now == folders, folders.join(QStringLiteral(", ")));
}

QCoro::Task<> PlanRun::garageSection()
{
    // Starts with the plugs reminder, which lives in a list of its own; gatherSection() later
    // needs a member that is outside the project's list.
    garage = model.projectBook().createProject(QStringLiteral("Garage"), {plugsID});
    const auto folder = [](const std::optional<Item> &item) { return item ? item->container : QStringLiteral("not added"); };

    const Added wallHooks = co_await add(QStringLiteral("Buy wall hooks"), Dest::reminders, *garage);
    hooks = wallHooks.item;
    // Added while the mirror is off, so the reminder stays in the default list. That makes it the
    // second stray for gatherSection() to collect.
    check(QStringLiteral("Mirror off: the default list"),
          !model.projectBook().isMirrored(*garage) && hooks && hooks->container == QStringLiteral("Reminders") &&
              wallHooks.flash == QStringLiteral("Added to Reminders and Garage"),
          folder(hooks) + QStringLiteral("; ") + wallHooks.flash);

    co_await model.projectBook().setMirror(*garage, true);
    const QString name = QStringLiteral("Garage");
    // With the mirror on, notes and reminders get the project's name as their place. Calendar gets
    // none, and neither does a project whose mirror is off.
    check(QStringLiteral("Mirror on"),
          model.projectBook().isMirrored(*garage) && model.projectBook().mirrorPlace(Dest::notes, garage) == name &&
              model.projectBook().mirrorPlace(Dest::reminders, garage) == name &&
              !model.projectBook().mirrorPlace(Dest::calendar, garage) && !model.projectBook().mirrorPlace(Dest::notes, kitchen),
          QStringLiteral("notes and reminders go to Garage; events and other projects don't"));

    std::optional<QString> preview;
    // If the text gives no plan, preview stays empty and the comparison below fails.
    if (const std::optional<QuickPlan> plan = model.plan(QStringLiteral("Sweep the floor"), Dest::reminders))
        preview = model.describe(*plan, model.projectBook().mirrorPlace(plan->dest, garage));
    check(QStringLiteral("Goes to names the list"), preview == QStringLiteral("Reminders \u25B8 Garage"), preview.value_or(QStringLiteral("none")));

    const Added paintShelf = co_await add(QStringLiteral("Shelf for paint cans"), Dest::notes, *garage);
    shelf = paintShelf.item;
    check(QStringLiteral("Note into the folder"),
          shelf && shelf->container == name && paintShelf.flash == QStringLiteral("Added to Notes \u25B8 Garage and the project"),
          folder(shelf) + QStringLiteral("; ") + paintShelf.flash);

    const Added sweeping = co_await add(QStringLiteral("Sweep the floor"), Dest::reminders, *garage);
    sweep = sweeping.item;
    check(QStringLiteral("Reminder into the list"),
          sweep && sweep->container == name && sweeping.flash == QStringLiteral("Added to Reminders \u25B8 Garage and the project"),
          folder(sweep) + QStringLiteral("; ") + sweeping.flash);

    const Added binDay = co_await add(QStringLiteral("Bin day Friday 8am"), Dest::calendar, *garage);
    // The confirmation is tested only at its start and end, which leaves what stands between them
    // open.
    check(QStringLiteral("An event is unchanged"),
          binDay.item && binDay.item->container == QStringLiteral("Home") && binDay.flash.startsWith(QStringLiteral("Added to Calendar")) &&
              binDay.flash.endsWith(QStringLiteral(" and Garage")),
          folder(binDay.item) + QStringLiteral("; ") + binDay.flash);
}

QCoro::Task<> PlanRun::gatherSection()
{
    const QString hooksID = hooks ? hooks->id : QString();
    const QString shelfID = shelf ? shelf->id : QString();
    const QString sweepID = sweep ? sweep->id : QString();

    QList<Item> stray = model.projectBook().projectItems(garage->id);
    // Keeps the reminders that are neither in the project's own list nor archived. Of the things
    // garageSection() added, the hooks stay, the sweeping is already in Garage and drops out, and
    // the note and the event are no reminders.
    stray.removeIf([&](const Item &item) {
        return item.source != Source::reminders || item.container == garage->name || item.container == Plans::archive;
    });
    const Plan gather = Plans::gatherReminders(stray, garage->name, Author::you);
    QSet<QString> stepIDs;
    QStringList titles;
    bool moves = true;
    for (const PlanStep &step : gather.steps) {
        stepIDs.insert(step.item);
        titles.append(step.title);
        moves = moves && step.op == PlanOp::moveToList;
    }
    // If the hooks were never added, "?" takes their place in the expected set, which then can't
    // equal the plan's ids.
    check(QStringLiteral("Gather reminders plan"), moves && stepIDs == QSet<QString>{plugsID, hooks ? hooks->id : QStringLiteral("?")},
          titles.join(QStringLiteral(", ")));

    // Used to the end of the section: the undo must restore this place, the agent's draft must
    // leave it alone, and the rename must not touch it.
    const QString plugs = container(plugsID);
    if (const std::optional<Plan> drafted = draft(gather, QStringLiteral("Gather reminders"))) {
        co_await model.planRunner().runPlan(drafted->id);
        const std::optional<Plan> ran = model.index().plan(drafted->id);
        check(QStringLiteral("Gather reminders"),
              ran && ran->state == PlanState::done && container(plugsID) == QStringLiteral("Garage") && container(hooksID) == QStringLiteral("Garage"),
              QStringLiteral("plugs: ") + plugs + arrow + container(plugsID));
        co_await model.planRunner().undoPlan(drafted->id);
        check(QStringLiteral("Undo gather reminders"), container(plugsID) == plugs && container(hooksID) == QStringLiteral("Reminders"),
              QStringLiteral("back in ") + plugs);
    }

    try {
        const QJsonObject asked{{QStringLiteral("op"), QStringLiteral("gather_reminders")}, {QStringLiteral("project"), garage->id}};
        const QJsonObject reply = co_await call(QStringLiteral("draft_plan"), asked);
        const QString planID = text(reply, QStringLiteral("plan")).value_or(QString());
        const std::optional<Plan> stored = model.index().plan(planID);
        // The same gathering, asked for by an agent, must only be stored as a draft. The plugs
        // still being in their old list shows that no step ran.
        check(QStringLiteral("Agent gather_reminders waits"),
              text(reply, QStringLiteral("state")) == QStringLiteral("draft") && stored && !stored->steps.isEmpty() &&
                  stored->steps.first().op == PlanOp::moveToList && container(plugsID) == plugs,
              shown(reply, QStringLiteral("title")) + dot + QStringLiteral("nothing ran"));
        // Takes the agent's draft out of the waiting plans; it isn't needed after the check.
        model.planRunner().cancelPlan(planID);
    } catch (const std::exception &error) {
        check(QStringLiteral("Agent gather_reminders"), false, describe(error));
    }

    model.projectBook().renameProject(*garage, QStringLiteral("Workshop"));
    // The folder and list follow once every queued mirror rename has run.
    co_await QFuture<void>(model.projectBook().mirrorQueueEnd());
    // The copy in garage still has the old name, so it is replaced by the stored project before
    // mirrorPlace() is asked with it.
    if (const std::optional<Project> renamed = model.projectBook().project(garage->id))
        garage = renamed;
    const QString workshop = QStringLiteral("Workshop");
    // The note and the sweeping reminder are in the mirrored folder and list and move with the
    // name. The plugs were put back in their own list by the undo, so they stay.
    check(QStringLiteral("Rename carries the folder and list"),
          container(shelfID) == workshop && container(sweepID) == workshop && container(plugsID) == plugs &&
              model.projectBook().mirrorPlace(Dest::notes, garage) == workshop,
          QStringLiteral("note ") + container(shelfID) + QStringLiteral(", reminder ") + container(sweepID) +
              QStringLiteral(", plugs still ") + container(plugsID));

    co_await model.projectBook().setMirror(*garage, false);
    check(QStringLiteral("Mirror off again"),
          !model.projectBook().isMirrored(*garage) && !model.projectBook().mirrorPlace(Dest::reminders, garage) &&
              container(sweepID) == workshop,
          QStringLiteral("new things go to the defaults; the list keeps what's in it"));
    // Switched on again so that the project is deleted with a live mirror; the next check then
    // shows that its stored preference goes as well.
    co_await model.projectBook().setMirror(*garage, true);

    model.projectBook().deleteProject(*garage);
    check(QStringLiteral("Delete keeps the folder and list"),
          !model.index().pref(QStringLiteral("mirror.") + garage->id) && container(shelfID) == workshop && container(sweepID) == workshop,
          QStringLiteral("grouping and switch gone; the note and reminder stay"));
}

QCoro::Task<> PlanRun::archiveSection()
{
    const Plan archive = Plans::archiveFinished(model.items().all(Source::reminders), Author::you);
    if (const std::optional<Plan> drafted = draft(archive, QStringLiteral("Archive finished"))) {
        const QString yuzu = container(yuzuID);
        co_await model.planRunner().runPlan(drafted->id);
        QStringList items;
        for (const PlanStep &step : drafted->steps)
            items.append(step.item);
        // The plan is built from all reminders, so comparing the complete list of steps also shows
        // that no unfinished one was picked.
        check(QStringLiteral("Archive finished"), items == QStringList{yuzuID} && container(yuzuID) == Plans::archive,
              QStringLiteral("yuzu: ") + yuzu + arrow + container(yuzuID));
        co_await model.planRunner().undoPlan(drafted->id);
        check(QStringLiteral("Undo archive"), container(yuzuID) == yuzu, QStringLiteral("back in ") + yuzu);
    }

    stamp = Clock::current().now();
    const QString paintA = QStringLiteral("notes:check-paint-a");
    const QString paintB = QStringLiteral("notes:check-paint-b");
    const QString title = QStringLiteral("Paint colours");
    const QString hall = QStringLiteral("Paint colours\nHall: warm white");
    const QString sage = QStringLiteral("Paint colours\nKitchen: sage");
    // Two notes with the same title but different folders, texts and times. The first has the
    // later time, so it is the one the merge is expected to keep.
    for (const Item &note : {scratchNote(paintA, title, QStringLiteral("Notes"), stamp, hall),
                             scratchNote(paintB, title, QStringLiteral("Home"), stamp.adding(-86400), sage)}) {
        try {
            // An index error is passed over here; a note that couldn't be stored shows up in the
            // merge checks that follow.
            model.index().upsert(note);
        } catch (const IndexError &) {
        }
    }

    // Built from all notes, so it may hold other sets of duplicates. The step for this pair is
    // picked out by its title.
    const Plan merge = Plans::mergeDuplicates(model.items().all(Source::notes), Author::you);
    std::optional<PlanStep> step;
    for (const PlanStep &candidate : merge.steps) {
        if (candidate.title == title) {
            step = candidate;
            break;
        }
    }
    // Calls the runner directly instead of draft(), because the failure below lists the titles the
    // plan did find.
    const std::optional<Plan> drafted = step ? model.planRunner().draftPlan(merge, false) : std::nullopt;
    if (!drafted) {
        QStringList titles;
        for (const PlanStep &candidate : merge.steps)
            titles.append(QLatin1Char('"') + candidate.title + QLatin1Char('"'));
        check(QStringLiteral("Merge plan"), false,
              QStringLiteral("no Paint colours set in [") + titles.join(QStringLiteral(", ")) + QLatin1Char(']'));
        co_return;
    }
    check(QStringLiteral("Merge keeps the newest"), step->item == paintA && step->others == QStringList{paintB}, step->before);

    co_await model.planRunner().runPlan(drafted->id);
    const std::optional<Item> kept = model.index().item(paintA);
    const std::optional<Item> other = model.index().item(paintB);
    // The kept note must have the other's text and a merge heading, while the other moves to the
    // archive with its body unchanged.
    check(QStringLiteral("Merge"),
          kept && kept->body.contains(QStringLiteral("Kitchen: sage")) && kept->body.contains(QStringLiteral("Merged from")) &&
              container(paintB) == Plans::archive && other && other->body == sage,
          QStringLiteral("kept note has both; the other is in Archive, untouched"));

    co_await model.planRunner().undoPlan(drafted->id);
    const std::optional<Item> back = model.index().item(paintA);
    // The kept text must equal the original exactly, so nothing of the merged part may remain.
    check(QStringLiteral("Undo merge"), back && back->body == hall && container(paintB) == QStringLiteral("Home"),
          QStringLiteral("text and folder back"));
}

QCoro::Task<> PlanRun::runawaySection()
{
    // Used for both adding and removing, so the cleanup at the end finds exactly the ids made
    // here.
    const auto scratchID = [](int n) { return QStringLiteral("notes:check-scratch-") + QString::number(n); };
    for (int n = 1; n <= 60; ++n) {
        try {
            model.index().upsert(scratchNote(scratchID(n), QStringLiteral("Scratch ") + QString::number(n), QStringLiteral("Notes"), stamp,
                                             QStringLiteral("x")));
        } catch (const IndexError &) {
        }
    }
    // The notes were put straight into the index, so the model's counts are brought up to date
    // here and again after the removal.
    model.refreshCounts();

    QList<Item> scratch = model.index().all(Source::notes);
    scratch.removeIf([](const Item &note) { return !note.title.startsWith(QStringLiteral("Scratch ")); });
    const Plan plan = Plans::gather(scratch, QStringLiteral("Scratch"), Author::you);
    QList<PlanStep> steps;
    // Runs from 0 to 200 inclusive, which makes 201 steps, one more than the 200 named in the
    // guard's message.
    for (int i = 0; i <= 200; ++i)
        steps.append(PlanStep::make(PlanOp::moveToFolder, QStringLiteral("notes:") + QString::number(i), {}, Source::notes, QString(),
                                    QString(), QString(), QStringLiteral("x")));
    const Plan big = Plan::make(QStringLiteral("plan:") + QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("t"), Author::you,
                                Clock::current().now(), steps);
    // With 10000 notes given as the total, 201 is about 2 percent, far below a quarter, so only
    // the count can set off the guard. The plan is never stored or run.
    const std::optional<QString> count = Plans::runaway(big, {{Source::notes, 10000}});
    check(QStringLiteral("Runaway guard (count)"), count && count->contains(QStringLiteral("more than 200")), QStringLiteral("201 items"));

    if (const std::optional<Plan> drafted = draft(plan, QStringLiteral("Runaway guard (60 notes)"))) {
        // Sixty steps are well under 200, so this time the count can't be the reason the guard
        // speaks up.
        const std::optional<QString> share = model.planRunner().runaway(*drafted);
        check(QStringLiteral("Runaway guard (60 notes)"), share.has_value(), share.value_or(QStringLiteral("none")));

        // A QCoro task starts at once, so the plan is already running while this section waits and
        // then asks it to stop.
        QCoro::Task<> running = model.planRunner().runPlan(drafted->id);
        co_await CheckRun::settle(400);
        model.planRunner().stop();
        // The state is read only once the run has really finished; before that the plan could
        // still be in the middle of a step.
        co_await std::move(running);
        const std::optional<Plan> stopped = model.index().plan(drafted->id);
        // Both counts must be above zero: the stop has to land after the first step and before the
        // last, which depends on the pause above.
        check(QStringLiteral("Stop"), stopped && stopped->state == PlanState::stopped && stopped->done() > 0 && stopped->waiting() > 0,
              QString::number(stopped ? stopped->done() : 0) + QStringLiteral(" of 60 ran, ") +
                  QString::number(stopped ? stopped->waiting() : 0) + QStringLiteral(" waiting"));

        co_await model.planRunner().undoPlan(drafted->id);
        const std::optional<Plan> undone = model.index().plan(drafted->id);
        const QList<Item> notes = model.index().all(Source::notes);
        // Only some of the notes were moved before the stop, and after the undo none may be left
        // in the Scratch folder.
        const bool home = std::none_of(notes.cbegin(), notes.cend(), [](const Item &note) { return note.container == QStringLiteral("Scratch"); });
        check(QStringLiteral("Undo stopped plan"), undone && undone->state == PlanState::undone && home, QStringLiteral("all back in Notes"));
    }

    for (int n = 1; n <= 60; ++n)
        model.index().remove(scratchID(n));
    model.refreshCounts();
    // The agent section begins from this: its first draft has to wait, and small jobs are switched
    // on there only for a few steps.
    check(QStringLiteral("Small jobs off by default"), !model.planRunner().smallJobs(), QStringLiteral("agent plans wait for Run"));
}

QCoro::Task<> PlanRun::agentSection()
{
    try {
        co_await agentSteps();
    } catch (const std::exception &error) {
        // An unexpected error from any tool skips the rest of the agent steps and counts as one
        // failed assertion; go() still reaches its end.
        check(QStringLiteral("Agent tools"), false, describe(error));
    }
}

QCoro::Task<> PlanRun::agentSteps()
{
    const auto members = [this] { return memberIDs(kitchenID); };

    QJsonObject reply = co_await call(QStringLiteral("list_projects"));
    QStringList names;
    for (const QJsonValue &entry : list(reply, QStringLiteral("projects"))) {
        if (const std::optional<QString> name = text(entry.toObject(), QStringLiteral("name")))
            names.append(*name);
    }
    // Two means Kitchen and Japan. Garage and the temporary project must have been deleted by the
    // earlier sections.
    check(QStringLiteral("Agent list_projects"), list(reply, QStringLiteral("projects")).size() == 2, names.join(QStringLiteral(", ")));

    const QJsonObject kitchenAsked{{QStringLiteral("id"), kitchenID}};
    reply = co_await call(QStringLiteral("get_project"), kitchenAsked);
    const qsizetype items = list(reply, QStringLiteral("items")).size();
    // A lower bound instead of exactly seven, because kitchenSection() has since saved two tabs
    // into the project.
    check(QStringLiteral("Agent get_project"), items > 6, QString::number(items) + QStringLiteral(" items"));

    const QString yuzu = container(yuzuID);
    const QJsonObject archiveAsked{{QStringLiteral("op"), QStringLiteral("archive_finished")}};
    reply = co_await call(QStringLiteral("draft_plan"), archiveAsked);
    const QString agentPlan = text(reply, QStringLiteral("plan")).value_or(QString());
    const std::optional<Plan> drafted = model.index().plan(agentPlan);
    // Besides staying a draft, the plan must carry the calling agent's name as its author, and the
    // finished reminder must not have moved.
    check(QStringLiteral("Agent draft_plan waits"),
          text(reply, QStringLiteral("state")) == QStringLiteral("draft") && container(yuzuID) == yuzu && drafted && drafted->by == checkAgent,
          shown(reply, QStringLiteral("title")) + dot + QStringLiteral("nothing ran"));

    const QString draftToken = QStringLiteral("plan:") + agentPlan;
    if (const std::optional<AgentAction> entry = logged(draftToken)) {
        // Undoing the log entry of a plan that hasn't run cancels it, which is why the plan is
        // read back and its state compared.
        co_await desk->undo(*entry);
        const std::optional<Plan> cancelled = model.index().plan(agentPlan);
        check(QStringLiteral("History undo cancels a draft"), cancelled && cancelled->state == PlanState::cancelled,
              cancelled ? rawValue(cancelled->state) : QString());
    } else {
        check(QStringLiteral("History entry"), false, QStringLiteral("no ") + draftToken + QStringLiteral(" in the log"));
    }

    const QJsonObject runAsked{{QStringLiteral("id"), agentPlan}};
    const std::optional<QString> ran = co_await refusal([&]() -> QCoro::Task<> {
        co_await desk->callForCheck(QStringLiteral("run_plan"), runAsked, checkAgent);
    });
    // The refusal has to say that no such tool exists, so an error about the plan itself, which is
    // cancelled by now, would not pass.
    check(QStringLiteral("Agent can't run a plan"), ran && ran->contains(QStringLiteral("no tool called")), ran.value_or(QStringLiteral("it ran")));

    // With small jobs on, adding one file to a project runs at once and replies "done". It stays
    // on through the merge below, which must wait even so.
    model.demoState().demoSmallJobs = true;
    const QJsonObject toastAsked{{QStringLiteral("project"), kitchenID}, {QStringLiteral("ids"), QJsonArray{toastID}}};
    reply = co_await call(QStringLiteral("add_to_project"), toastAsked);
    const QString smallJob = text(reply, QStringLiteral("plan")).value_or(QString());
    check(QStringLiteral("Small job runs on its own"),
          text(reply, QStringLiteral("state")) == QStringLiteral("done") && members().contains(toastID),
          shown(reply, QStringLiteral("title")) + dot + shown(reply, QStringLiteral("state")));

    const QString smallToken = QStringLiteral("plan:") + smallJob;
    if (const std::optional<AgentAction> entry = logged(smallToken)) {
        // The job has already run, so here the undo must take the file out of the project again,
        // not just cancel a draft.
        co_await desk->undo(*entry);
        check(QStringLiteral("History undo of a small job"), !members().contains(toastID), QStringLiteral("out of Kitchen again"));
    } else {
        check(QStringLiteral("History undo of a small job"), false, QStringLiteral("no ") + smallToken + QStringLiteral(" in the log"));
    }

    const QString tileA = QStringLiteral("notes:check-dup-a");
    const QString tileB = QStringLiteral("notes:check-dup-b");
    for (const Item &note : {scratchNote(tileA, QStringLiteral("Tile quotes"), QStringLiteral("Notes"), stamp, QStringLiteral("Tile quotes\nA: 40/m2")),
                             scratchNote(tileB, QStringLiteral("Tile quotes"), QStringLiteral("Notes"), stamp.adding(-60),
                                         QStringLiteral("Tile quotes\nB: 35/m2"))}) {
        try {
            model.index().upsert(note);
        } catch (const IndexError &) {
        }
    }
    const QJsonObject mergeAsked{{QStringLiteral("op"), QStringLiteral("merge_notes")}, {QStringLiteral("ids"), QJsonArray{tileA, tileB}}};
    reply = co_await call(QStringLiteral("draft_plan"), mergeAsked);
    // Small jobs are still on at this point, so "draft" shows that the merge waits because of what
    // it is and not because of the setting.
    check(QStringLiteral("A merge never runs on its own"), text(reply, QStringLiteral("state")) == QStringLiteral("draft"),
          shown(reply, QStringLiteral("title")) + dot + shown(reply, QStringLiteral("state")));

    model.demoState().demoSmallJobs = false;
    const QJsonObject partyAsked{{QStringLiteral("project"), kitchenID}, {QStringLiteral("ids"), QJsonArray{QStringLiteral("notes:demo-party")}}};
    const std::optional<QString> refused = co_await refusal([&]() -> QCoro::Task<> {
        co_await call(QStringLiteral("add_to_project"), partyAsked);
    });
    // The expected words are those for an id that doesn't exist, so the agent isn't told that the
    // item is there but private.
    check(QStringLiteral("Private item refused"), refused == QStringLiteral("No item with the id notes:demo-party."),
          refused.value_or(QStringLiteral("added")));

    if (japan) {
        model.projectBook().setProjectPrivate(*japan, true);
        reply = co_await call(QStringLiteral("list_projects"));
        // Kitchen and Japan were listed before, so hiding Japan must leave exactly one.
        const qsizetype listed = list(reply, QStringLiteral("projects")).size();
        const QJsonObject japanAsked{{QStringLiteral("id"), japan->id}};
        const std::optional<QString> hidden = co_await refusal([&]() -> QCoro::Task<> {
            co_await call(QStringLiteral("get_project"), japanAsked);
        });
        check(QStringLiteral("Private project hidden"), listed == 1 && hidden == QStringLiteral("No project with that id."),
              QString::number(listed) + QStringLiteral(" listed; ") + hidden.value_or(QStringLiteral("read it")));
        // Puts the demo project back as it was for the steps that follow.
        model.projectBook().setProjectPrivate(*japan, false);
    }

    const QJsonObject gardenAsked{{QStringLiteral("name"), QStringLiteral("Garden")}};
    reply = co_await call(QStringLiteral("create_project"), gardenAsked);
    const QString made = text(reply, QStringLiteral("id")).value_or(QString());
    const std::optional<Project> garden = model.projectBook().project(made);
    check(QStringLiteral("Agent create_project"), garden && garden->name == QStringLiteral("Garden"), made);

    const QString projectToken = QStringLiteral("project:") + made;
    if (const std::optional<AgentAction> entry = logged(projectToken)) {
        co_await desk->undo(*entry);
        // For a created project, undoing the log entry means the project is gone from the book.
        check(QStringLiteral("History undo of a project"), !model.projectBook().project(made), QStringLiteral("Garden gone"));
    } else {
        check(QStringLiteral("History undo of a project"), false, QStringLiteral("no ") + projectToken + QStringLiteral(" in the log"));
    }

    reply = co_await call(QStringLiteral("list_plans"));
    const QJsonArray plans = list(reply, QStringLiteral("plans"));
    // Drafts were cancelled earlier in the run, and none of them may be listed. The test for an
    // empty list is needed as well, because none_of is true when there is nothing to look at.
    const bool noneCancelled = std::none_of(plans.begin(), plans.end(), [](const QJsonValue &plan) {
        return text(plan.toObject(), QStringLiteral("state")) == QStringLiteral("cancelled");
    });
    check(QStringLiteral("Agent list_plans"), !plans.isEmpty() && noneCancelled, QString::number(plans.size()) + QStringLiteral(" plans"));
}

} // namespace

MainTask PlanCheck::run(AppModel &model)
{
    // The run lives in the task's frame; the check ends the process, so the task never returns.
    PlanRun planRun(model);
    co_await planRun.go();
}
