// Taking back one logged agent action by its undo token, in the app that holds the change, then
// marking the action undone. A failure leaves the action undoable and tells the user why.
#include "AgentServer/AgentDesk.h"

#include "Agent/Agent.h"
#include "AgentServer/DeskTexts.h"
#include "AgentServer/SavedFile.h"
#include "Connectors/Automation.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/ReadError.h"
#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/PlanRunner.h"
#include "Model/ProjectBook.h"
#include "Model/UserText.h"
#include "Plans/PlanScripts.h"
#include "TextError.h"
#include "UndoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <sys/stat.h>

namespace {

const QString failedPrefix = QStringLiteral("Undo didn't work: ");

// Leeway for the coarse clock file systems stamp changes with, against the log's own clock.
constexpr double stampLeeway = 2;

// Whether the file at the saved path is still the one the agent saved. A token from before
// identities were kept has only the time of its log line: the file must be a regular file whose
// status last changed no later than that, which a file saved or edited since never is.
bool stillSaved(const SavedFile &saved, Date logged)
{
    if (saved.identity)
        return FileIdentity::ofFile(saved.path) == saved.identity;
    struct stat info {};
    if (::lstat(QFile::encodeName(saved.path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const double changed = double(info.st_ctim.tv_sec) + double(info.st_ctim.tv_nsec) / 1e9;
    return changed <= logged.since1970() + stampLeeway;
}

} // namespace

bool AgentDesk::added(const QString &kind)
{
    return kind == QLatin1String("reminder") || kind == QLatin1String("event") || kind == QLatin1String("note") ||
           kind == QLatin1String("file");
}

QCoro::Task<bool> AgentDesk::takeBack(QString kind, QString rest, Date at)
{
    // The model and its desk may go while a script runs.
    const QPointer<AgentDesk> self(this);
    // A file the user changed or replaced since the agent saved it stays where it is.
    bool left = false;
    if (kind == QLatin1String("reminder")) {
        if (model.store().reminder(rest))
            model.store().removeReminder(rest);
        model.index().remove(QStringLiteral("reminders:") + rest);
        model.scheduleImport(Source::reminders);
    } else if (kind == QLatin1String("event")) {
        if (const std::optional<EventStore::Event> event = model.store().event(rest))
            model.store().removeEvent(*event);
        model.scheduleImport(Source::calendar);
    } else if (kind == QLatin1String("note")) {
        try {
            QCoro::Task<QString> deleting = Automation::osascript(Agent::deleteNoteScript(), {rest});
            co_await std::move(deleting);
        } catch (const ReadError &error) {
            // A note the user deleted already is gone, as for the other kinds.
            if (!PlanScripts::noteIsGone(error.message(), rest))
                throw;
        }
        if (!self)
            co_return false;
        model.index().remove(QStringLiteral("notes:") + rest);
        model.scheduleImport(Source::notes);
    } else if (kind == QLatin1String("file")) {
        const std::optional<SavedFile> saved = SavedFile::fromRest(rest);
        if (!saved)
            co_return false;
        // Only a file add_text_file saved goes to the Trash: a token read back from the
        // index never moves any other file of the user's.
        const bool inFolder =
            QFileInfo(saved->path).absolutePath() == QFileInfo(DiskAccess::lib(textEditFolder)).absoluteFilePath();
        if (inFolder && DiskAccess::taken(saved->path)) {
            // Checked as a regular file without following links, and moved by renaming
            // the entry itself, so a link put in its place never sends its target away.
            if (!stillSaved(*saved, at))
                left = true;
            else if (!QFile::moveToTrash(saved->path))
                throw TextError(QStringLiteral("The file couldn't be moved to the Trash."));
        }
        model.index().remove(QStringLiteral("textedit:") + saved->path);
        model.scheduleImport(Source::textedit);
    }
    co_return left;
}

QCoro::Task<> AgentDesk::undo(AgentAction action)
{
    if (!action.canUndo())
        co_return;
    const qsizetype colon = action.undo.indexOf(QLatin1Char(':'));
    if (colon < 0)
        co_return;
    const QString kind = action.undo.left(colon);
    const QString rest = action.undo.mid(colon + 1);
    // The model and its desk may go while a script or a plan's undo runs.
    const QPointer<AgentDesk> self(this);
    bool left = false;

    try {
        if (kind == QLatin1String("demo")) {
            model.index().remove(rest);
        } else if (added(kind)) {
            // A file token that does not read leaves the action as it is.
            if (kind == QLatin1String("file") && !SavedFile::fromRest(rest))
                co_return;
            QCoro::Task<bool> taking = takeBack(kind, rest, action.at);
            left = co_await std::move(taking);
            if (!self)
                co_return;
        } else if (kind == QLatin1String("project")) {
            model.projectBook().dropAgentProject(rest);
        } else if (kind == QLatin1String("plan")) {
            const std::optional<Plan> plan = model.index().plan(rest);
            if (plan && plan->state == PlanState::running) {
                model.setProblem(QStringLiteral("That plan is still running. Stop it first."));
                co_return;
            }
            if (plan && plan->state == PlanState::draft) {
                model.planRunner().cancelPlan(rest);
            } else if (plan && plan->canUndo()) {
                // undoPlan does nothing while another plan runs or is undone.
                if (model.planRunner().runningPlan()) {
                    model.setProblem(QStringLiteral("Another plan is running. Try this again when it has finished."));
                    co_return;
                }
                QCoro::Task<> undoing = model.planRunner().undoPlan(rest);
                co_await std::move(undoing);
                if (!self)
                    co_return;
                // Steps whose undo failed keep their reasons on the plan; the action stays
                // undoable until none is left done.
                const std::optional<Plan> after = model.index().plan(rest);
                if (after && after->done() > 0)
                    co_return;
            }
        } else {
            co_return;
        }
    } catch (const std::exception &error) {
        model.setProblem(failedPrefix + userText(error));
        co_return;
    }

    model.index().markUndone(action.id);
    Log shown = log();
    for (AgentAction &entry : shown) {
        if (entry.id == action.id)
            entry.undone = true;
    }
    setLog(shown);
    model.refreshCounts();
    model.bumpRevision();
    if (left)
        model.setProblem(DeskTexts::fileChanged);
}
