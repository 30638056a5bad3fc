// Construction: the model goes from its start values to a usable state in a fixed order, and
// queues what needs the event loop.
#include "Model/AppModel.h"

#include "Agent/PrivateFolder.h"
#include "Clock.h"
#include "CloudSync/CloudHold.h"
#include "Connectors/LinuxShares.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/TempFolder.h"
#include "Defaults.h"
#include "EventStore.h"
#include "Index/Index.h"
#include "Index/QuilloryPaths.h"
#include "Model/AlertList.h"
#include "Model/BrindleLink.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DayQueries.h"
#include "Model/DemoData.h"
#include "Model/DemoState.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/ItemQueries.h"
#include "Model/Keys.h"
#include "Model/MenuSync.h"
#include "Model/Navigation.h"
#include "Model/PhoneSync.h"
#include "Model/PlanRunner.h"
#include "Model/PrivacyGate.h"
#include "Model/ProjectBook.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"
#include "Model/TimeBlocks.h"
#include "Model/WriteBacks.h"
#include "Model/QuickHide.h"
#include "Model/When.h"
#include "SecureRandom.h"
#include "UserAuth.h"
#include "Workspace.h"

#include <QDir>
#include <QPromise>
#include <QUuid>

#include <qcoro/qcorofuture.h>

namespace {

// The pages the view option can open, by its exact word.
std::optional<Pane> viewPane(const QString &word)
{
    static const QHash<QString, Pane> panes{
        {QStringLiteral("home"), Pane{Pane::Kind::home}},
        {QStringLiteral("homeedit"), Pane{Pane::Kind::home}},
        {QStringLiteral("today"), Pane{Pane::Kind::today}},
        {QStringLiteral("tomorrow"), Pane{Pane::Kind::tomorrow}},
        {QStringLiteral("comingup"), Pane{Pane::Kind::comingUp}},
        {QStringLiteral("stream"), Pane{Pane::Kind::stream}},
        {QStringLiteral("people"), Pane{Pane::Kind::people}},
        {QStringLiteral("saves"), Pane{Pane::Kind::saves}},
        {QStringLiteral("inbox"), Pane{Pane::Kind::inbox}},
        {QStringLiteral("connections"), Pane{Pane::Kind::connections}},
        {QStringLiteral("settings"), Pane{Pane::Kind::settings}},
        {QStringLiteral("person"), Pane::person(QStringLiteral("contacts:demo-sam"))},
        {QStringLiteral("project"), Pane::project(QStringLiteral("project:demo-kitchen"))},
        {QStringLiteral("japan"), Pane::project(QStringLiteral("project:demo-japan"))},
        {QStringLiteral("plans"), Pane{Pane::Kind::plans}},
    };
    if (const auto found = panes.constFind(word); found != panes.constEnd())
        return *found;
    if (const std::optional<Source> source = SourceInfo::fromRaw(word))
        return Pane::app(*source);
    return std::nullopt;
}

// Awaiting it holds the future alone, never the model.
QCoro::Task<> finished(QFuture<void> future)
{
    co_await future;
}

} // namespace

