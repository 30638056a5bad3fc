/*
 * Builds the entries of a project's menu from the state at that moment: counts, candidates and
 * check marks are read once, then copied into the entries' actions. An action that runs later
 * works on those copies and first checks that the object it calls still exists. Opening or saving
 * tabs and mirroring go through the task queue, gathering goes to the plan runner as a draft, and
 * the other actions call the project book directly.
 */
#include "Views/Sidebar/ProjectMenu.h"

#include "MainTask.h"
#include "Model/Author.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "TaskQueue.h"
#include "Plans/Plans.h"
#include "Views/Sidebar/SideMoveMenu.h"

// The book, the plan runner and the queue are held by QPointer, as the actions use them later. The
// sidebar and the privacy gate are plain references that entries() reads, so both must still exist
// when it is called.
ProjectMenu::ProjectMenu(const Parts &parts, Project project, bool inPage)
    : book(&parts.projects), sidebar(parts.sidebar), plans(&parts.plans), privacy(parts.privacy), tasks(&parts.tasks), project(std::move(project)),
      inPage(inPage)
{
}

// Needs a living book, which entries() checks before it calls this. For a project "Garden", a note
// in "Garden" is left out, while one in "garden" is a candidate.
QList<Item> ProjectMenu::noteCandidates() const
{
    QList<Item> notes;
    for (const Item &item : book->projectItems(project.id)) {
        if (item.source == Source::notes && !item.locked() && item.container != project.name)
            notes.append(item);
    }
    return notes;
}

QList<Item> ProjectMenu::reminderCandidates() const
{
    QList<Item> reminders;
    for (const Item &item : book->projectItems(project.id)) {
        // Archived reminders stay where they are, so gathering does not bring them back into the
        // project's list.
        if (item.source == Source::reminders && item.container != project.name && item.container != Plans::archive)
            reminders.append(item);
    }
    return reminders;
}

QList<MenuEntry> ProjectMenu::entries() const
{
    if (!book || !tasks)
        return {};
    // Local copies for the actions to capture in place of this: Sidebar::rowMenu builds the
    // ProjectMenu as a temporary, which is gone before an entry is chosen.
    const QPointer<ProjectBook> to = this->book;
    const QPointer<TaskQueue> queue = tasks;
    const Project project = this->project;
    ProjectBook &projects = *this->book;
    const bool inSidebar = !inPage;

    // The page hides this entry, so its tabs are not counted. In the sidebar, 1 gives "Open 1 tab
    // in Safari", and 0 gives "Open 0 tabs in Safari", disabled.
    const qsizetype tabs = inSidebar ? projects.projectTabs(project.id).size() : 0;
    MenuEntry open = MenuEntry::item(QStringLiteral("Open ") + QString::number(tabs) + (tabs == 1 ? QStringLiteral(" tab") : QStringLiteral(" tabs")) +
                                         QStringLiteral(" in Safari"),
                                     [to, queue, project] {
                                         if (!to || !queue)
                                             return;
                                         queue->start([to = to.data(), project]() -> MainTask {
                                             QCoro::Task<QString> opening = to->openTabs(project);
                                             co_await std::move(opening);
                                         });
                                     },
                                     inSidebar);
    open.enabled = tabs > 0;

    MenuEntry move = SideMoveMenu(sidebar, SideSection::projects, project.id).entry();
    move.shown = inSidebar;

    // The plan will hold the notes found now; a note added to the project while the menu is open
    // is not in it.
    const QList<Item> notes = noteCandidates();
    MenuEntry gatherNotes = MenuEntry::item(QStringLiteral("Gather its notes into one folder\u2026"), [runner = plans, project, notes] {
        if (runner)
            runner->draftPlan(Plans::gather(notes, project.name, Author::you), true);
    });
    gatherNotes.enabled = !notes.isEmpty();
    const QList<Item> reminders = reminderCandidates();
    MenuEntry gatherReminders = MenuEntry::item(QStringLiteral("Gather its reminders into one list\u2026"), [runner = plans, project, reminders] {
        if (runner)
            runner->draftPlan(Plans::gatherReminders(reminders, project.name, Author::you), true);
    });
    gatherReminders.enabled = !reminders.isEmpty();

    const bool mirrored = projects.isMirrored(project);
    // The target state is fixed here as the opposite of the check mark, so a click does what the
    // menu showed even if the setting has changed since.
    MenuEntry mirror = MenuEntry::item(QStringLiteral("Keep it in Notes and Reminders too"), [to, queue, project, on = !mirrored] {
        if (!to || !queue)
            return;
        queue->start([to = to.data(), project, on]() -> MainTask {
            QCoro::Task<> setting = to->setMirror(project, on);
            co_await std::move(setting);
        });
    });
    mirror.checked = mirrored;

    const bool hidden = privacy.privateIDs().contains(project.id);
    // On the project page the first separator is hidden with the two Safari entries, so that menu
    // begins at Rename.
    return {
        open,
        MenuEntry::item(QStringLiteral("Save Safari's tabs here"),
                        [to, queue, project] {
                            if (!to || !queue)
                                return;
                            queue->start([to = to.data(), project]() -> MainTask {
                                QCoro::Task<> saving = to->saveSafariTabs(project);
                                co_await std::move(saving);
                            });
                        },
                        inSidebar),
        MenuEntry::separator(inSidebar),
        MenuEntry::item(QStringLiteral("Rename\u2026"),
                        [to, project] {
                            if (to)
                                to->setProjectPrompt(ProjectPrompt{QUuid::createUuid(), project, {}});
                        }),
        move,
        gatherNotes,
        gatherReminders,
        mirror,
        MenuEntry::separator(),
        MenuEntry::item(hidden ? QStringLiteral("Stop keeping private") : QStringLiteral("Keep private"),
                        [to, project, on = !hidden] {
                            if (to)
                                to->setProjectPrivate(project, on);
                        }),
        MenuEntry::separator(),
        MenuEntry::item(QStringLiteral("Delete Project\u2026"),
                        [to, project] {
                            if (to)
                                to->setDeletingProject(project);
                        }),
    };
}
