// Projects: the lists the pages read, and the edits of projects and their members, each one
// step of the window's undo manager.
#include "Model/ProjectBook.h"

#include "Clock.h"
#include "Index/Index.h"
#include "Index/Projects.h"
#include "Model/Author.h"
#include "Model/ConnectedApps.h"
#include "Model/IndexUpkeep.h"
#include "Model/Naming.h"
#include "Model/Navigation.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/UndoSteps.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// An id with one of these prefixes carries its own address or path after it, so a member can be
// made from the id alone, without an item in the index.
const QString linkPrefix = QStringLiteral("link:");
const QString filePrefix = QStringLiteral("file:");
constexpr int suggestionLimit = 30;

} // namespace

ProjectBook::ProjectBook(const Services &services, QObject *parent)
    : QObject(parent), index(services.index), privacy(services.privacy), navigation(services.navigation),
      tasks(services.tasks), demoState(services.demoState), demo(services.demo), demoData(services.demoData), undo(services.undo),
      notices(services.notices), apps(services.apps), upkeep(services.upkeep), visible(services.visible)
{
}

// The only sources that suggestions() reads. Messages, mail, calls and contacts are not among
// them, so a conversation or a person is never suggested for a project.
const QList<Source> &ProjectBook::suggestFrom()
{
    static const QList<Source> sources{
        Source::notes, Source::reminders, Source::calendar, Source::stickies, Source::textedit, Source::pages,
        Source::numbers, Source::keynote, Source::preview, Source::safari, Source::voicememos, Source::word,
        Source::excel, Source::powerpoint, Source::icloud, Source::googledrive, Source::onedrive, Source::dropbox,
        Source::finder, Source::chrome, Source::edge, Source::firefox,
    };
    return sources;
}

void ProjectBook::setProjectPrompt(const std::optional<ProjectPrompt> &value)
{
    // Every prompt is news to the sheet, also one equal to the last.
    projectPromptValue = value;
    emit projectPromptChanged();
}

// Looks in the loaded list, not the index, so it is only as fresh as the last reloadProjects().
// Undo steps and prompts use it to learn whether a project still exists.
std::optional<Project> ProjectBook::project(const QString &id) const
{
    for (const Project &project : projects()) {
        if (project.id == id)
            return project;
    }
    return std::nullopt;
}

// While locked, projects marked private themselves are left out; once unlocked, the full list is
// returned.
QList<Project> ProjectBook::sidebarProjects() const
{
    if (privacy.unlocked())
        return projects();
    QList<Project> listed;
    for (const Project &project : projects()) {
        if (!privacy.privateIDs().contains(project.id))
            listed.append(project);
    }
    return listed;
}

QList<Item> ProjectBook::projectItems(const QString &id) const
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
    for (const Member &member : index.members(id)) {
        if (const std::optional<Item> item = index.item(member.item)) {
            if (!privacy.isPrivate(*item))
                items.append(*item);
            continue;
        }
        // With no item there are no handles to check, so the mark on the id itself is looked up
        // here and the names are tried below.
        if (privacy.privateIDs().contains(member.item))
            continue;
        const Item standIn = snapshot(member);
        if (!namesPrivatePerson(standIn))
            items.append(standIn);
    }
    return items;
}

QList<Member> ProjectBook::members(const QString &id) const
{
    return index.members(id);
}

QSet<QString> ProjectBook::memberIDs(const QString &id) const
{
    QSet<QString> ids;
    for (const Member &member : members(id))
        ids.insert(member.item);
    return ids;
}

QStringList ProjectBook::projectsHolding(const QString &itemID) const
{
    return index.projectIDs(itemID);
}

// Collects what could give a private person away in saved text: the card's title, and each handle
// both as stored and as it is displayed.
QStringList ProjectBook::privateNames() const
{
    QStringList names;
    for (const QString &id : privacy.privateIDs()) {
        if (!id.startsWith(QLatin1String("contacts:")))
            continue;
        if (const std::optional<Item> card = index.item(id))
            names.append(card->title);
    }
    for (const QString &handle : privacy.privateHandles())
        names << handle << Naming::pretty(handle);
    names.removeAll(QString());
    return names;
}

