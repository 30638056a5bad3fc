// Projects: the lists the pages read, and the edits of projects and their members, each one
// step of the window's undo manager.
#include "Model/AppModel.h"

#include "Clock.h"
#include "Index/Projects.h"
#include "Model/Author.h"
#include "Model/Naming.h"
#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// Reads projects and their members for the pages and carries out the edits on them. An edit writes
// to the index, refreshes the lists it touched and raises the revision; where it can be taken
// back, it also hands undoable() the opposite edit. Those closures hold ids or copies, because
// they run later, when the objects of the moment may be gone. The counter undoQuiet is raised
// around an inner edit that must not become a step of its own. The sidebar and a project's items
// are filtered through the privacy gate.
const QString linkPrefix = QStringLiteral("link:");
const QString filePrefix = QStringLiteral("file:");
constexpr int suggestionLimit = 30;

} // namespace

// Mail, messages, calls and contacts are not among these, so suggestions() never offers them. The
// list is built once, and its order is the order in which candidates are gathered.
const QList<Source> &AppModel::suggestFrom()
{
    static const QList<Source> sources{
        Source::notes, Source::reminders, Source::calendar, Source::stickies, Source::textedit, Source::pages,
        Source::numbers, Source::keynote, Source::preview, Source::safari, Source::voicememos, Source::word,
        Source::excel, Source::powerpoint, Source::icloud, Source::googledrive, Source::onedrive, Source::dropbox,
        Source::finder, Source::chrome, Source::edge, Source::firefox,
    };
    return sources;
}

void AppModel::setProjectPrompt(const std::optional<ProjectPrompt> &value)
{
    // Every prompt is news to the sheet, also one equal to the last.
    projectPromptValue = value;
    emit projectPromptChanged();
}

// Returns a copy, which stays usable after reloadProjects() has replaced the list.
std::optional<Project> AppModel::project(const QString &id) const
{
    for (const Project &project : projects()) {
        if (project.id == id)
            return project;
    }
    return std::nullopt;
}

// Marked projects are left out only while the gate is locked; unlocking brings the whole list
// back.
QList<Project> AppModel::sidebarProjects() const
{
    if (gate->unlocked())
        return projects();
    QList<Project> listed;
    for (const Project &project : projects()) {
        if (!gate->privateIDs().contains(project.id))
            listed.append(project);
    }
    return listed;
}

// Lists a project's members as items. A member still in the index is judged by the gate as a whole
// item. One that has left the index is shown from what the member kept, unless its id is marked
// or, for the personal sources, its title or id names a private person.
QList<Item> AppModel::projectItems(const QString &id) const
{
    // A conversation, mail, call or card keeps the title it had, often a person's name or
    // number, after its item left the index.
    static const QSet<Source> personal{Source::messages, Source::mail, Source::calls, Source::contacts};
    std::optional<QStringList> names;
    const auto namesPrivatePerson = [&](const Item &standIn) {
        if (!personal.contains(standIn.source))
            return false;
        if (!names)
            names = privateNames();
        return std::any_of(names->cbegin(), names->cend(), [&](const QString &name) {
            return standIn.title.contains(name, Qt::CaseInsensitive) || standIn.id.contains(name, Qt::CaseInsensitive);
        });
    };

    QList<Item> items;
    for (const Member &member : index().members(id)) {
        if (const std::optional<Item> item = index().item(member.item)) {
            if (!gate->isPrivate(*item))
                items.append(*item);
            continue;
        }
        // There is no item to hand to isPrivate() here, so the id alone is checked.
        if (gate->privateIDs().contains(member.item))
            continue;
        const Item standIn = snapshot(member);
        if (!namesPrivatePerson(standIn))
            items.append(standIn);
    }
    return items;
}

QStringList AppModel::privateNames() const
{
    QStringList names;
    for (const QString &id : gate->privateIDs()) {
        if (!id.startsWith(QLatin1String("contacts:")))
            continue;
        if (const std::optional<Item> card = index().item(id))
            names.append(card->title);
    }
    // A stored title may hold a handle as it was kept or as it was displayed, so both forms are
    // looked for.
    for (const QString &handle : gate->privateHandles())
        names << handle << Naming::pretty(handle);
    names.removeAll(QString());
    return names;
}

// Builds an item from what the member kept. The date of adding stands in for the date of change,
// and a source that is not recognised becomes Safari.
Item AppModel::snapshot(const Member &member) const
{
    Item item;
    item.id = member.item;
    item.source = SourceInfo::fromRaw(member.source).value_or(Source::safari);
    item.title = member.title;
    item.url = member.url;
    item.modified = member.added;
    if (member.item.startsWith(linkPrefix)) {
        // A link shows its host as the snippet; a member without a URL passes an empty string.
        item.snippet = ::Projects::host(member.url.value_or(QString()));
        item.container = QStringLiteral("Saved link");
        item.kind = QStringLiteral("tab");
    } else {
        item.kind = QStringLiteral("doc");
    }
    return item;
}

