// The undo of project edits: registering steps on the window's undo manager, one step for a
// run of edits, and the pairs of steps that take members out and put them back, delete a
// project and restore it.
#include "Model/AppModel.h"

#include "Index/Projects.h"
#include "Model/PrivacyGate.h"
#include "UndoManager.h"

#include <QScopeGuard>

void AppModel::undoable(const QString &name, UndoTarget *target, UndoAction action)
{
    UndoManager *manager = undo.data();
    if (!manager || undoQuiet > 0)
        return;
    if (undoStep == 1) {
        // The group opens with its first step, so a run that registers nothing leaves none.
        manager->beginUndoGrouping();
        undoStep = 2;
    }
    // The manager may outlive the model; a step whose model is gone does nothing.
    const QPointer<AppModel> self(this);
    manager->registerUndo(target ? static_cast<const void *>(target) : static_cast<const void *>(this),
                          [self, action = std::move(action)] {
                              if (self)
                                  action(*self);
                          });
    // A step registered while another is undone or redone is its reverse and keeps its name.
    if (!manager->isUndoing() && !manager->isRedoing())
        manager->setActionName(name);
}

void AppModel::asOneStep(const std::function<void()> &body)
{
    const QPointer<UndoManager> manager = undo;
    if (!manager || manager->groupingLevel() != 0 || undoQuiet > 0 || undoStep != 0) {
        body();
        return;
    }
    const bool byEvent = manager->groupsByEvent();
    manager->setGroupsByEvent(false);
    undoStep = 1;
    // Closes the group and gives the manager back its grouping however the body ends.
    const auto close = qScopeGuard([&] {
        if (manager) {
            if (undoStep == 2)
                manager->endUndoGrouping();
            manager->setGroupsByEvent(byEvent);
        }
        undoStep = 0;
    });
    body();
}

UndoTarget *AppModel::projectTarget(const QString &id)
{
    std::shared_ptr<UndoTarget> &target = projectTargets[id];
    if (!target)
        target = std::make_shared<UndoTarget>();
    return target.get();
}

UndoTarget *AppModel::target(const QList<Member> &members)
{
    QSet<QString> projects;
    for (const Member &member : members)
        projects.insert(member.project);
    return projects.size() == 1 ? projectTarget(*projects.cbegin()) : nullptr;
}

AppModel::KeptProject AppModel::keep(const Project &project) const
{
    return KeptProject{project, index().members(project.id), index().skips(project.id), gate->privateIDs().contains(project.id),
                       index().pref(::Projects::mirrorKey(project.id))};
}

void AppModel::restoreProject(const KeptProject &kept)
{
    const QString id = kept.project.id;
    index().saveProject(kept.project);
    index().addMembers(kept.members);
    // After the members, whose adding cleared these.
    for (const QString &item : kept.skips)
        index().skip(id, item);
    if (kept.hidden)
        index().setPrivate(id, true);
    index().setPref(::Projects::mirrorKey(id), kept.mirror);
    reloadPrivate();
    reloadProjects();
    bumpRevision();
    undoable(QStringLiteral("Delete Project"), projectTarget(id), [id](AppModel &model) {
        if (const std::optional<Project> project = model.project(id))
            model.deleteProject(*project);
    });
}

QList<Member> AppModel::skipped(const QList<Member> &members) const
{
    QHash<QString, QSet<QString>> skips;
    QList<Member> result;
    for (const Member &member : members) {
        auto found = skips.find(member.project);
        if (found == skips.end())
            found = skips.insert(member.project, index().skips(member.project));
        if (found->contains(member.item))
            result.append(member);
    }
    return result;
}

void AppModel::dropMembers(const QList<Member> &members, const QList<Member> &skips)
{
    QStringList order;
    QHash<QString, QStringList> byProject;
    for (const Member &member : members) {
        if (!byProject.contains(member.project))
            order.append(member.project);
        byProject[member.project].append(member.item);
    }
    for (const QString &id : std::as_const(order))
        index().removeMembers(id, byProject.value(id));
    for (const Member &skip : skips) {
        if (project(skip.project))
            index().skip(skip.project, skip.item);
    }
    reloadProjects();
    bumpRevision();
    QList<Member> kept = members;
    kept.removeIf([this](const Member &member) { return !project(member.project); });
    if (!kept.isEmpty())
        undoable(QStringLiteral("Add to Project"), target(kept), [kept, skips](AppModel &model) { model.putBack(kept, skips); });
}

void AppModel::putBack(const QList<Member> &members, const QList<Member> &skips)
{
    QList<Member> kept = members;
    kept.removeIf([this](const Member &member) { return !project(member.project); });
    if (kept.isEmpty())
        return;
    index().addMembers(kept);
    reloadProjects();
    bumpRevision();
    undoable(QStringLiteral("Remove from Project"), target(kept), [kept, skips](AppModel &model) { model.dropMembers(kept, skips); });
}

void AppModel::dropAgentProject(const QString &id)
{
    const std::optional<Project> found = project(id);
    if (!found)
        return;
    {
        ++undoQuiet;
        const auto lower = qScopeGuard([this] { --undoQuiet; });
        deleteProject(*found);
    }
    if (undo && projectTargets.contains(id))
        undo->removeAllActions(projectTargets.value(id).get());
}