// Builds an item from the member's saved fields alone. The date it was added stands in for the
// modification date, and a source name that is not recognised reads as Safari.
Item ProjectBook::snapshot(const Member &member) const
{
    Item item;
    item.id = member.item;
    item.source = SourceInfo::fromRaw(member.source).value_or(Source::safari);
    item.title = member.title;
    item.url = member.url;
    item.modified = member.added;
    if (member.item.startsWith(linkPrefix)) {
        item.snippet = ::Projects::host(member.url.value_or(QString()));
        item.container = QStringLiteral("Saved link");
        item.kind = QStringLiteral("tab");
    } else {
        item.kind = QStringLiteral("doc");
    }
    return item;
}

// Must follow every write to projects or members: project(), the sidebar and the counts read these
// loaded copies.
void ProjectBook::reloadProjects()
{
    setProjects(index.projects());
    setProjectCounts(index.memberCounts());
}

// Saves the project, loads it, then adds the members, and registers a single undo step for all of
// it. `alongside` runs after the save and in the same index batch, so it can write rows that refer
// to the new project.
Project ProjectBook::createProject(const QString &name, const QStringList &adding,
                                   const std::function<void(const Project &)> &alongside)
{
    qint64 sort = 0;
    // The new project goes last: with sort values 1 and 4 it gets 5, and the very first project
    // gets 1.
    for (const Project &project : projects())
        sort = std::max(sort, project.sort);
    const Project made{::Projects::newID(), name, Date::now(), sort + 1};
    if (alongside) {
        index.batch([&] {
            index.saveProject(made);
            alongside(made);
        });
    } else {
        index.saveProject(made);
    }
    reloadProjects();
    if (!adding.isEmpty()) {
        // The members come and go with the project: one step.
        undo.quietly([&] { addToProject(adding, made.id, Author::you); });
    }
    upkeep.bumpRevision();
    // Only the id is kept, so undoing deletes the project as it is by then, with later changes,
    // and does nothing if it is already gone.
    const QString id = made.id;
    undo.undoable(QStringLiteral("New Project"), projectTarget(id), [this, id] {
        if (const std::optional<Project> found = project(id))
            deleteProject(*found);
    });
    return made;
}

void ProjectBook::renameProject(const Project &project, const QString &name)
{
    Project renamed = project;
    renamed.name = name;
    index.saveProject(renamed);
    reloadProjects();
    upkeep.bumpRevision();
    // Saving the same name again leaves no undo step and queues no rename for the mirror.
    if (name == project.name)
        return;
    if (isMirrored(project))
        queueMirrorRename(renamed, project.name);
    const QString id = project.id;
    const QString old = project.name;
    // Undoing goes through renameProject() again, which registers the opposite rename in its turn.
    undo.undoable(QStringLiteral("Rename Project"), projectTarget(id), [this, id, old] {
        if (const std::optional<Project> found = this->project(id))
            renameProject(*found, old);
    });
}

// Everything needed to bring the project back is collected before anything is removed; the undo
// step holds that copy.
void ProjectBook::deleteProject(const Project &project)
{
    const KeptProject kept = keep(project);
    index.setPref(::Projects::mirrorKey(project.id), std::nullopt);
    index.deleteProject(project.id);
    // The open page would otherwise show a project that no longer exists.
    if (navigation.selection() == Pane::project(project.id))
        navigation.setSelection(Pane{});
    // The deleted project's id may have been among the private marks, so those are read again too.
    upkeep.reloadPrivate();
    reloadProjects();
    upkeep.bumpRevision();
    undo.undoable(QStringLiteral("Delete Project"), nullptr,
                   [this, kept] { restoreProject(kept); });
}

