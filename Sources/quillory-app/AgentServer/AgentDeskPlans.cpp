// The project and plan tools: a project made by an agent, plans drafted from an agent's items
// (run at once when they are small and the user allows it) and the list of stored plans.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/DeskTexts.h"
#include "Clock.h"
#include "Index/Index.h"
#include "Index/Projects.h"
#include "Model/AppModel.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/Refusal.h"
#include "Model/SourceStatus.h"
#include "Plans/Plans.h"

#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>

namespace {

// The longest name of a project, folder or list an agent may give.
constexpr int nameLimit = 80;
// Counts the plans actually listed: cancelled or withheld ones are skipped without using up a
// place.
constexpr int plansListed = 20;

// Marks an id as a web page, which addToProject turns into an item itself instead of looking it up
// in the index.
const QString linkPrefix = QStringLiteral("link:");

using AgentArgs::text;

// A list of texts; anything else, or a list holding anything but texts, counts as absent.
QStringList ids(const QJsonObject &args)
{
    const QJsonValue value = args.value(QStringLiteral("ids"));
    if (!value.isArray())
        return {};
    QStringList ids;
    for (const QJsonValue &id : value.toArray()) {
        if (!id.isString())
            return {};
        ids.append(id.toString());
    }
    // Too many ids refuse the whole call; the list is never cut short to fit.
    if (ids.size() > DeskTexts::idLimit)
        throw Refusal(DeskTexts::tooManyIds);
    return ids;
}

// A web page an agent names: an http or https address with a host, as a project member that
// needs no index row.
Item linkItem(const QString &id)
{
    // Strict parsing makes a malformed address invalid instead of letting QUrl repair it. The
    // address is kept as the agent wrote it, and only the checks use the parsed form.
    const QString address = id.mid(linkPrefix.size());
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!address.startsWith(QLatin1String("http"), Qt::CaseInsensitive) || !url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw Refusal(QStringLiteral("A web page goes in as link:https://…"));
    Item item;
    // The id keeps its prefix, so the check for existing members in addToProject compares the
    // whole text, link: included.
    item.id = id;
    item.source = Source::safari;
    item.title = Projects::host(address);
    item.container = QStringLiteral("Saved link");
    item.url = address;
    item.kind = QStringLiteral("tab");
    return item;
}

// Used both for an id that doesn't exist and for one the guard withholds, so the refusal doesn't
// give away that a hidden item is there.
QString noItem(const QString &id)
{
    return QStringLiteral("No item with the id ") + id + QLatin1Char('.');
}

} // namespace

