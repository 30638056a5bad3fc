// The undo of project edits: the target of each project's steps, and the pairs of steps that
// take members out and put them back, delete a project and restore it.
#include "Model/ProjectBook.h"

#include "Index/Index.h"
#include "Index/Projects.h"
#include "Model/AppModel.h"
#include "Model/PrivacyGate.h"
#include "UndoManager.h"

#include <QScopeGuard>

UndoTarget *ProjectBook::projectTarget(const QString &id)
{
    // The lookup inserts an empty entry for a new id, and the reference lets it be filled in
    // place. The hash owns the target, and the plain pointer handed out stays good when the hash
    // grows, because only the shared pointer moves.
    std::shared_ptr<UndoTarget> &target = projectTargetsValue[id];
    if (!target)
        target = std::make_shared<UndoTarget>();
    return target.get();
}

UndoTarget *ProjectBook::target(const QList<Member> &members)
{
    QSet<QString> projects;
    for (const Member &member : members)
        projects.insert(member.project);
    // An empty list gives null too. Steps about several projects belong to no single one, so
    // dropMembers and putBack sort out deleted projects when they run.
    return projects.size() == 1 ? projectTarget(*projects.cbegin()) : nullptr;
}

// Reads members, skips and settings from the index as they are now, so it has to be called before
// the project is deleted.
ProjectBook::KeptProject ProjectBook::keep(const Project &project) const
{
    return KeptProject{project, model.index().members(project.id), model.index().skips(project.id),
                       model.privacy().privateIDs().contains(project.id), model.index().pref(::Projects::mirrorKey(project.id))};
}

void ProjectBook::restoreProject(const KeptProject &kept)
{
    const QString id = kept.project.id;
    model.index().saveProject(kept.project);
    model.index().addMembers(kept.members);
    // After the members, whose adding cleared these.
    for (const QString &item : kept.skips)
        model.index().skip(id, item);
    if (kept.hidden)
        model.index().setPrivate(id, true);
    model.index().setPref(::Projects::mirrorKey(id), kept.mirror);
    // The private mark went straight to the index, so the gate reads it again before the lists are
    // reloaded and the new revision makes the pages read.
    model.privacy().reloadPrivate();
    reloadProjects();
    model.bumpRevision();
    // Holds the id and looks the project up when the step runs, so a rename in between is
    // respected and a project gone by then is left alone.
    model.undoable(QStringLiteral("Delete Project"), projectTarget(id), [id](AppModel &model) {
        if (const std::optional<Project> project = model.projectBook().project(id))
            model.projectBook().deleteProject(*project);
    });
}

QList<Member> ProjectBook::skipped(const QList<Member> &members) const
{
    QHash<QString, QSet<QString>> skips;
    QList<Member> result;
    for (const Member &member : members) {
        // Each project's skips are read from the index once, however many of its members are in
        // the list.
        auto found = skips.find(member.project);
        if (found == skips.end())
            found = skips.insert(member.project, model.index().skips(member.project));
        if (found->contains(member.item))
            result.append(member);
    }
    return result;
}

void ProjectBook::dropMembers(const QList<Member> &members, const QList<Member> &skips)
{
    // A hash has no order of its own, so this keeps the projects as they first appear: members a1,
    // b1, a2 give the order a, b, with a1 and a2 removed in one call.
    QStringList order;
    QHash<QString, QStringList> byProject;
    for (const Member &member : members) {
        if (!byProject.contains(member.project))
            order.append(member.project);
        byProject[member.project].append(member.item);
    }
    for (const QString &id : std::as_const(order))
        model.index().removeMembers(id, byProject.value(id));
    for (const Member &skip : skips) {
        if (project(skip.project))
            model.index().skip(skip.project, skip.item);
    }
    reloadProjects();
    model.bumpRevision();
    QList<Member> kept = members;
    kept.removeIf([this](const Member &member) { return !project(member.project); });
    // The reverse step covers only members whose project still exists; when none does, no step is
    // registered.
    if (!kept.isEmpty())
        model.undoable(QStringLiteral("Add to Project"), target(kept),
                       [kept, skips](AppModel &model) { model.projectBook().putBack(kept, skips); });
}

void ProjectBook::putBack(const QList<Member> &members, const QList<Member> &skips)
{
    QList<Member> kept = members;
    // Filtered before anything is written, so no member is stored for a deleted project.
    kept.removeIf([this](const Member &member) { return !project(member.project); });
    if (kept.isEmpty())
        return;
    model.index().addMembers(kept);
    reloadProjects();
    model.bumpRevision();
    // The skips are not written here. They are carried along because adding a member clears its
    // skip, and dropMembers needs them to turn the suggestion down again.
    model.undoable(QStringLiteral("Remove from Project"), target(kept),
                   [kept, skips](AppModel &model) { model.projectBook().dropMembers(kept, skips); });
}

void ProjectBook::dropAgentProject(const QString &id)
{
    const std::optional<Project> found = project(id);
    if (!found)
        return;
    {
        // A count rather than a flag, so quiet stretches can nest. The guard lowers it even when
        // deleteProject throws; otherwise later edits would stay without undo steps.
        ++model.undoQuiet;
        const auto lower = qScopeGuard([this] { --model.undoQuiet; });
        deleteProject(*found);
    }
    // Older steps about the project are found through its target; an id that never had one has
    // nothing to forget.
    if (model.undo && projectTargetsValue.contains(id))
        model.undo->removeAllActions(projectTargetsValue.value(id).get());
}
