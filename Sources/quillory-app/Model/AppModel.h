#pragma once

#include "Clock.h"
#include "Connectors/Access.h"
#include "Date.h"
#include "EventStore.h"
#include "Index/IndexOpener.h"
#include "Index/Project.h"
#include "MainTask.h"
#include "Model/AppPanel.h"
#include "Model/ConnectedApps.h"
#include "Model/ContentChange.h"
#include "Model/Dest.h"

#include "Model/IndexUpkeep.h"
#include "Model/LaunchOptions.h"
#include "Model/NamedApp.h"
#include "Model/Notices.h"
#include "Model/Observed.h"
#include "Model/Pane.h"
#include "Model/Place.h"
#include "Model/QuickHide.h"
#include "Model/QuickAdder.h"
#include "Model/QuickPlan.h"
#include "Model/SourceControl.h"
#include "Model/Source.h"
#include "Model/UndoSteps.h"
#include "Model/UndoTarget.h"
#include "SystemSettings.h"
#include "Workspace.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class AddLine;
class AgentDesk;
class AlertList;
class AskBox;
class AskDesk;
class ClockStore;
class Connector;
class DayQueries;
class Defaults;
class DemoData;
class DemoState;
class DisplayTime;
class HomeLayout;
class ItemQueries;
class Keys;
class ModelChanges;
class Navigation;
class PhoneSync;
class PlanRunner;
class PrivacyGate;
class ProjectBook;
class QThreadPool;
class SideLayouts;
class SourceStatus;
class TimeBlocks;
class UndoManager;
class WriteBacks;