void AppModel::start(Environment &environment)
{
    userDefaults = environment.defaults ? environment.defaults : &Defaults::standard();
    if (!environment.demoData)
        environment.demoData = std::make_shared<const DemoData>();
    demoSet = environment.demoData;
    locateApp = environment.locate;
    makeConnectorFor = environment.makeConnector ? environment.makeConnector
                                                 : [](Source source, EventStore *store) { return makeConnector(source, store); };
    writer = std::make_unique<QThreadPool>();
    writer->setMaxThreadCount(1);
    displayTime = std::make_unique<DisplayTime>(demo(), *userDefaults, [this] { setRevision(revision() + 1); });
    displayTime->setNow(Clock::current().now());
    eventStore = environment.makeStore ? environment.makeStore() : std::make_unique<LinuxEventStore>();
    // The share services this machine offers in place of the system's: stickies, reading list, boards, journal.
    LinuxShares::install();

    demoOnly = std::make_unique<DemoState>();
    homeLayout = std::make_unique<HomeLayout>(demo(), *userDefaults);
    keyMap = std::make_unique<Keys>(!demo(), *userDefaults);
    sourceStatus = std::make_unique<SourceStatus>(demo(), *userDefaults);

    if (demo()) {
        // A demo run's access (every source granted) and accounts are known at once, so its
        // pages are first built as they stay after the launch.
        readAccess();
        scanAccounts();
        setOpensHidden(launchOptions.startHidden);
    } else if (hideSettings().enabled() && UserAuth::current().canEvaluate()) {
        // Without a way to verify the user a hidden start could never be lifted.
        setOpensHidden(hideSettings().hiddenAtQuit());
    } else {
        hideSettings().rememberHidden(false);
    }

    const QString support = environment.support.isEmpty() ? QuilloryPaths::support() : environment.support;
    // A folder that cannot be made shows itself when the index does not open.
    PrivateFolder::make(support);
    openIndex(environment, support);
    gate = std::make_unique<PrivacyGate>(
        demo(), *userDefaults, *taskQueue, *indexFile, *demoOnly,
        PrivacyGate::Links{[this]() -> const SourceSet & { return sources().enabled(); },
                           [this](const ContentChange &change) {
                               refreshCounts();
                               bumpRevision(change);
                               phone->scheduleCloudPush(3);
                           },
                           [this](const QSet<QString> &people) { phone->keepPeople(people); },
                           [this](const QString &id) { phone->forgetHeldPerson(id); },
                           [this](const QString &sentence) { setProblem(sentence); }});
    const QueryReads reads{*indexFile, *gate, [this] { return displayTime->now(); }, [this] { return displayTime->zone(); },
                           [this]() -> const SourceSet & { return sources().enabled(); }};
    dayQueries = std::make_unique<DayQueries>(reads);
    itemQueries = std::make_unique<ItemQueries>(reads, *dayQueries);
    alertList = std::make_unique<AlertList>(*dayQueries, *itemQueries, *indexFile, [this] { return displayTime->now(); });
    writeBacks = std::make_unique<WriteBacks>(
        demo(), *indexFile, *taskQueue, *demoOnly,
        WriteBacks::Links{[this] { return hidden(); }, [this](const QString &sentence) { setProblem(sentence); },
                          [this](const ContentChange &change) { bumpRevision(change); }, [this] { refreshCounts(); },
                          [this](Source source) { changed({source}); }, [this](Source source) { return readAgain(source); }});
    phone = std::make_unique<PhoneSync>(PhoneSync::Services{
        .index = index(),
        .privacy = *gate,
        .tasks = *taskQueue,
        .defaults = *userDefaults,
        .options = launchOptions,
        .standIn = standIn,
        .hold = !standIn && !demo() ? CloudHold::load(QDir(support).filePath(QStringLiteral("cloud"))) : std::nullopt,
        .notices = *this,
        .apps = *this,
        .upkeep = *this,
        .demoFiles = [this] { return demoFiles(); },
    });
    // The world clocks, alarms and timers; a demo run rings nothing, so it gets no notifier.
    clockStore = std::make_unique<ClockStore>(
        demo(), *userDefaults,
        demo() ? nullptr
               : std::make_unique<Notifier>(QDBusConnection::sessionBus(), QDir(support).filePath(QStringLiteral("notifications.json"))));

    if (demo()) {
        displayTime->setRecentZones({QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/London")});
        displayTime->setZoneID(launchOptions.zone);
    } else {
        displayTime->setRecentZones(userDefaults->textList(QStringLiteral("zone.recent")).value_or(QStringList()));
        displayTime->setZoneID(launchOptions.zone ? launchOptions.zone : userDefaults->text(QStringLiteral("zone")));
    }
    When::setZone(displayTime->zone());

    if (demo()) {
        sources().setHideEmptyApps(!launchOptions.showEmpty);
        // The demo machine's outside apps, when they can be found, then the maker's own.
        QStringList added;
        for (const NamedApp &app : demoSet->outsideApps())
            added.append(app.bundleID);
        added.append(BrindleLink::macID());
        added.removeIf([&](const QString &app) { return !isInstalled(app); });
        setAddedApps(added);
        seedDemo(environment);
    } else {
        sources().setHideEmptyApps(userDefaults->boolean(QStringLiteral("sidebar.hideEmpty")).value_or(true));
        setAddedApps(userDefaults->textList(QStringLiteral("apps.added")).value_or(QStringList()));
    }

    applyView();
    if (launchOptions.query)
        nav->setSearch(*launchOptions.query);

    sources().setEnabled(index().enabledSources());
    alertList->setDismissed(index().dismissed());
    gate->reloadPrivate();
    refreshCounts();
    book = std::make_unique<ProjectBook>(ProjectBook::Services{
        .index = index(),
        .privacy = *gate,
        .navigation = *nav,
        .tasks = *taskQueue,
        .demoState = *demoOnly,
        .demo = demo(),
        .demoData = demoSet,
        .undo = *this,
        .notices = *this,
        .apps = *this,
        .upkeep = *this,
        .visible = [this](QList<Item> items) { return gate->visible(std::move(items)); },
    });
    book->reloadProjects();
    runner = std::make_unique<PlanRunner>(PlanRunner::Services{
        .index = index(),
        .navigation = *nav,
        .defaults = *userDefaults,
        .demoState = *demoOnly,
        .demo = demo(),
        .notices = *this,
        .apps = *this,
        .upkeep = *this,
        .reloadProjects = [this] { book->reloadProjects(); },
    });
    runner->reload();
    runner->recoverPlans();
    blocks = std::make_unique<TimeBlocks>(TimeBlocks::Services{
        .index = index(),
        .projects = *book,
        .plans = *runner,
        .tasks = *taskQueue,
        .demo = demo(),
        .modelNow = [this] { return displayTime->now(); },
        .displayZone = [this] { return displayTime->zone(); },
        .undo = *this,
        .notices = *this,
        .apps = *this,
        .upkeep = *this,
    });

    side = std::make_unique<SideLayouts>(index(), launchOptions, *book, [this] { return sources().sidebarApps(); });
    if (demo() && !index().pref(QStringLiteral("side.projects"))) {
        try {
            index().unsyncedBatch([&] { environment.demoData->seedSidebar(*side); });
        } catch (const IndexError &error) {
            qCCritical(IndexOpener::log()).noquote() << "demo sidebar not stored:" << error.description();
        }
    }
    side->readSideLayouts();
    homeLayout->loadHome();
    phone->startCloud(support);

    if (!demo() && !launchOptions.view && sources().enabled().isEmpty())
        nav->setSelection(Pane{Pane::Kind::connections});
    if (environment.makeAgents)
        agents = environment.makeAgents(*this);

    currentModel = this;
    queueStartTasks(environment);
}

void AppModel::openIndex(Environment &environment, const QString &support)
{
    try {
        IndexOpener::Opened opened = environment.openIndex ? environment.openIndex(support, demo())
                                                           : IndexOpener::open(support, demo());
        indexFile = std::move(opened.index);
        if (opened.notice)
            setProblem(opened.notice);
        return;
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        qCCritical(IndexOpener::log(), "index open failed: %s", error.what());
        QString sentence = QStringLiteral("Quillory could not open its index (") + description +
                           QStringLiteral("). Nothing will be kept after you quit.");
        if (dynamic_cast<const CloudHold::Failure *>(&error))
            sentence += QStringLiteral(" Open it again once your Mac is unlocked and has free disk space; your iPhone keeps what it has.");
        setProblem(sentence);
    }
    // A key that lives only in this process: nothing written here survives it.
    const QString path = QDir(TempFolder::ensurePath())
                             .filePath(QStringLiteral("quillory-") +
                                       QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".db"));
    standInPath = path;
    QByteArray key(32, '\0');
    if (const int status = SecureRandom::fill(key))
        throw std::runtime_error("Quillory cannot make even a temporary index: no random key (error " + std::to_string(status) + ")");
    try {
        indexFile = std::make_unique<Index>(path, key, Index::Kept::thisRunOnly);
    } catch (const IndexError &error) {
        throw std::runtime_error("Quillory cannot make even a temporary index: " + error.description().toStdString());
    }
    standIn = true;
}

void AppModel::seedDemo(const Environment &environment)
{
    const DemoData &data = *environment.demoData;
    // The demo index goes with the run and its key lives only in this process, so the whole
    // data set lands in one transaction that does not wait for the disk. The attachment files
    // come after the window is drawn (demoFiles).
    try {
        index().unsyncedBatch([&] {
            for (Source source : SourceInfo::allCases()) {
                const bool office = source == Source::word || source == Source::excel || source == Source::powerpoint;
                if (!office && !isInstalled(bundleID(source)))
                    continue;
                const QList<Item> items = launchOptions.empty.contains(rawValue(source)) ? QList<Item>() : data.items(source);
                // One source that does not seed leaves the others to seed.
                try {
                    index().replace(source, items);
                } catch (const IndexError &) {
                }
                try {
                    index().setEnabled(source, true);
                } catch (const IndexError &) {
                }
            }
            for (const QString &id : DemoData::privateIDs())
                index().setPrivate(id, true);
            // What the private cards hold is kept in the batch too; kept by the first read of
            // it instead, it would be a commit of its own that waits for the whole seed to
            // reach the disk. When it cannot be read here, that read keeps it.
            try {
                index().privateHandles();
            } catch (const IndexError &) {
            }
            data.seedProjects(index());
        });
    } catch (const IndexError &error) {
        // The run goes on with what the index holds; the log says why it is empty.
        qCCritical(IndexOpener::log()).noquote() << "demo data not seeded:" << error.description();
    }
}

void AppModel::writeDemoFiles()
{
    if (!demo() || demoFilesWritten)
        return;
    auto promise = std::make_shared<QPromise<void>>();
    demoFilesWritten = promise->future();
    promise->start();
    // The work holds the data set, not the model, which may go first.
    QThreadPool::globalInstance()->start([promise, data = demoSet] {
        data->writeFiles();
        promise->finish();
    });
}

void AppModel::indexSubstrings()
{
    writer->start([index = indexFile.get(), stop = substringsStop.get_token()] { index->indexSubstrings(stop); });
}

QFuture<void> AppModel::demoFilesReady()
{
    writeDemoFiles();
    return demoFilesWritten.value_or(QtFuture::makeReadyFuture());
}

QCoro::Task<> AppModel::demoFiles()
{
    return finished(demoFilesReady());
}

void AppModel::applyView()
{
    if (!launchOptions.view)
        return;
    const QString &word = *launchOptions.view;
    // Private items open only after the owner is verified; a demo run has no owner to verify.
    if (word == QLatin1String("private")) {
        if (demo())
            gate->setUnlockedUntil(displayTime->now().adding(118));
        return;
    }
    if (const std::optional<Pane> pane = viewPane(word)) {
        nav->setSelection(*pane);
        if (word == QLatin1String("homeedit"))
            homeLayout->setCustomizingHome(true);
    }
}

void AppModel::queueStartTasks(const Environment &environment)
{
    if (environment.startChecks)
        environment.startChecks(*this);
    else
        MenuSync::follow(*this);
    taskQueue->start([this]() -> MainTask {
        launch();
        co_return;
    });
}

bool AppModel::isInstalled(const QString &bundleID) const
{
    if (locateApp)
        return locateApp(bundleID);
    if (!demo())
        return Workspace::current().isInstalled(bundleID);
    // A demo run stands for a whole machine that has every app it shows, and the platform's
    // own apps, as every machine of that platform has.
    if (LinuxWorkspace::isPlatformApp(bundleID))
        return true;
    for (Source source : SourceInfo::allCases()) {
        if (::bundleID(source) == bundleID)
            return true;
    }
    return bundleID == BrindleLink::macID() || outsideApp(bundleID).has_value();
}

std::optional<NamedApp> AppModel::outsideApp(const QString &bundleID) const
{
    if (!demo() || !demoSet)
        return std::nullopt;
    return NamedApps::find(demoSet->outsideApps(), bundleID);
}