// Needed after a write to projects or members: the model holds its own copies of the lists and
// counts, which the index does not update. The plan runner reloads after them.
void AppModel::reloadProjects()
{
    setProjects(index().projects());
    setProjectCounts(index().memberCounts());
    runner->reload();
}

void AppModel::bumpRevision()
{
    setRevision(revision() + 1);
}

Project AppModel::createProject(const QString &name, const QStringList &adding)
{
    // Places the new project after the others: sort values 1, 4 and 2 give 5, and the very first
    // project gets 1.
    qint64 sort = 0;
    for (const Project &project : projects())
        sort = std::max(sort, project.sort);
    const Project made{::Projects::newID(), name, Date::now(), sort + 1};
    index().saveProject(made);
    reloadProjects();
    if (!adding.isEmpty()) {
        // The members come and go with the project: one step.
        ++undoQuiet;
        // Lowers the counter on each way out of the block, an exception included. A counter,
        // unlike a flag, also works when quiet edits are nested.
        const auto lower = qScopeGuard([this] { --undoQuiet; });
        addToProject(adding, made.id, Author::you);
    }
    bumpRevision();
    const QString id = made.id;
    // The project is looked up again by id when the step is undone, so a later rename does no harm
    // and a project already gone is left alone.
    undoable(QStringLiteral("New Project"), projectTarget(id), [id](AppModel &model) {
        if (const std::optional<Project> project = model.project(id))
            model.deleteProject(*project);
    });
    return made;
}

void AppModel::renameProject(const Project &project, const QString &name)
{
    Project renamed = project;
    renamed.name = name;
    index().saveProject(renamed);
    reloadProjects();
    bumpRevision();
    // The same name is still saved and raises the revision, but makes no undo step and no rename
    // in the mirror.
    if (name == project.name)
        return;
    // The mirror is still known by the old name, so that goes along with the renamed project.
    if (isMirrored(project))
        queueMirrorRename(renamed, project.name);
    const QString id = project.id;
    const QString old = project.name;
    // Undoing calls renameProject() again, which registers the way back in turn; that is what
    // makes redo work.
    undoable(QStringLiteral("Rename Project"), projectTarget(id), [id, old](AppModel &model) {
        if (const std::optional<Project> project = model.project(id))
            model.renameProject(*project, old);
    });
}

void AppModel::deleteProject(const Project &project)
{
    // Must come first: it collects what restoreProject() needs, which can't be read once the index
    // has dropped the project.
    const KeptProject kept = keep(project);
    index().setPref(::Projects::mirrorKey(project.id), std::nullopt);
    index().deleteProject(project.id);
    // The page of a deleted project has nothing left to show, so the window moves to the default
    // pane.
    if (nav->selection() == Pane::project(project.id))
        nav->setSelection(Pane{});
    // A project can carry a private mark of its own, so the gate is read again as well as the
    // lists.
    reloadPrivate();
    reloadProjects();
    bumpRevision();
    undoable(QStringLiteral("Delete Project"), nullptr, [kept](AppModel &model) { model.restoreProject(kept); });
}

// Turns ids into members, trying the index first, then the link and file prefixes, then what other
// projects remember. An id that none of these knows is dropped, so the result can be shorter than
// the input.
QList<Member> AppModel::members(const QStringList &ids, const QString &project, const QString &by) const
{
    QList<Member> made;
    for (const QString &id : ids) {
        if (const std::optional<Item> item = index().item(id)) {
            made.append(Member::of(*item, project, by));
        } else if (id.startsWith(linkPrefix)) {
            made.append(Member::link(project, id.mid(linkPrefix.size()), QString(), by));
        } else if (id.startsWith(filePrefix)) {
            made.append(Member::file(project, id.mid(filePrefix.size()), by));
        } else {
            // An item gone from the index lives on as another project's member.
            std::optional<Member> known;
            for (const QString &holder : index().projectIDs(id)) {
                for (const Member &member : index().members(holder)) {
                    if (member.item == id) {
                        known = member;
                        break;
                    }
                }
                // The break above leaves only the inner loop; this one stops the search through
                // the other projects.
                if (known)
                    break;
            }
            // Source, title and URL are carried over, while the date and who added it belong to
            // the new membership.
            if (known)
                made.append(Member{project, id, known->source, known->title, known->url, Date::now(), by});
        }
    }
    return made;
}