// The order of the steps matters: the name is checked first, then an existing project of that name
// is returned, and only then do the pause and the hourly budget come in. An agent that repeats a
// call for a project it already made therefore gets its id back at no cost, even while paused.
QString AgentDesk::createProject(const AgentGuard &guard, const QJsonObject &args, const QString &agent)
{
    const QString name = text(args, QStringLiteral("name")).trimmed();
    if (name.isEmpty())
        throw Refusal(QStringLiteral("A project needs a name."));
    if (name.size() > nameLimit)
        throw Refusal(QStringLiteral("Keep a project's name under 80 characters."));
    for (const Project &project : model.projectBook().projects()) {
        // A private project of the same name is passed over, so the agent is never told that it
        // exists; the call goes on to make a new one. Names that differ only in case count as the
        // same.
        if (guard.privateIDs.contains(project.id) || project.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        return json(QJsonObject{{QStringLiteral("existed"), true}, {QStringLiteral("id"), project.id}, {QStringLiteral("name"), project.name}});
    }

    const QString pausedText = DeskTexts::paused(writeBudget.limit);
    // Checked before the budget, so calls made during a pause take nothing from it and add no
    // further log lines.
    if (held())
        throw Refusal(pausedText);
    if (!writeBudget.take(Clock::current().now())) {
        // The call that finds the budget used up sets the pause and writes the one line about it.
        // Later calls stop at the held() check above for as long as the pause lasts.
        setHeld(true);
        record(agent, QStringLiteral("create_project"),
               QStringLiteral("Paused after ") + QString::number(writeBudget.limit) + QStringLiteral(" new items in an hour"));
        throw Refusal(pausedText);
    }
    // Undone only through its log entry, never from the window's Edit menu. The project and the
    // log line that can undo it commit together, or the call fails with neither.
    AgentAction logged;
    ++model.undoQuiet;
    // Lowers the counter on every way out, also when createProject throws; otherwise the undo
    // quiet would outlast this call.
    const auto loud = qScopeGuard([this] { --model.undoQuiet; });
    const Project made = model.projectBook().createProject(name, {}, [&](const Project &project) {
        // The log entry is built inside the callback because it needs the new project's id for its
        // project: token. It is kept in a variable outside so that it can be shown afterwards.
        logged = action(agent, QStringLiteral("create_project"), QStringLiteral("Made project ") + DeskTexts::quoted(project.name),
                        QStringLiteral("project:") + project.id);
        logWriter.write(logged);
    });
    // Comes only after createProject has returned, so an entry whose project failed to be made is
    // not shown.
    show(logged);
    return json(QJsonObject{{QStringLiteral("id"), made.id}, {QStringLiteral("name"), made.name}});
}

// The arguments are taken by value because this is a coroutine: it can be suspended in draft()
// while a plan runs, and references to the caller's objects could dangle by then.
QCoro::Task<QString> AgentDesk::addToProject(AgentGuard guard, QJsonObject args, QString agent)
{
    const Project project = visibleProject(guard, text(args, QStringLiteral("project")));
    const QStringList given = ids(args);
    if (given.isEmpty())
        throw Refusal(QStringLiteral("Give the ids to add."));
    QList<Item> items;
    // The items are all resolved before anything is drafted, so a single bad id refuses the call
    // and leaves no partial plan behind.
    for (const QString &id : given) {
        if (id.startsWith(linkPrefix)) {
            items.append(linkItem(id));
            continue;
        }
        const std::optional<Item> item = model.index().item(id);
        if (!item || !guard.shows(*item))
            throw Refusal(noItem(id));
        items.append(*item);
    }

    QSet<QString> members;
    for (const Member &member : model.index().members(project.id))
        members.insert(member.item);
    // Only newcomers go into the plan: of three ids with one already a member, two remain. When
    // none remain the call still succeeds, with added at 0 and no plan stored.
    items.removeIf([&](const Item &item) { return members.contains(item.id); });
    if (items.isEmpty())
        co_return json(QJsonObject{{QStringLiteral("added"), 0},
                                   {QStringLiteral("note"), QStringLiteral("Those are already in ") + project.name + QLatin1Char('.')},
                                   {QStringLiteral("project"), project.id}});
    QCoro::Task<QString> drafting = draft(Plans::addToProject(items, project, agent), QStringLiteral("add_to_project"), agent);
    co_return co_await std::move(drafting);
}

// Each operation checks its permissions, collects its items and hands them to a builder in Plans;
// nothing is stored until draft() at the end. A refusal anywhere before that leaves no trace of a
// plan. The arguments are values for the same reason as in addToProject.
QCoro::Task<QString> AgentDesk::draftPlan(AgentGuard guard, QJsonObject args, QString agent)
{
    const QString op = text(args, QStringLiteral("op"));
    const QStringList given = ids(args);
    QString folder = text(args, QStringLiteral("folder")).trimmed();
    if (folder.size() > nameLimit)
        throw Refusal(QStringLiteral("Keep the folder's name under 80 characters."));

    const auto need = [&](Source app) {
        // The connection is tested before the permission, so an app that isn't connected gets that
        // reason and not advice to change a setting.
        if (!model.sources().enabled().contains(app))
            throw Refusal(DeskTexts::notConnected(app));
        if (!guard.canWrite(app))
            throw Refusal(QStringLiteral("The user hasn't allowed changes in ") + appName(app) +
                          QStringLiteral(". They can allow it in Quillory ▸ Settings ▸ Agents."));
    };
    // The items the ids name, in their order, each from one of the apps the operation takes.
    const auto take = [&](const QList<Source> &apps) {
        QStringList names;
        for (Source app : apps)
            names.append(appName(app));
        // Sorted by shown name, so the refusal reads the same whatever order the operation lists
        // its apps in.
        names.sort();
        QList<Item> items;
        // The plan gets the items in the order the agent gave, and the first id that can't be used
        // ends the call.
        for (const QString &id : given) {
            const std::optional<Item> item = model.index().item(id);
            if (!item || !guard.shows(*item))
                throw Refusal(noItem(id));
            if (!apps.contains(item->source))
                throw Refusal(DeskTexts::quoted(item->title) + QStringLiteral(" is in ") + appName(item->source) +
                              QStringLiteral("; ") + op + QStringLiteral(" takes ") + names.join(QStringLiteral(" or ")) +
                              QLatin1Char('.'));
            items.append(*item);
        }
        return items;
    };
    // A project's items of one app, in place of the ids; its name stands for an empty place.
    const auto fromProject = [&](Source app, QString &place) -> std::optional<QList<Item>> {
        // No value means that no project was named and the caller should fall back on the ids. An
        // empty list means that the project was found but holds nothing of this app. When a
        // project is named, the ids are not looked at.
        const QString id = text(args, QStringLiteral("project"));
        if (id.isEmpty())
            return std::nullopt;
        const Project project = visibleProject(guard, id);
        QList<Item> items = guard.filter(model.projectBook().projectItems(project.id));
        items.removeIf([app](const Item &item) { return item.source != app; });
        // Writes through to the caller's folder or list, and only when the agent left it empty.
        // Callers must therefore test for an empty place after this call, not before.
        if (place.isEmpty())
            place = project.name;
        return items;
    };
    // Every item of the app agents may see, when no ids are given.
    const auto everything = [&](Source app) {
        // Ids narrow the operation to those items and get the same checks as elsewhere; without
        // them the guard's filter decides what the plan may cover.
        if (!given.isEmpty())
            return take({app});
        return guard.filter(model.index().all(app));
    };

    Plan plan;
    if (op == QLatin1String("copy_to_notes")) {
        if (given.isEmpty())
            throw Refusal(QStringLiteral("Give the stickies or text files to copy."));
        if (folder.isEmpty())
            throw Refusal(QStringLiteral("Give the Notes folder to copy into."));
        // The items are resolved before the permissions are tested, because whether TextEdit's
        // permission is needed depends on what the ids turn out to be.
        const QList<Item> items = take({Source::stickies, Source::textedit});
        need(Source::notes);
        // One text file among the items is enough to need write access to TextEdit as well as
        // Notes. A copy made of stickies alone needs only Notes.
        if (std::any_of(items.cbegin(), items.cend(), [](const Item &item) { return item.source == Source::textedit; }))
            need(Source::textedit);
        plan = Plans::copyToNotes(items, folder, agent);
    } else if (op == QLatin1String("gather_notes")) {
        need(Source::notes);
        std::optional<QList<Item>> items = fromProject(Source::notes, folder);
        // Ids are required only when no project was named.
        if (!items) {
            if (given.isEmpty())
                throw Refusal(QStringLiteral("Give the notes to gather, or a project."));
            items = take({Source::notes});
        }
        // Still empty here only if neither the agent nor a project supplied a name.
        if (folder.isEmpty())
            throw Refusal(QStringLiteral("Give the Notes folder to gather into."));
        plan = Plans::gather(*items, folder, agent);
    } else if (op == QLatin1String("gather_reminders")) {
        need(Source::reminders);
        QString list = text(args, QStringLiteral("list")).trimmed();
        std::optional<QList<Item>> items = fromProject(Source::reminders, list);
        if (!items) {
            if (given.isEmpty())
                throw Refusal(QStringLiteral("Give the reminders to gather, or a project."));
            items = take({Source::reminders});
        }
        if (list.isEmpty())
            throw Refusal(QStringLiteral("Give the Reminders list to gather into."));
        // Measured after fromProject, so a project's name standing in for the list is held to the
        // limit too.
        if (list.size() > nameLimit)
            throw Refusal(QStringLiteral("Keep the list's name under 80 characters."));
        plan = Plans::gatherReminders(*items, list, agent);
    } else if (op == QLatin1String("archive_finished")) {
        need(Source::reminders);
        plan = Plans::archiveFinished(everything(Source::reminders), agent);
    } else if (op == QLatin1String("merge_notes")) {
        need(Source::notes);
        plan = Plans::mergeDuplicates(everything(Source::notes), agent);
    } else {
        throw Refusal(QStringLiteral("op is copy_to_notes, gather_notes, gather_reminders, archive_finished or merge_notes."));
    }
    // Refusing here keeps plans without steps out of the stored list, for instance when a project
    // holds no items of the app in question.
    if (plan.steps.isEmpty())
        throw Refusal(QStringLiteral("There's nothing for that to change."));
    QCoro::Task<QString> drafting = draft(plan, QStringLiteral("draft_plan"), agent);
    co_return co_await std::move(drafting);
}

// Takes no guard and asks the privacy settings directly, since what has to be withheld is a plan's
// wording and targets, not items.
QString AgentDesk::listPlans(const QString &agent)
{
    // Plans about a private project would name it: its id as a step's target, or its name as a
    // folder or list.
    QSet<QString> hidden;
    for (const Project &project : model.projectBook().projects()) {
        if (model.privacy().privateIDs().contains(project.id)) {
            hidden.insert(project.id);
            hidden.insert(project.name);
        }
    }
    QJsonArray listed;
    for (const Plan &plan : model.planRunner().plans()) {
        // Tested before a plan is added, so the list stops at exactly 20.
        if (listed.size() == plansListed)
            break;
        // A single step aimed at a private project withholds the whole plan, because its title and
        // step count would speak of that project too.
        if (plan.state == PlanState::cancelled ||
            std::any_of(plan.steps.cbegin(), plan.steps.cend(), [&](const PlanStep &step) { return hidden.contains(step.target); }))
            continue;
        listed.append(QJsonObject{{QStringLiteral("by"), plan.by},
                                  {QStringLiteral("created"), dateTime(plan.created)},
                                  {QStringLiteral("done"), int(plan.done())},
                                  {QStringLiteral("id"), plan.id},
                                  {QStringLiteral("state"), rawValue(plan.state)},
                                  {QStringLiteral("steps"), int(plan.steps.size())},
                                  {QStringLiteral("title"), plan.title}});
    }
    record(agent, QStringLiteral("list_plans"), QStringLiteral("Listed ") + QString::number(listed.size()) + QStringLiteral(" plans"));
    return json(QJsonObject{{QStringLiteral("plans"), listed}});
}

// Both project additions and drafted operations end here. The plan either waits for the user, with
// a log line written together with it, or runs at once and is logged afterwards with its outcome.
// The parameters are copies, so they outlast the wait for the run.
QCoro::Task<QString> AgentDesk::draft(Plan plan, QString tool, QString agent)
{
    // Ties the log entry to its plan, in the same way as the project: token in createProject.
    const QString token = QStringLiteral("plan:") + plan.id;
    // A plan already running makes even a small job wait as a draft. Otherwise the plan, the
    // user's small jobs setting and the item counts decide.
    const bool runs = !model.planRunner().runningPlan() && Plans::runsOnItsOwn(plan, model.planRunner().smallJobs(), model.sources().counts());
    if (!runs) {
        // The waiting plan and the log line that can undo it commit together, or neither does.
        const AgentAction logged =
            action(agent, tool, QStringLiteral("Drafted ") + DeskTexts::quoted(plan.title) + QStringLiteral(" · waiting for your Run"), token);
        // The entry is written inside draftPlan's callback but shown only when draftPlan reports
        // success.
        if (model.planRunner().draftPlan(plan, false, [&] { logWriter.write(logged); }))
            show(logged);
        QJsonObject reply{{QStringLiteral("note"), QStringLiteral("Waiting for the user to review it and tap Run in Quillory ▸ Plans.")},
                          {QStringLiteral("plan"), plan.id},
                          {QStringLiteral("state"), rawValue(PlanState::draft)},
                          {QStringLiteral("steps"), int(plan.steps.size())},
                          {QStringLiteral("title"), plan.title}};
        // The big key is present only when the runner has a warning about the plan's size, so its
        // absence means there was none.
        if (const std::optional<QString> big = model.planRunner().runaway(plan))
            reply.insert(QStringLiteral("big"), *big);
        co_return json(reply);
    }

    // No log callback is passed here, unlike for a waiting plan: the line for a small job gives
    // its results, which are known only after the run.
    model.planRunner().draftPlan(plan, false);
    // The model and its desk may go while the plan runs.
    const QPointer<AgentDesk> self(this);
    QCoro::Task<> running = model.planRunner().runPlan(plan.id);
    co_await std::move(running);
    // Has to come before any use of the model or another member, since after the wait this object
    // may be gone. The locals are still valid, as they live in the coroutine itself.
    if (!self)
        throw Refusal(DeskTexts::unavailable);
    // Read back from the index because the step states changed during the run and the local copy
    // still has the old ones. The copy serves only if the stored plan is no longer there.
    const Plan ran = model.index().plan(plan.id).value_or(plan);
    // Failed and skipped steps are reported as one number. With 8 steps done, 1 failed and 1
    // skipped, the log says 8 done, 2 left alone.
    const auto leftAlone = std::count_if(ran.steps.cbegin(), ran.steps.cend(), [](const PlanStep &step) {
        return step.state == StepState::failed || step.state == StepState::skipped;
    });
    QString line = QStringLiteral("Ran small job ") + DeskTexts::quoted(ran.title) + DeskTexts::dot + QString::number(ran.done()) +
                   QStringLiteral(" done");
    if (leftAlone > 0)
        line += QStringLiteral(", ") + QString::number(leftAlone) + QStringLiteral(" left alone");
    record(agent, tool, line, token);
    co_return json(QJsonObject{{QStringLiteral("done"), int(ran.done())},
                               {QStringLiteral("left_alone"), int(leftAlone)},
                               {QStringLiteral("plan"), ran.id},
                               {QStringLiteral("state"), rawValue(ran.state)},
                               {QStringLiteral("steps"), int(ran.steps.size())},
                               {QStringLiteral("title"), ran.title}});
}