// Turns ids into members without writing them. The index is tried first, then the prefixes, then
// the members of other projects; an id that none of these knows is dropped, so the result can be
// shorter than the list given.
QList<Member> ProjectBook::members(const QStringList &ids, const QString &project, const QString &by) const
{
    QList<Member> made;
    for (const QString &id : ids) {
        if (const std::optional<Item> item = index.item(id)) {
            made.append(Member::of(*item, project, by));
        } else if (id.startsWith(linkPrefix)) {
            // The address is what follows the prefix, and the title is left empty.
            made.append(Member::link(project, id.mid(linkPrefix.size()), QString(), by));
        } else if (id.startsWith(filePrefix)) {
            made.append(Member::file(project, id.mid(filePrefix.size()), by));
        } else {
            // An item gone from the index lives on as another project's member.
            std::optional<Member> known;
            // The first project found to hold the id supplies source, title and address; the date
            // and author are those of this addition.
            for (const QString &holder : index.projectIDs(id)) {
                for (const Member &member : index.members(holder)) {
                    if (member.item == id) {
                        known = member;
                        break;
                    }
                }
                if (known)
                    break;
            }
            if (known)
                made.append(Member{project, id, known->source, known->title, known->url, Date::now(), by});
        }
    }
    return made;
}

// All additions that can be undone come through here. The index answers with the members it really
// added: only those are counted and taken out again by undo, and when there are none no step is
// registered.
int ProjectBook::addMembers(const QList<Member> &made, const QString &project)
{
    // Adding clears these skips: undoing the addition turns them down again.
    const QList<Member> skips = skipped(made);
    const QList<Member> added = index.addMembers(made);
    reloadProjects();
    upkeep.bumpRevision();
    if (!added.isEmpty()) {
        undo.undoable(QStringLiteral("Add to Project"), projectTarget(project),
                       [this, added, skips] { dropMembers(added, skips); });
    }
    return int(added.size());
}

int ProjectBook::addToProject(const QStringList &ids, const QString &project, const QString &by)
{
    return addMembers(members(ids, project, by), project);
}

int ProjectBook::addToProject(const QList<Item> &items, const QString &project, const QString &by)
{
    QList<Member> made;
    for (const Item &item : items)
        made.append(Member::of(item, project, by));
    return addMembers(made, project);
}

// The full members are read before the removal, because undo has to put back their saved titles,
// addresses and dates, which the ids alone do not give.
void ProjectBook::removeFromProject(const QStringList &ids, const QString &project)
{
    QList<Member> removed;
    for (const Member &member : index.members(project)) {
        if (ids.contains(member.item))
            removed.append(member);
    }
    index.removeMembers(project, ids);
    reloadProjects();
    upkeep.bumpRevision();
    // Ids that were not members leave no empty undo step behind.
    if (!removed.isEmpty()) {
        undo.undoable(QStringLiteral("Remove from Project"), projectTarget(project),
                       [this, removed] { putBack(removed, {}); });
    }
}

// Adds something just created, registering no undo step on either path. A link, or an item the
// index already holds, takes the usual route with undo silenced; anything else is written directly
// from the given source and title.
void ProjectBook::addNew(const QString &id, Source source, const QString &title, const QString &project)
{
    if (id.startsWith(linkPrefix) || index.item(id)) {
        undo.quietly([&] { addToProject(QStringList{id}, project, Author::you); });
        return;
    }
    // Not imported yet: the member stands for the item until the next read brings it.
    index.addMembers({Member{project, id, rawValue(source), title, std::nullopt, Date::now(), Author::you}});
    reloadProjects();
    upkeep.bumpRevision();
}

