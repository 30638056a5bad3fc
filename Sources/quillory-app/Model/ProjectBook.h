#pragma once

#include "Index/Member.h"
#include "Index/Project.h"
#include "Model/Dest.h"
#include "Model/Observed.h"
#include "Model/ProjectPrompt.h"
#include "Model/SavedTabs.h"
#include "Model/Source.h"
#include "TaskQueue.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ConnectedApps;
class DemoData;
class DemoState;
class DropProvider;
class Index;
class IndexUpkeep;
class Navigation;
class Notices;
class PrivacyGate;
class QUrl;
class UndoSteps;
class UndoTarget;
struct Item;

// The user's projects: the lists the pages read, the edits of projects and their members (each
// one step of the window's undo manager), drops onto projects, the Notes folders and Reminders
// lists that mirror them, and the Safari tabs they save and open.
//
// Every edit of a project's existence, name or members is one named step of the window's undo
// manager; marking a project private and quick adds are not.
class ProjectBook : public QObject {
    Q_OBJECT
public:
    using Projects = QList<Project>;
    using IDCounts = QHash<QString, int>;

    // What a deleted project needs to come back.
    struct KeptProject {
        Project project;
        QList<Member> members;
        QSet<QString> skips;
        // Its id was marked private.
        bool hidden = false;
        // Its mirror setting; none when it was not mirrored.
        std::optional<QString> mirror;
        bool operator==(const KeptProject &) const = default;
    };

    // What the book reads and writes through; the model hands it over.
    struct Services {
        Index &index;
        PrivacyGate &privacy;
        Navigation &navigation;
        TaskQueue &tasks;
        DemoState &demoState;
        bool demo = false;
        // What a demo run saves in place of the browser's front window.
        std::shared_ptr<const DemoData> demoData;
        UndoSteps &undo;
        Notices &notices;
        ConnectedApps &apps;
        IndexUpkeep &upkeep;
        // The items less the private ones and private people's.
        std::function<QList<Item>(QList<Item>)> visible;
    };

    explicit ProjectBook(const Services &services, QObject *parent = nullptr);

    // ---- Projects ----
    // The sources whose items may be suggested for a project, in the order they are offered.
    static const QList<Source> &suggestFrom();
    std::optional<Project> project(const QString &id) const;
    // The projects, private ones only while the unlock lasts. Read again on a change of
    // revision, projects, privateIDs or unlockedUntil.
    QList<Project> sidebarProjects() const;
    // The members as items, in the order they were added; private ones are left out even
    // while the unlock lasts.
    QList<Item> projectItems(const QString &id) const;
    // The project's members as stored, private ones included.
    QList<Member> members(const QString &id) const;
    // The ids of the project's members, private ones included.
    QSet<QString> memberIDs(const QString &id) const;
    // The ids of the projects that hold the item.
    QStringList projectsHolding(const QString &itemID) const;
    // `projects` and `projectCounts` from the index.
    void reloadProjects();
    // With `alongside`, what it writes to the index commits with the new project, or neither
    // does: the index's error is thrown and nothing here changes.
    Project createProject(const QString &name, const QStringList &adding,
                          const std::function<void(const Project &)> &alongside = {});
    void renameProject(const Project &project, const QString &name);
    // With its members, skips, private mark and mirror setting.
    void deleteProject(const Project &project);
    // Item ids, "link:" and "file:" ids, and ids that only another project holds; the rest are
    // left out. Answers how many members were added.
    int addToProject(const QStringList &ids, const QString &project, const QString &by);
    int addToProject(const QList<Item> &items, const QString &project, const QString &by);
    void removeFromProject(const QStringList &ids, const QString &project);
    // Puts an item a quick add just wrote into the project, also before it is imported.
    void addNew(const QString &id, Source source, const QString &title, const QString &project);
    // At most 30 items that seem to belong, none of them private.
    QList<Item> suggestions(const Project &project) const;
    void skipSuggestion(const QString &id, const QString &project);
    void setProjectPrivate(const Project &project, bool on);
    // The name typed into the sheet of projectPrompt: makes or renames the project and closes
    // the sheet. A name of blanks alone changes nothing and leaves the sheet open; a rename of a
    // project gone meanwhile writes nothing and closes it.
    void answerProjectPrompt(const QString &typed);
    // Deletes the project of deletingProject, as it is now, and clears it. A project gone
    // meanwhile stays gone: nothing is written and no step registered.
    void answerDeletingProject();

