// Keeping the index close to the source apps: store-change notices, coming to the front, the
// refresh timer and the user's whole Refresh.
#include "Model/AppModel.h"

#include "Clock.h"
#include "ContactStore.h"
#include "Connectors/FreeformStore.h"
#include "EventStore.h"
#include "Model/SourceStatus.h"
#include "SystemEvents.h"

#include <QUuid>

#include <algorithm>

namespace {

// The wait after a store-change notice, so that a burst of them ends in one import.
constexpr double changeDebounce = 1;
constexpr double refreshInterval = 300;
// Kept below refreshInterval so that a source imported shortly after one tick is due at the next:
// stamped 10 after a tick, it is 290 old at the following one, which is over 280. With equal
// values it would have to wait for a second tick.
constexpr double timerAge = 280;
constexpr double forwardAge = 120;
// Notes reads through a slow script, Freeform without a store date has nothing better.
constexpr double slowSourceAge = 900;
constexpr double demoRefreshPause = 0.8;
constexpr double finishedNoteTime = 1.6;

// Whether Freeform's board store changed after the read that last imported it began (edits
// made during a read may be missing from it); none when the store gives no time.
std::optional<bool> boardsChanged(const QHash<Source, Date> &readStart)
{
    const std::optional<Date> modified = FreeformPack::storeModified();
    if (!modified)
        return std::nullopt;
    const auto start = readStart.constFind(Source::freeform);
    return start == readStart.constEnd() || *modified > *start;
}

} // namespace

// These sources announce their own changes, so refreshStale leaves them out and changed imports
// them.
const AppModel::SourceSet &AppModel::watched()
{
    static const SourceSet sources{Source::calendar, Source::reminders, Source::contacts};
    return sources;
}

void AppModel::watchForChanges()
{
    if (demo() || watching)
        return;
    watching = true;
    // The notice does not say what changed, so calendar and reminders are both queued. The queued
    // connection runs the handler from the event loop, outside the store's own call.
    observers.append(connect(eventStore.get(), &EventStore::changed, this, [this] {
        changed({Source::calendar, Source::reminders});
        scanAccounts();
    }, Qt::QueuedConnection));
    observers.append(connect(&ContactStore::current(), &ContactStore::changed, this,
                             [this] { changed({Source::contacts}); }, Qt::QueuedConnection));
    observers.append(connect(&SystemEvents::current(), &SystemEvents::becameActive, this, &AppModel::cameForward,
                             Qt::QueuedConnection));
    refresher = Clock::current().every(refreshInterval, this, [this] { refreshStale(timerAge); });
}

// Debounces per source: a new notice cancels the waiting task and starts the pause again. Notices
// at 0, 0.4 and 0.8 thus end in one import at about 1.8. Entries stay in pending after their task
// ends, so cancel may meet a finished one.
void AppModel::changed(const QList<Source> &sources)
{
    for (Source source : sources) {
        if (!this->sources().enabled().contains(source))
            continue;
        if (const auto task = pending.constFind(source); task != pending.constEnd())
            task->cancel();
        pending.insert(source, tasks().start([this, source]() -> MainTask {
            if (!co_await Tasks::sleep(changeDebounce))
                co_return;
            // Access may have been withdrawn during the pause, so it is asked for here and not
            // when the notice came.
            if (accessNow(source) != Access::granted)
                co_return;
            QCoro::Task<> import = importSource(source);
            co_await std::move(import);
        }));
    }
}

void AppModel::cameForward()
{
    scanAccounts();
    const SourceSet waiting = sources().waitingForDisk();
    for (Source source : waiting) {
        if (accessNow(source) != Access::granted)
            continue;
        // Leaving the set before the task starts keeps the next return to the front from
        // connecting the source a second time.
        sources().setWaitingForDisk(sources().waitingForDisk() - SourceSet{source});
        tasks().start([this, source]() -> MainTask {
            QCoro::Task<> connecting = setConnected(source, true);
            co_await std::move(connecting);
        });
    }
    const SourceSet unreadable = sources().needsAccess();
    for (Source source : unreadable) {
        if (accessNow(source) != Access::granted)
            continue;
        sources().setNeedsAccess(sources().needsAccess() - SourceSet{source});
        SourceStatus::AccessMap states = sources().access();
        states.insert(source, Access::granted);
        sources().setAccess(states);
        startImport(source);
    }
    // The read-access notice is known by its opening words, so a notice about something else stays
    // up. Rewording that sentence where it is set would leave it standing after access returns.
    if (sources().needsAccess().isEmpty() && problem() && problem()->startsWith(QStringLiteral("Quillory can't read")))
        setProblem(std::nullopt);
    refreshStale(forwardAge);
}

// Imports the enabled, unwatched sources whose last import is missing or older than the limit.
// Notes gets at least 900: max(280, 900) from the timer and max(120, 900) on coming forward.
void AppModel::refreshStale(double olderThan)
{
    const double longAge = std::max(olderThan, slowSourceAge);
    const Date now = Clock::current().now();
    for (Source source : SourceInfo::allCases()) {
        if (!sources().enabled().contains(source) || watched().contains(source))
            continue;
        if (source == Source::freeform) {
            // A known store date decides alone, whatever the age of the last import. Without one,
            // Freeform falls through to the age test with the long limit.
            if (const std::optional<bool> changedSince = boardsChanged(lastReadStart)) {
                if (*changedSince && accessNow(source) == Access::granted)
                    startImport(source);
                continue;
            }
        }
        const double threshold = source == Source::notes || source == Source::freeform ? longAge : olderThan;
        const auto last = sources().lastImports.constFind(source);
        const bool stale = last == sources().lastImports.constEnd() || now.since(*last) > threshold;
        if (stale && accessNow(source) == Access::granted)
            startImport(source);
    }
}

void AppModel::refreshAll()
{
    ++refreshCount;
    scanAccounts();
    QList<Source> reading;
    for (Source source : SourceInfo::allCases()) {
        if (!sources().enabled().contains(source))
            continue;
        if (!demo()) {
            if (accessNow(source) != Access::granted)
                continue;
            // No store date counts as changed here, so a refresh the user asked for still reads
            // Freeform.
            if (source == Source::freeform && !boardsChanged(lastReadStart).value_or(true))
                continue;
        }
        reading.append(source);
    }
    // The id ties the note to this run. A later refresh puts up its own note, and this task then
    // finds a foreign id and leaves it alone.
    const QUuid id = QUuid::createUuid();
    sources().setRefreshNote(RefreshNote{id, int(reading.size()), 0});
    tasks().start([this, id, reading]() -> MainTask {
        if (demo()) {
            if (!co_await Tasks::sleep(demoRefreshPause))
                co_return;
            refreshCounts();
            setRevision(revision() + 1);
        } else {
            // Started together, so the sources are read side by side.
            std::vector<QCoro::Task<>> imports;
            imports.reserve(reading.size());
            for (Source source : reading)
                imports.push_back(importSource(source));
            for (QCoro::Task<> &import : imports)
                co_await std::move(import);
        }
        if (!sources().refreshNote() || sources().refreshNote()->id != id)
            co_return;
        sources().setRefreshNote(RefreshNote{id, 0, int(reading.size())});
        if (!co_await Tasks::sleep(finishedNoteTime))
            co_return;
        // Checked again, as another refresh may have replaced the note during the sleep.
        if (sources().refreshNote() && sources().refreshNote()->id == id)
            sources().setRefreshNote(std::nullopt);
    });
}