int AppModel::addMembers(const QList<Member> &made, const QString &project)
{
    // Adding clears these skips: undoing the addition turns them down again.
    const QList<Member> skips = skipped(made);
    // Undo drops what the index reports as added, not all of what was asked for, so a member that
    // was there before is not taken out with the rest. If nothing was added, no step is made.
    const QList<Member> added = index().addMembers(made);
    reloadProjects();
    bumpRevision();
    if (!added.isEmpty()) {
        undoable(QStringLiteral("Add to Project"), projectTarget(project),
                 [added, skips](AppModel &model) { model.dropMembers(added, skips); });
    }
    return int(added.size());
}

int AppModel::addToProject(const QStringList &ids, const QString &project, const QString &by)
{
    return addMembers(members(ids, project, by), project);
}

// The items are already at hand, so no id has to be looked up and none is dropped on the way.
int AppModel::addToProject(const QList<Item> &items, const QString &project, const QString &by)
{
    QList<Member> made;
    for (const Item &item : items)
        made.append(Member::of(item, project, by));
    return addMembers(made, project);
}

void AppModel::removeFromProject(const QStringList &ids, const QString &project)
{
    // The full members are copied before the removal, because undo puts them back with their
    // title, date and author, which an id alone can't give.
    QList<Member> removed;
    for (const Member &member : index().members(project)) {
        if (ids.contains(member.item))
            removed.append(member);
    }
    index().removeMembers(project, ids);
    reloadProjects();
    bumpRevision();
    if (!removed.isEmpty()) {
        undoable(QStringLiteral("Remove from Project"), projectTarget(project),
                 [removed](AppModel &model) { model.putBack(removed, {}); });
    }
}

// Adds something just created. Neither way through makes an undo step: the first is kept quiet,
// and the second writes to the index directly.
void AppModel::addNew(const QString &id, Source source, const QString &title, const QString &project)
{
    if (id.startsWith(linkPrefix) || index().item(id)) {
        ++undoQuiet;
        const auto lower = qScopeGuard([this] { --undoQuiet; });
        addToProject(QStringList{id}, project, Author::you);
        return;
    }
    // Not imported yet: the member stands for the item until the next read brings it.
    index().addMembers({Member{project, id, rawValue(source), title, std::nullopt, Date::now(), Author::you}});
    reloadProjects();
    bumpRevision();
}

// Gathers what is visible from the connected sources in suggestFrom(). Members and turned-down ids
// go along so that the ranking can take account of them; done reminders are removed first.
QList<Item> AppModel::suggestions(const Project &project) const
{
    QList<Item> candidates;
    for (Source source : suggestFrom()) {
        if (enabled().contains(source))
            candidates.append(visible(index().all(source)));
    }
    candidates.removeIf([](const Item &item) { return item.source == Source::reminders && item.done; });
    return ::Projects::suggestions(project.name, index().members(project.id), index().skips(project.id),
                                 droppingFinderCopies(candidates), suggestionLimit);
}

// skipSuggestion() and unskip() register each other, so undo and redo swing between them.
// Membership does not change, so the project lists need no reload.
void AppModel::skipSuggestion(const QString &id, const QString &project)
{
    index().skip(project, id);
    bumpRevision();
    undoable(QStringLiteral("Not This"), projectTarget(project), [id, project](AppModel &model) { model.unskip(id, project); });
}

void AppModel::unskip(const QString &id, const QString &project)
{
    index().unskip(project, id);
    bumpRevision();
    undoable(QStringLiteral("Not This"), projectTarget(project), [id, project](AppModel &model) { model.skipSuggestion(id, project); });
}

void AppModel::setProjectPrivate(const Project &project, bool on)
{
    index().setPrivate(project.id, on);
    // While locked, a project just made private may not stay open on screen, so the window leaves
    // its page. Unlocked, the page stays. No undo step is made for a mark.
    if (on && !gate->unlocked() && nav->selection() == Pane::project(project.id))
        nav->setSelection(Pane{});
    reloadPrivate();
    bumpRevision();
}

// A blank name or a missing prompt ends here without clearing anything, so the sheet can still be
// answered. The prompt is copied first and cleared last, after the rename or the new project is
// done.
void AppModel::answerProjectPrompt(const QString &typed)
{
    const std::optional<ProjectPrompt> prompt = projectPrompt();
    const QString name = typed.trimmed();
    if (!prompt || name.isEmpty())
        return;
    if (prompt->renaming) {
        renameProject(*prompt->renaming, name);
    } else {
        const Project made = createProject(name, prompt->adding);
        // A project made on its own is opened, and the search is cleared so that its page shows.
        // One made to take in items leaves the user where they were.
        if (prompt->adding.isEmpty()) {
            nav->setSelection(Pane::project(made.id));
            nav->setSearch(QString());
        }
    }
    setProjectPrompt(std::nullopt);
}
