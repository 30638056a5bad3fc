#include "Model/AppModel.h"

#include "Connectors/CalendarConnector.h"
#include "Connectors/Connector.h"
#include "Defaults.h"
#include "EventStore.h"
#include "Index/Index.h"
#include "Model/AddLine.h"
#include "Model/AlertList.h"
#include "Model/Ask/AskBox.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DayQueries.h"
#include "Model/DemoData.h"
#include "Model/DemoState.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/ItemQueries.h"
#include "Model/Keys.h"
#include "Model/ModelChanges.h"
#include "Model/Navigation.h"
#include "Model/PhoneSync.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/RunningModel.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"
#include "Model/TimeBlocks.h"
#include "Model/WriteBacks.h"

#include <QFile>

#include <QThreadPool>
#include <algorithm>

AppModel *AppModel::current()
{
    return currentModel.data();
}

const DisplayTime *RunningModel::time()
{
    const AppModel *model = AppModel::current();
    return model ? &model->time() : nullptr;
}

Navigation *RunningModel::navigation()
{
    const AppModel *model = AppModel::current();
    return model ? &model->navigation() : nullptr;
}

AgentDesk *RunningModel::agents()
{
    const AppModel *model = AppModel::current();
    return model ? model->agents.get() : nullptr;
}

bool RunningModel::hidden()
{
    const AppModel *model = AppModel::current();
    return model && model->hidden();
}

std::optional<bool> RunningModel::isInstalled(const QString &bundleID)
{
    const AppModel *model = AppModel::current();
    return model ? std::optional<bool>(model->isInstalled(bundleID)) : std::nullopt;
}

std::optional<NamedApp> RunningModel::outsideApp(const QString &bundleID)
{
    const AppModel *model = AppModel::current();
    return model ? model->outsideApp(bundleID) : std::nullopt;
}

AppModel::AppModel(const LaunchOptions &options) : AppModel(options, Environment()) {}

AppModel::AppModel(const LaunchOptions &options, Environment environment)
    : launchOptions(options), nav(std::make_unique<Navigation>([this](const Place &place) { return name(place); })),
      sharedLine(std::make_unique<AddLine>())
{
    start(environment);
    // Nothing start() queues runs before the constructor returns, so the box is there for all of it.
    askBox = std::make_unique<AskBox>(*this);
    fileChanges();
}

AppModel::~AppModel()
{
    substringsStop.request_stop();
    // Tasks hold the model: they go first, before the index and the rest they use; a write
    // under way finishes before the index closes.
    taskQueue.reset();
    // A calendar or reminders read still under way uses the event store, which goes with us.
    CalendarConnector::readers().waitForDone();
    askDesk = nullptr;
    agents.reset();
    writer.reset();
    indexFile.reset();
    if (standInPath) {
        // A temporary index promised that nothing is kept after quitting.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(*standInPath + QLatin1String(suffix));
    }
}

// ---- Setters with side effects ----

void AppModel::setHidden(const bool &value)
{
    if (!assignObserved(*this, hiddenValue, value, &AppModel::hiddenChanged))
        return;
    // Hiding forgets the Ask conversation, ends its answers and empties the add line.
    if (value) {
        if (askBox)
            askBox->clear();
        bar().setText(QString());
        bar().setOpen(false);
    }
}

// ---- Counts and app lists ----

void AppModel::refreshCounts()
{
    const bool anyPrivate = !gate->privateIDs().isEmpty();
    const Index::Tally tally = index().tally(anyPrivate ? gate->privateIDs() : QSet<QString>(),
                                             anyPrivate ? QStringList(gate->privateHandles().cbegin(), gate->privateHandles().cend()) : QStringList());
    // Per source, the private ids the index holds (a mark lowers a count only while its item is
    // there) and the items of private people, each once.
    QHash<Source, QSet<QString>> hidden;
    for (const QString &id : tally.held) {
        if (const std::optional<Source> source = SourceInfo::fromRaw(id.section(QLatin1Char(':'), 0, 0)))
            hidden[*source].insert(id);
    }
    for (auto it = tally.sharing.cbegin(); it != tally.sharing.cend(); ++it)
        hidden[it.value()].insert(it.key());
    // One assignment for every source: one notice, however many counts changed.
    SourceStatus::CountMap next = sources().counts();
    for (Source source : SourceInfo::allCases())
        next.insert(source, std::max(0, tally.counts.value(source) - int(hidden.value(source).size())));
    sources().setCounts(next);
}

void AppModel::reloadPrivate()
{
    gate->reloadPrivate();
}

void AppModel::bumpRevision(const ContentChange &change)
{
    noted = change;
    notedRevision = revision() + 1;
    setRevision(notedRevision);
}

void AppModel::requestFind()
{
    setFindRequest(findRequest() + 1);
}

void AppModel::tell(const QString &sentence)
{
    setProblem(sentence);
}

void AppModel::withdraw(const QString &sentence)
{
    if (problem() == sentence)
        setProblem(std::nullopt);
}

const QSet<Source> &AppModel::connected() const
{
    return sourceStatus->enabled();
}

const QHash<Source, int> &AppModel::itemCounts() const
{
    return sourceStatus->counts();
}

const AppModel::SourceSet &AppModel::readInFull() const
{
    return sourceStatus->readInFull();
}

#include "moc_AppModel.cpp"
#include "UndoManager.h"