// Gathers candidates from the connected sources, drops finished reminders and Finder copies of
// files other apps show, then leaves matching and the limit to Projects::suggestions(), along with
// the members and the suggestions turned down before.
QList<Item> ProjectBook::suggestions(const Project &project) const
{
    const QList<Member> members = index.members(project.id);
    // Lets every web page through the query below once the project has one as a member; without
    // one, a page must hold the project's name like anything else.
    const bool memberPages = std::any_of(members.cbegin(), members.cend(), [](const Member &member) {
        return member.url && member.url->startsWith(QStringLiteral("http"));
    });
    const auto open = [](const Item &item) { return !(item.source == Source::reminders && item.done); };
    // Only the items that hold the name in their title or container, in any letter case, or
    // that show a web page while a member shows one, can be suggested: only those are read whole.
    QList<Item> candidates;
    QList<Source> sources;
    for (Source source : suggestFrom()) {
        if (!apps.connected().contains(source))
            continue;
        // Remembered so that the originals read further down come from the same sources as the
        // candidates.
        sources.append(source);
        // For a project named " Garden " the trimmed name finds an item titled "garden plan". The
        // private filter is applied before anything is ranked.
        candidates.append(visible(index.items(
            "source=? AND (contains_folded(?, title, container) OR (? AND substr(url, 1, 4)='http')) ORDER BY title",
            {rawValue(source), project.name.trimmed(), memberPages})));
    }
    candidates.removeIf([&open](const Item &item) { return !open(item); });
    // A Finder copy of a file that another app shows drops out even when that app's item is no
    // candidate: those items are read by the copies' addresses and stand behind the candidates.
    QJsonArray copies;
    for (const Item &item : std::as_const(candidates)) {
        if (item.source == Source::finder && item.url)
            copies.append(*item.url);
    }
    QList<Item> originals;
    // The addresses go in as one JSON text, so the query needs a single parameter however many
    // copies there are.
    if (!copies.isEmpty()) {
        for (const Item &item : visible(index.items("source<>'finder' AND url IN (SELECT value FROM json_each(?))",
                                                                  {QString::fromUtf8(QJsonDocument(copies).toJson(QJsonDocument::Compact))}))) {
            // A file that only an unconnected app shows keeps its Finder copy, since nothing else
            // could be suggested for it.
            if (sources.contains(item.source) && open(item))
                originals.append(item);
        }
    }
    // Say a Finder item matches by its container and the Word item of the same file does not
    // match: Word is then only among the originals, yet the Finder copy still drops out.
    return ::Projects::suggestions(project.name, members, index.skips(project.id), droppingFinderCopies(candidates, originals),
                                   suggestionLimit);
}

// Skipping and unskip() each register the other as their undo, under the same name, so the step
// can be taken back and forth any number of times.
void ProjectBook::skipSuggestion(const QString &id, const QString &project)
{
    index.skip(project, id);
    upkeep.bumpRevision();
    undo.undoable(QStringLiteral("Not This"), projectTarget(project),
                   [this, id, project] { unskip(id, project); });
}

void ProjectBook::unskip(const QString &id, const QString &project)
{
    index.unskip(project, id);
    upkeep.bumpRevision();
    undo.undoable(QStringLiteral("Not This"), projectTarget(project),
                   [this, id, project] { skipSuggestion(id, project); });
}

// Writes the mark on the project's own id, which sidebarProjects() checks. No undo step is
// registered.
void ProjectBook::setProjectPrivate(const Project &project, bool on)
{
    index.setPrivate(project.id, on);
    // While locked, the project leaves the sidebar as soon as it is marked, so its open page is
    // left too; while unlocked it stays open.
    if (on && !privacy.unlocked() && navigation.selection() == Pane::project(project.id))
        navigation.setSelection(Pane{});
    upkeep.reloadPrivate();
    upkeep.bumpRevision();
}

// Finishes the open prompt by renaming or creating. A name of nothing but spaces changes nothing
// and leaves the prompt open.
void ProjectBook::answerProjectPrompt(const QString &typed)
{
    const std::optional<ProjectPrompt> prompt = projectPrompt();
    const QString name = typed.trimmed();
    if (!prompt || name.isEmpty())
        return;
    if (prompt->renaming) {
        // The project as it is now: one deleted since the prompt opened must not come back.
        if (const std::optional<Project> current = project(prompt->renaming->id))
            renameProject(*current, name);
    } else {
        const Project made = createProject(name, prompt->adding);
        // A new, empty project is opened and the search cleared. When it was made to hold chosen
        // items, the user stays on the page they came from.
        if (prompt->adding.isEmpty()) {
            navigation.setSelection(Pane::project(made.id));
            navigation.setSearch(QString());
        }
    }
    // Also closes the prompt when the project to rename was gone.
    setProjectPrompt(std::nullopt);
}

void ProjectBook::answerDeletingProject()
{
    // Deleting a project already gone would register a step whose undo brings it back.
    if (const std::optional<Project> deleting = deletingProject()) {
        if (const std::optional<Project> current = project(deleting->id))
            deleteProject(*current);
    }
    // Cleared in every case, so the question does not stay open for a project that no longer
    // exists.
    setDeletingProject(std::nullopt);
}

#include "moc_ProjectBook.cpp"
