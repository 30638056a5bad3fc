// The undo of project edits: the target of each project's steps, and the pairs of steps that
// take members out and put them back, delete a project and restore it.
#include "Model/ProjectBook.h"

#include "Index/Index.h"
#include "Index/Projects.h"
#include "Model/IndexUpkeep.h"
#include "Model/PrivacyGate.h"
#include "Model/UndoSteps.h"
#include "Model/UndoTarget.h"

UndoTarget *ProjectBook::projectTarget(const QString &id)
{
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
    return projects.size() == 1 ? projectTarget(*projects.cbegin()) : nullptr;
}

ProjectBook::KeptProject ProjectBook::keep(const Project &project) const
{
    return KeptProject{project, index.members(project.id), index.skips(project.id),
                       privacy.privateIDs().contains(project.id), index.pref(::Projects::mirrorKey(project.id))};
}

void ProjectBook::restoreProject(const KeptProject &kept)
{
    const QString id = kept.project.id;
    index.saveProject(kept.project);
    index.addMembers(kept.members);
    // After the members, whose adding cleared these.
    for (const QString &item : kept.skips)
        index.skip(id, item);
    if (kept.hidden)
        index.setPrivate(id, true);
    index.setPref(::Projects::mirrorKey(id), kept.mirror);
    upkeep.reloadPrivate();
    reloadProjects();
    upkeep.bumpRevision();
    undo.undoable(QStringLiteral("Delete Project"), projectTarget(id), [this, id] {
        if (const std::optional<Project> found = project(id))
            deleteProject(*found);
    });
}

QList<Member> ProjectBook::skipped(const QList<Member> &members) const
{
    QHash<QString, QSet<QString>> skips;
    QList<Member> result;
    for (const Member &member : members) {
        auto found = skips.find(member.project);
        if (found == skips.end())
            found = skips.insert(member.project, index.skips(member.project));
        if (found->contains(member.item))
            result.append(member);
    }
    return result;
}

void ProjectBook::dropMembers(const QList<Member> &members, const QList<Member> &skips)
{
    QStringList order;
    QHash<QString, QStringList> byProject;
    for (const Member &member : members) {
        if (!byProject.contains(member.project))
            order.append(member.project);
        byProject[member.project].append(member.item);
    }
    for (const QString &id : std::as_const(order))
        index.removeMembers(id, byProject.value(id));
    for (const Member &skip : skips) {
        if (project(skip.project))
            index.skip(skip.project, skip.item);
    }
    reloadProjects();
    upkeep.bumpRevision();
    QList<Member> kept = members;
    kept.removeIf([this](const Member &member) { return !project(member.project); });
    if (!kept.isEmpty())
        undo.undoable(QStringLiteral("Add to Project"), target(kept),
                       [this, kept, skips] { putBack(kept, skips); });
}

void ProjectBook::putBack(const QList<Member> &members, const QList<Member> &skips)
{
    QList<Member> kept = members;
    kept.removeIf([this](const Member &member) { return !project(member.project); });
    if (kept.isEmpty())
        return;
    index.addMembers(kept);
    reloadProjects();
    upkeep.bumpRevision();
    undo.undoable(QStringLiteral("Remove from Project"), target(kept),
                   [this, kept, skips] { dropMembers(kept, skips); });
}

void ProjectBook::dropAgentProject(const QString &id)
{
    const std::optional<Project> found = project(id);
    if (!found)
        return;
    undo.quietly([&] { deleteProject(*found); });
    if (projectTargetsValue.contains(id))
        undo.forget(projectTargetsValue.value(id).get());
}
