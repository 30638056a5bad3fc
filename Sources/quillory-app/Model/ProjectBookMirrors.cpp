// Project mirrors: a Notes folder and a Reminders list named after a project, made when the
// mirror is turned on and renamed with the project, one rename after another.
#include "Model/ProjectBook.h"

#include "Connectors/Automation.h"
#include "Connectors/NotesMirror.h"
#include "Index/Index.h"
#include "Index/Projects.h"
#include "Model/AppModel.h"
#include "Model/DemoState.h"
#include "Model/UserText.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The account of the default list for new reminders: where mirror lists live. None when there
// is no default list or its account is not in the store.
std::optional<EventStore::Source> listAccount(const EventStore &store)
{
    const std::optional<EventStore::Calendar> list = store.defaultCalendarForNewReminders();
    if (!list)
        return std::nullopt;
    for (const EventStore::Source &account : store.sources()) {
        if (account.identifier == list->source)
            return account;
    }
    return std::nullopt;
}

QCoro::Task<> ended(QFuture<void> task)
{
    co_await task;
}

} // namespace

QCoro::Task<> ProjectBook::setMirror(Project project, bool on)
{
    const QString key = ::Projects::mirrorKey(project.id);
    if (!on || model.demo()) {
        model.index().setPref(key, on ? std::optional<QString>(QStringLiteral("on")) : std::nullopt);
        model.setRevision(model.revision() + 1);
        co_return;
    }

    const QPointer<ProjectBook> self(this);
    bool made = false;
    // Only a sentence of this call keeps the generic one out: an older banner says nothing
    // about why this mirror stayed off.
    bool told = false;

    if (model.accessNow(Source::notes) == Access::granted) {
        std::optional<QString> failure;
        try {
            QCoro::Task<QString> running = Automation::osascript(NotesMirror::folderScript(), {project.name});
            co_await running;
            made = true;
        } catch (const std::exception &error) {
            failure = userText(error);
        }
        if (!self)
            co_return;
        if (failure) {
            model.setProblem(QStringLiteral("Notes didn't make the ") + project.name + QStringLiteral(" folder: ") + *failure);
            told = true;
        }
    }

    if (model.accessNow(Source::reminders) == Access::granted) {
        std::optional<QString> reason;
        if (const std::optional<EventStore::Source> account = listAccount(model.store())) {
            try {
                model.reminderList(project.name, *account);
                made = true;
            } catch (const std::exception &error) {
                reason = userText(error);
            }
        } else {
            reason = QStringLiteral("Reminders has no account to make the list in.");
        }
        if (reason) {
            model.setProblem(QStringLiteral("Reminders didn't make the ") + project.name + QStringLiteral(" list: ") + *reason);
            told = true;
        }
    }

    if (made) {
        model.index().setPref(key, QStringLiteral("on"));
        model.setRevision(model.revision() + 1);
    } else if (!told) {
        model.setProblem(QStringLiteral("Connect Notes or Reminders first, then try again."));
    }
}

void ProjectBook::queueMirrorRename(const Project &project, const QString &old)
{
    // The promise lives in the task's body, which the queue drops when the task ends however
    // it ends; dropping it finishes the future, so a rename never waits for one that is gone.
    auto end = std::make_shared<QPromise<void>>();
    end->start();
    const QFuture<void> before = std::exchange(mirrorQueueEndValue, end->future());
    mirrorQueueValue = model.tasks().start([this, end, before, project, old]() -> MainTask {
        QCoro::Task<> waiting = ended(before);
        co_await std::move(waiting);
        if (model.demo() && model.demoState().demoMirrorDelay.contains(project.name)) {
            // Cut short by cancelling counts as held long enough.
            co_await Tasks::sleep(model.demoState().demoMirrorDelay.take(project.name));
        }
        QCoro::Task<> renaming = renameMirror(project, old);
        co_await std::move(renaming);
        end->finish();
    });
}

bool ProjectBook::isMirrored(const Project &project) const
{
    return model.index().pref(QStringLiteral("mirror.") + project.id) == QStringLiteral("on");
}

std::optional<QString> ProjectBook::mirrorPlace(Dest dest, const std::optional<Project> &project) const
{
    if (!project || (dest != Dest::reminders && dest != Dest::notes) || !isMirrored(*project))
        return std::nullopt;
    return project->name;
}

QCoro::Task<> ProjectBook::renameMirror(Project project, QString old)
{
    if (model.demo()) {
        for (const Member &member : model.index().members(project.id)) {
            std::optional<Item> item = model.index().item(member.item);
            if (!item || (item->source != Source::notes && item->source != Source::reminders) || item->container != old)
                continue;
            item->container = project.name;
            try {
                model.index().upsert(*item);
            } catch (const IndexError &) {
            }
        }
        model.setRevision(model.revision() + 1);
        co_return;
    }

    const QPointer<ProjectBook> self(this);
    if (model.accessNow(Source::notes) == Access::granted) {
        std::optional<QString> failure;
        try {
            QCoro::Task<QString> running = Automation::osascript(NotesMirror::renameScript(), {old, project.name});
            co_await running;
        } catch (const std::exception &error) {
            failure = userText(error);
        }
        if (!self)
            co_return;
        if (failure)
            model.setProblem(QStringLiteral("Notes kept the folder as ") + old + QStringLiteral(": ") + *failure);
    }

    if (model.accessNow(Source::reminders) == Access::granted) {
        if (const std::optional<EventStore::Source> account = listAccount(model.store())) {
            QList<EventStore::Calendar> lists;
            for (const EventStore::Calendar &list : model.store().calendars(EventStore::EntityType::reminder)) {
                if (list.source == account->identifier)
                    lists.append(list);
            }
            const auto named = [&](const QString &title) {
                return std::find_if(lists.begin(), lists.end(), [&](const EventStore::Calendar &list) { return list.title == title; });
            };
            // A list of the new name is the mirror already; no second one is made here.
            if (named(project.name) == lists.end()) {
                if (const auto list = named(old); list != lists.end()) {
                    list->title = project.name;
                    try {
                        model.store().saveCalendar(*list);
                    } catch (const std::exception &error) {
                        model.setProblem(QStringLiteral("Reminders kept the list as ") + old + QStringLiteral(": ")
                                         + userText(error));
                    }
                }
            }
        }
    }

    // The items' containers show the new names once read again.
    model.scheduleImport(Source::notes);
    model.scheduleImport(Source::reminders);
}