// The one observable record of the running application: every page, the tray panel, the
// intents, the agent desk and the scenario checks read it, and most of them change it. It
// lives on the main thread for the whole life of the process.
//
// Observed fields are Qt properties whose change signal fires only when the value really
// changed; setters with side effects run them on every assignment. Construction brings the
// model from its start values to a usable state in a fixed order and queues the tasks that
// need the event loop; none of them runs before the constructor has returned.
//
// The model is the one place that makes its parts and wires them; it serves them as their undo
// steps, problem line, connected apps and index upkeep, the per-app menus as their source
// control and the add lines as their adder, which nothing else sees it as.
class AppModel : public QObject, private UndoSteps, private Notices, private ConnectedApps, private IndexUpkeep,
                 private SourceControl, private QuickAdder {
    Q_OBJECT
public:
    using Place = ::Place;
    using SourceSet = QSet<Source>;
    // A scenario check's task, given the model.
    using CheckEntry = std::function<MainTask(AppModel &)>;
    // The agent desk, with the deleter of the desk's own side: the model knows it by name only.
    using Agents = std::unique_ptr<AgentDesk, void (*)(AgentDesk *)>;

    // What construction reaches outside the model; every member has a default for a real run.
    struct Environment {
        // The user defaults; the process's standard ones when null.
        Defaults *defaults = nullptr;
        // The support folder; the standard one when empty.
        QString support;
        // Opens the index; IndexOpener::open when empty.
        std::function<IndexOpener::Opened(const QString &folder, bool demo)> openIndex;
        // Demo runs seed from it; nothing when null (the shell gives the demo data set).
        std::shared_ptr<const DemoData> demoData;
        // Whether an app can be found by its bundle identifier; in a demo run the demo machine's
        // apps, else the workspace's, when empty.
        std::function<bool(const QString &bundleID)> locate;
        // Starts the scenario checks, and the menu tracking among them, at the end of
        // construction; without it only the menu tracking starts.
        std::function<void(AppModel &)> startChecks;
        // Makes the shared event store; the platform's own when empty.
        std::function<std::unique_ptr<EventStore>()> makeStore;
        // Makes the connector of a source, given the shared event store; makeConnector when empty.
        std::function<std::unique_ptr<Connector>(Source, EventStore *)> makeConnector;
        // Makes the agent desk of the model; the model has no desk when empty.
        std::function<Agents(AppModel &)> makeAgents;
    };

    explicit AppModel(const LaunchOptions &options);
    AppModel(const LaunchOptions &options, Environment environment);
    ~AppModel() override;

    // The model while it lives, once construction has ended; RunningModel serves from it what the
    // intents and the app icons read.
    static AppModel *current();

    const LaunchOptions &options() const { return launchOptions; }
    bool demo() const { return launchOptions.demo; }
    Index &index() const { return *indexFile; }
    EventStore &store() const override { return *eventStore; }
    Keys &keys() const { return *keyMap; }
    Defaults &defaults() const { return *userDefaults; }
    // Whether quick hide is on, its cover, and whether the last run ended hidden.
    QuickHide::Settings hideSettings() const { return QuickHide::Settings(*userDefaults); }
    // Main-thread tasks that end with the model.
    TaskQueue &tasks() { return *taskQueue; }
    // Yes when the index is the temporary one made because the real index failed to open.
    bool indexStandIn() const { return standIn; }
    // Starts writing the demo attachment files off the main thread, once per run; nothing
    // outside demo runs. The shell starts it once the window has been drawn.
    void writeDemoFiles();
    // Brings the substring search's index up to every item on the writer thread, behind the
    // writes queued there before it. An import asks once its rows are in; the shell asks for a
    // demo run, whose data is seeded without one, once the window has been drawn. A build still
    // running when the model goes stops at its next batch and starts over at the next run.
    void indexSubstrings();
    // Ends when the demo attachment files are in place, starting their write when nothing has;
    // at once outside demo runs. Whatever reads the files awaits it first.
    QCoro::Task<> demoFiles();
    // The same as a future, for what waits on it without a task.
    QFuture<void> demoFilesReady();
    // What only demo runs and the scenario checks use; there in every run.
    DemoState &demoState() const { return *demoOnly; }

    // ---- Agent desk ----
    // The one agent desk, made at start-up after the Home cards and the first page, when the
    // environment makes one.
    Agents agents{nullptr, nullptr};
    // The desk as Ask reads and adds through it; its maker sets it with the desk.
    AskDesk *askDesk = nullptr;
    // What a fresh connector answers, without asking the user; the desk asks a connector's
    // access the way the model does.
    Access accessNow(Source source) const override;

    // ---- Ask ----
    // The one Ask conversation, made at start-up after the agent desk and kept for the model's life.
    AskBox &ask() const { return *askBox; }

    // ---- Changes ----
    // The model's changes in the groups the pages follow.
    ModelChanges &changes() const { return *changeNotices; }

    // ---- Counts and app lists ----
    // Counts a revision of the index; whoever writes the index outside the model says so here.
    void bumpRevision(const ContentChange &change = {}) override;
    // Recounts every source into counts, less what is private.
    void refreshCounts() override;
    // Reloads the private marks from the index into the privacy gate.
    void reloadPrivate() override;

    // ---- Connecting, importing and watching ----
    // Where each app stands: connection, access, counts, reads and the lists derived from them.
    SourceStatus &sources() const { return *sourceStatus; }
    // The model as the per-app menus switch, read and send the user to a source.
    SourceControl &control() { return *this; }
    // The sources whose own change notices keep them fresh: Calendar, Reminders and Contacts.
    static const SourceSet &watched();
    // Reads which internet accounts feed the sources (the demo's fixed set in a demo run).
    void scanAccounts();
    // Turns a source on (asking for access or sending the user where it is given) or off.
    QCoro::Task<> setConnected(Source source, bool on) override;
    // Demo runs only: shows a source as waiting for its access, or no longer.
    void demoWaiting(Source source, bool on);
    // Imports a connected source 2 s from now, after the application wrote into its app.
    void scheduleImport(Source source) override;
    // Reads a connected source again now; a demo run only recounts.
    QCoro::Task<> readAgain(Source source) override;
    // Store-change notices: each connected source is imported 1 s after its last notice.
    void changed(const QList<Source> &sources);
    // Reads every connected, readable source side by side, with progress in refreshNote.
    void refreshAll();
    // Sends the user where access to the source is given; for Freeform, offers the helper.
    void openSettings(Source source) override;
    // Offers the Freeform helper shortcut; nothing for any other source.
    void offerShortcut(Source source);
    // Where access to a source is given; none for Freeform, which has its helper instead.
    static std::optional<PrivacyPane> privacyPane(Source source);

    // ---- Display time ----
    // The minute clock and the display zone the pages show.
    DisplayTime &time() const { return *displayTime; }

    // ---- Day, people and lookup queries ----
    // What the pages ask of a day.
    DayQueries &days() const { return *dayQueries; }
    // The lists across sources, the people and the index's lookups.
    ItemQueries &items() const { return *itemQueries; }

    // ---- Sidebar layouts ----
    // The sections' layouts and their one path of change, the folder prompt and whether the
    // sidebar shows.
    SideLayouts &sidebar() const { return *side; }

    // ---- Home cards ----
    // The cards Home shows, their order, and whether Home is being customized.
    HomeLayout &home() const { return *homeLayout; }

    // ---- Alerts ----
    // What wants attention now, less what the user cleared.
    AlertList &alerts() const { return *alertList; }

    // ---- Private marks and unlock ----
    // The marks as the index holds them, and the unlock that shows private items.
    PrivacyGate &privacy() const { return *gate; }

    // ---- Quick add ----
    // Where a typed line goes and when: none for a line of blanks alone. `preset` is the
    // destination forced in the add line's menu. Reads nothing but the text, the clock fields,
    // the display zone and "quickAdd.plain".
    std::optional<QuickPlan> plan(const QString &text, std::optional<Dest> preset) const override;
    // Writes the plan into its app; the project only picks the Reminders list or Notes folder
    // it mirrors to. Answers the new item's id, "" when the app gives none, or none when
    // nothing was written (problem says why).
    QCoro::Task<std::optional<QString>> addItem(QuickPlan plan, std::optional<Project> project) override;
    // The one-line wording of where and when ("Reminders ▸ Garden · Friday").
    QString describe(const QuickPlan &plan, const std::optional<QString> &place) const override;
    // The model as the add lines plan, write and word their adds.
    QuickAdder &adder() { return *this; }
    // The reminders list of that title in that account, made and saved when missing; throws
    // the store's StoreError when saving fails.
    EventStore::Calendar reminderList(const QString &name, const EventStore::Source &account) override;
    // The one add-or-ask line of Home, the toolbar and its drop-down.
    AddLine &bar() const { return *sharedLine; }
    // Asks the window to put the cursor in its search field.
    void requestFind();
    // Whether the window shows Home: the pane is Home or none and no search is typed.
    bool onHome() const;

    // ---- Projects ----
    // The projects and their members, drops onto them, their mirrors and saved tabs.
    ProjectBook &projectBook() const { return *book; }

    // ---- Undo ----
    // Registers one step against the target, or the model when none. The action runs only
    // while the model lives.
    void undoable(const QString &name, UndoTarget *target, std::function<void()> action) override;
    // Runs the body so that every step it registers makes one undo step.
    void asOneStep(const std::function<void()> &body) override;

    // ---- Opening items, apps and links ----
    using AppPanel = ::AppPanel;
    // Shows the panel modally; answers the apps picked, in their order, or none when cancelled.
    using AppChooser = std::function<std::optional<QList<Workspace::App>>(const AppPanel &panel)>;
    // Whether the app is on this machine: the environment's answer when it gives one, else in a
    // demo run whether the demo machine has it, else the workspace's. AppIcons answers the same.
    bool isInstalled(const QString &bundleID) const;
    // In a demo run, the demo machine's app of another maker by its bundle identifier, with its
    // name and mark; none for any other app and outside a demo run.
    std::optional<NamedApp> outsideApp(const QString &bundleID) const;
    // Offers the installed apps and adds the ones picked to addedApps.
    void addApps();
    void removeApp(const QString &bundleID);
    // The add-apps panel, set by the window; without one, adding is cancelled at once.
    AppChooser chooseApps;

    // ---- Write-backs ----
    // Opening items and links, replies, calls, Mail, Finder tags and reveal.
    WriteBacks &actions() const { return *writeBacks; }

    // ---- Plans ----
    // The plans, and the runner that drafts, runs, stops and undoes them.
    PlanRunner &planRunner() const { return *runner; }

    // ---- Time blocks ----
    // Reminders given an hour of calendar time, and the last block made.
    TimeBlocks &timeBlocks() const { return *blocks; }

    // ---- Navigation ----
    // The page, the search and their history.
    Navigation &navigation() const { return *nav; }
    // The title of a place.
    QString name(const Place &place) const;

    // ---- Phone sync and its hold ----
    // The switches, the sender, the status and the hold after an index rebuild.
    PhoneSync &phoneSync() const { return *phone; }

public:
    // The main window's undo manager, set by the window.
    QPointer<UndoManager> undo;
    // While above zero, undoable registers no steps (the edits being made are undo's own).
    int undoQuiet = 0;
    // Where asOneStep is: 0 outside it, 1 inside with no step yet, 2 once one was registered.
    int undoStep() const { return undoSteps; }
    // The world clocks, alarms and timers, made at start-up and kept for the life of the model.
    ClockStore &clocks() const { return *clockStore; }
    // How many times the refresh timer has read stale sources.
    int refreshes() const { return refreshCount; }
    // What the latest revision changed; anything, for a revision counted without a note.
    ContentChange lastChange() const { return notedRevision == revision() ? noted : ContentChange{}; }

signals:
    // Observed fields, in the order of the record. The model sets its own bookkeeping; the user's
    // choices that views make directly (hiding empty apps, quick hide, open stacks)
    // and the problem line everyone reports into keep public setters.
    QUILLORY_OBSERVED_PRIVATE(int, revision, setRevision) = 0;
    QUILLORY_OBSERVED_PRIVATE(int, findRequest, setFindRequest) = 0;
    QUILLORY_OBSERVED(std::optional<QString>, problem, setProblem);
    QUILLORY_OBSERVED(bool, opensHidden, setOpensHidden) = false;
    QUILLORY_OBSERVED_CUSTOM(bool, hidden, setHidden) = false;
    QUILLORY_OBSERVED_PRIVATE(QStringList, addedApps, setAddedApps);
    QUILLORY_OBSERVED(QSet<QString>, openStacks, setOpenStacks);

private:
    friend struct ModelSeam;

    void start(Environment &environment);
    void openIndex(Environment &environment, const QString &support);
    void seedDemo(const Environment &environment);
    void applyView();
    void queueStartTasks(const Environment &environment);
    void fileChanges();

    // Launch: what needs the outside world, run once by the last task construction queues.
    void launch();
    void readAccess();
    void startClock();
    void tick();
    void watchSleep();
    // How an import treats a store that has not changed since the last import kept its stamp.
    enum class Reading {
        always,
        // The index already holds what a read would give: nothing is read (a start).
        ifChanged,
    };
    // The one entry that reads a source; requests meeting a running import fold into one more,
    // which always reads.
    QCoro::Task<> importSource(Source source, Reading reading = Reading::always);
    QCoro::Task<> importOnce(Source source, Reading reading);
    // Starts importSource as a task of the model.
    void startImport(Source source, Reading reading = Reading::always);
    // The bookkeeping of a read that landed (or found its store unchanged), begun at start;
    // none: it found no items.
    void noteRead(Source source, Date start, bool none);
    void keepUnchanged(Source source, Date start);
    // Gives the heap that imports freed back to the system.
    static void returnFreedHeap();
    void watchForChanges();
    void cameForward();
    void refreshStale(double olderThan);
    std::unique_ptr<Connector> connector(Source source) const;
    // What the parts ask of the model beyond its own operations.
    void quietly(const std::function<void()> &body) override;
    bool undoOnTop(const UndoTarget *target) override;
    void forget(const UndoTarget *target) override;
    void tell(const QString &sentence) override;
    void withdraw(const QString &sentence) override;
    const QSet<Source> &connected() const override;
    const QHash<Source, int> &itemCounts() const override;
    const SourceSet &readInFull() const override;

    static inline QPointer<AppModel> currentModel;

    const LaunchOptions launchOptions;
    Defaults *userDefaults = nullptr;
    // Shared with the reads under way, which hand their chunks to it from their own threads.
    std::shared_ptr<Index> indexFile;
    // The file of a temporary index, removed with the model.
    std::optional<QString> standInPath;
    bool standIn = false;
    std::unique_ptr<EventStore> eventStore;
    std::function<std::unique_ptr<Connector>(Source, EventStore *)> makeConnectorFor;
    std::shared_ptr<const DemoData> demoSet;
    // The environment's app lookup, when it gave one.
    std::function<bool(const QString &bundleID)> locateApp;
    // The write of the demo attachment files, once started.
    std::optional<QFuture<void>> demoFilesWritten;
    // The change watchers are installed once per run.
    bool watching = false;
    // Index writes of imports run here, one at a time, never on the shared pool, where
    // slow reads may hold every thread.
    std::unique_ptr<QThreadPool> writer;
    // Asked when the model goes, so that quitting does not wait for a substring build.
    std::stop_source substringsStop;
    std::unique_ptr<DisplayTime> displayTime;
    std::unique_ptr<Keys> keyMap;
    std::unique_ptr<SourceStatus> sourceStatus;
    std::unique_ptr<Navigation> nav;
    std::unique_ptr<PrivacyGate> gate;
    std::unique_ptr<DayQueries> dayQueries;
    std::unique_ptr<ItemQueries> itemQueries;
    std::unique_ptr<AlertList> alertList;
    std::unique_ptr<WriteBacks> writeBacks;
    std::unique_ptr<PhoneSync> phone;
    std::unique_ptr<DemoState> demoOnly;
    std::unique_ptr<HomeLayout> homeLayout;
    std::unique_ptr<ProjectBook> book;
    std::unique_ptr<PlanRunner> runner;
    std::unique_ptr<TimeBlocks> blocks;
    std::unique_ptr<SideLayouts> side;
    std::unique_ptr<AskBox> askBox;
    std::unique_ptr<ModelChanges> changeNotices;
    int refreshCount = 0;
    int undoSteps = 0;
    // The note of the revision it was counted with.
    ContentChange noted;
    int notedRevision = -1;
    // The debounced import waiting per source.
    QHash<Source, TaskHandle> pending;
    // What launch and change watching observe.
    QList<QMetaObject::Connection> observers;
    std::unique_ptr<ClockStore> clockStore;
    std::unique_ptr<AddLine> sharedLine;
    // The 15 s clock timer and the 300 s refresh timer.
    std::optional<Clock::TimerId> clock;
    std::optional<Clock::TimerId> refresher;
    // When each source's last successful read began: a store changed after it may hold edits
    // the read missed.
    QHash<Source, Date> lastReadStart;
    // Ended first when the model goes, before anything its tasks use.
    std::unique_ptr<TaskQueue> taskQueue = std::make_unique<TaskQueue>();
};