    // ---- Undo of project edits ----
    // The target of steps about these members: their project's, none when they are of several.
    UndoTarget *target(const QList<Member> &members);
    KeptProject keep(const Project &project) const;
    // Brings a deleted project back; deleting it again is the reverse step.
    void restoreProject(const KeptProject &kept);
    // Those members whose item is a turned-down suggestion of their project.
    QList<Member> skipped(const QList<Member> &members) const;
    // Takes members out of the projects that still exist and turns `skips` down again.
    void dropMembers(const QList<Member> &members, const QList<Member> &skips);
    void putBack(const QList<Member> &members, const QList<Member> &skips);
    // Deletes an agent's project with no step and forgets every step about it.
    void dropAgentProject(const QString &id);
    // One target per project id, made on first need and kept for the model's life.
    const QHash<QString, std::shared_ptr<UndoTarget>> &projectTargets() const { return projectTargetsValue; }

    // ---- Drops onto projects ----
    // Takes a drop when any of its things is an item of ours, an address or text, and adds
    // them afterwards, in order, as one undo step. No for a drop it refuses.
    bool takeDrop(const QList<std::shared_ptr<DropProvider>> &providers, const QString &project);
    // An indexed item's id or an http(s) address; any other text adds nothing.
    void addDropped(const QString &text, const QString &project);
    // A file as the item a document reader indexed for it, else as a file; any other address
    // as a link.
    void addDropped(const QUrl &url, const QString &project);

    // ---- Project mirrors ----
    // Turning on makes the project's Notes folder and Reminders list (either will do) before
    // the setting is written; turning off leaves both where they are. Failures go to problem.
    QCoro::Task<> setMirror(Project project, bool on);
    // Renames the mirror of a renamed project (it carries the new name) after every rename
    // queued before it, so the folder and list follow the names in the order they changed.
    void queueMirrorRename(const Project &project, const QString &old);
    // Renames the Notes folder and the Reminders list (in a demo run, the members' containers);
    // run through queueMirrorRename.
    QCoro::Task<> renameMirror(Project project, QString old);
    bool isMirrored(const Project &project) const;
    // The project's name when it mirrors to the destination's app (Reminders, Notes).
    std::optional<QString> mirrorPlace(Dest dest, const std::optional<Project> &project) const;
    // The running chain of project-mirror updates.
    const TaskHandle &mirrorQueue() const { return mirrorQueueValue; }
    // Finishes when the task in mirrorQueue ends, however it ends.
    QFuture<void> mirrorQueueEnd() const { return mirrorQueueEndValue; }

    // ---- Saved Safari tabs ----
    // The project's web addresses in member order, each page once, private members left out.
    QStringList projectTabs(const QString &projectID) const;
    // The web addresses of these items in their order, each page once: the tabs of a project
    // whose items were read already.
    static QStringList webPages(const QList<Item> &items);
    // Adds the pages of Safari's front window that the project lacks; the outcome is savedTabs
    // or a sentence in problem.
    QCoro::Task<> saveSafariTabs(Project project);
    // Opens the project's pages in a new Safari window; answers the confirmation, "" when
    // nothing was opened.
    QCoro::Task<QString> openTabs(Project project);
    // Closes the Safari window of that id later; an id that is no whole number closes nothing.
    void closeSafariWindow(const QString &window);

    QUILLORY_OBSERVED_PRIVATE(Projects, projects, setProjects);
    QUILLORY_OBSERVED_PRIVATE(IDCounts, projectCounts, setProjectCounts);
    QUILLORY_OBSERVED(std::optional<Project>, deletingProject, setDeletingProject);
    QUILLORY_OBSERVED_CUSTOM(std::optional<ProjectPrompt>, projectPrompt, setProjectPrompt);
    QUILLORY_OBSERVED(std::optional<SavedTabs>, savedTabs, setSavedTabs);

private:
    friend struct ModelSeam;

    UndoTarget *projectTarget(const QString &id);
    void unskip(const QString &id, const QString &project);
    // An item standing for a member the index does not hold.
    Item snapshot(const Member &member) const;
    // The names by which a private person may show: their cards' titles and their handles,
    // as kept and as shown.
    QStringList privateNames() const;
    // Members made from ids; an id that leads to nothing is left out.
    QList<Member> members(const QStringList &ids, const QString &project, const QString &by) const;
    int addMembers(const QList<Member> &members, const QString &project);

    Index &index;
    PrivacyGate &privacy;
    Navigation &navigation;
    TaskQueue &tasks;
    DemoState &demoState;
    const bool demo;
    const std::shared_ptr<const DemoData> demoData;
    UndoSteps &undo;
    Notices &notices;
    ConnectedApps &apps;
    IndexUpkeep &upkeep;
    const std::function<QList<Item>(QList<Item>)> visible;
    QHash<QString, std::shared_ptr<UndoTarget>> projectTargetsValue;
    TaskHandle mirrorQueueValue;
    QFuture<void> mirrorQueueEndValue;
};
