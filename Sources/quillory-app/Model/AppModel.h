#pragma once

#include "Clock.h"
#include "CloudSync/CloudHold.h"
#include "CloudSync/CloudStatus.h"
#include "Connectors/Access.h"
#include "Connectors/LinkedAccounts.h"
#include "Date.h"
#include "EventStore.h"
#include "Index/Index.h"
#include "Index/IndexOpener.h"
#include "Index/Project.h"
#include "MainTask.h"
#include "Model/Alert.h"
#include "Model/Dest.h"
#include "Model/FolderPrompt.h"
#include "Model/HomeCardID.h"
#include "Model/LaunchOptions.h"
#include "Model/Observed.h"
#include "Model/Pane.h"
#include "Model/Place.h"
#include "Model/ProjectPrompt.h"
#include "Model/QuickPlan.h"
#include "Model/RefreshNote.h"
#include "Model/SavedTabs.h"
#include "Model/SideLayout.h"
#include "Model/SideSection.h"
#include "Model/Source.h"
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
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class AddLine;
class AgentDesk;
class ClockStore;
class CloudLink;
class Connector;
class Defaults;
class DemoData;
class DropProvider;
class Keys;
class Navigation;
class PlanRunner;
class PrivacyGate;
class QThreadPool;
class QUrl;
class UndoManager;

// The one observable record of the running application: every page, the tray panel, the
// intents, the agent desk and the scenario checks read it, and most of them change it. It
// lives on the main thread for the whole life of the process.
//
// Observed fields are Qt properties whose change signal fires only when the value really
// changed; setters with side effects run them on every assignment. Construction brings the
// model from its start values to a usable state in a fixed order and queues the tasks that
// need the event loop; none of them runs before the constructor has returned.
class AppModel : public QObject {
    Q_OBJECT
public:
    using Place = ::Place;
    using AccessMap = QHash<Source, Access>;
    using SourceSet = QSet<Source>;
    using CountMap = QHash<Source, int>;
    using ReasonMap = QHash<Source, QString>;
    using IDCounts = QHash<QString, int>;
    using CardList = QList<HomeCardID>;
    using Projects = QList<Project>;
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
        // Demo runs seed from it; the demo data set (Demo) when null.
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

    // The model while it lives, once construction has ended; intents reach it through this.
    static AppModel *current();

    const LaunchOptions &options() const { return launchOptions; }
    bool demo() const { return launchOptions.demo; }
    Index &index() const { return *indexFile; }
    EventStore &store() const { return *eventStore; }
    Keys &keys() const { return *keyMap; }
    Defaults &defaults() const { return *userDefaults; }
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

    // ---- Agent desk ----
    // The one agent desk, made at start-up after the Home cards and the first page, when the
    // environment makes one.
    Agents agents{nullptr, nullptr};
    // What a fresh connector answers, without asking the user; the desk asks a connector's
    // access the way the model does.
    Access accessNow(Source source) const;

    // ---- Ask ----
    // The one Ask conversation, made at start-up after the agent desk and kept for the model's life.
    std::unique_ptr<class AskBox> askBox;
    AskBox &ask() const { return *askBox; }

    // ---- Counts and app lists ----
    // Recounts every source into counts, less what is private.
    void refreshCounts();
    // Reloads privateIDs, privateHandles and privateKeys from the index.
    void reloadPrivate();
    // The connected, counted, granted apps that hold nothing and are not being read.
    QList<Source> emptyApps() const;
    // The connected apps the sidebar lists.
    QList<Source> sidebarApps() const;

    // ---- Connecting, importing and watching ----
    // The sources whose own change notices keep them fresh: Calendar, Reminders and Contacts.
    static const SourceSet &watched();
    // Reads which internet accounts feed the sources (the demo's fixed set in a demo run).
    void scanAccounts();
    // Turns a source on (asking for access or sending the user where it is given) or off.
    QCoro::Task<> setConnected(Source source, bool on);
    // Demo runs only: shows a source as waiting for its access, or no longer.
    void demoWaiting(Source source, bool on);
    // Imports a connected source 2 s from now, after the application wrote into its app.
    void scheduleImport(Source source);
    // Reads a connected source again now; a demo run only recounts.
    QCoro::Task<> readAgain(Source source);
    // Store-change notices: each connected source is imported 1 s after its last notice.
    void changed(const QList<Source> &sources);
    // Reads every connected, readable source side by side, with progress in refreshNote.
    void refreshAll();
    // Sends the user where access to the source is given; for Freeform, offers the helper.
    void openSettings(Source source);
    // Offers the Freeform helper shortcut; nothing for any other source.
    void offerShortcut(Source source);
    // Where access to a source is given; none for Freeform, which has its helper instead.
    static std::optional<PrivacyPane> privacyPane(Source source);

    // ---- Display zone ----
    // The zone named by zoneID when it names one, else the machine's own.
    QTimeZone zone() const;
    bool zoneIsOverridden() const;
    // Chooses the display zone (none, or the machine's own, follows the machine).
    void setZone(const std::optional<QString> &identifier);

    // ---- Day queries ----
    // Every list the model hands out passes through it: private items and private people's
    // items are left out.
    QList<Item> visible(QList<Item> items) const;
    // The start of today, plus offset days, in the display zone.
    Date day(int offset) const;
    QList<Item> events(Date day) const;
    // The open reminders of a day; today's list also holds those already overdue.
    QList<Item> reminders(Date day) const;
    bool isOverdue(const Item &item) const;
    // The next timed event within a week, and the one going on now.
    std::optional<Item> nextUp() const;
    std::optional<Item> happeningNow() const;
    int todayCount() const;
    // The newest items of the connected sources among `sources`, at most `limit`.
    QList<Item> recent(const QList<Source> &sources, const std::optional<QString> &kind, int limit) const;

    // ---- People, recent and linked items ----
    // One person the user has been in touch with lately.
    struct Person {
        Item contact;
        // Recent items and nearby events that carry one of the person's handles.
        int count = 0;
        // The latest of those; none when no item carries a handle as the card writes it.
        std::optional<Date> last;
        bool operator==(const Person &) const = default;
    };
    // The newest items of one source, or of the Stream's sources; never reminders.
    QList<Item> stream(const std::optional<Source> &source) const;
    int unreadCount(Source source) const;
    QList<Item> touchedToday() const;
    QList<Item> all(Source source) const;
    // The contact cards that share the item's handles.
    QList<Item> people(const Item &item) const;
    // People by their latest item, latest first.
    QList<Person> activePeople() const;
    // Everything that belongs to a person: their handles, and their full name in the text.
    QList<Item> linked(const Item &item) const;
    // A few items related to the item: events, reminders and people it names.
    QList<Item> links(const Item &item) const;
    // The indexed item of that id as the index holds it; none when there is none.
    std::optional<Item> item(const QString &id) const;
    // The index's matches of a search text, at most `limit`, followed by the events of the
    // people among them; none of them private.
    QList<Item> found(const QString &query, int limit) const;
    // The ids of the projects that hold the item.
    QStringList projectsHolding(const QString &itemID) const;

    // ---- Sidebar layouts ----
    // An edit of a section's layout, given the layout to change in place and every key the
    // section may hold.
    using SideEdit = std::function<void(SideLayout &layout, const QStringList &all)>;
    // sideProjects or sideApps; views redraw on their change signals.
    const SideLayout &sideLayout(SideSection section) const;
    // Every key the section may hold: each source, connected or not, or each project id.
    QStringList sideAll(SideSection section) const;
    // The keys the sidebar shows now: the listed apps, or the projects the unlock allows.
    QSet<QString> sideVisible(SideSection section) const;
    // The section's rows as the sidebar shows them; the positions moveSide counts.
    QList<SideLayout::Row> sideRows(SideSection section) const;
    // The one way a layout changes: applies the edit to a copy, prunes it and, when that
    // differs from the layout, shows it and stores it. A demo run with --live prints the rows.
    void editSide(SideSection section, const SideEdit &edit);
    // The list's move action: the row at the lowest position of `from` goes to the drop
    // position `to`, counted among the rows before the move. One row moves per call.
    void moveSide(SideSection section, const QList<qsizetype> &from, qsizetype to);
    void setFolderOpen(SideSection section, const QString &key, bool open);

    // ---- Home cards ----
    // A card dragged onto another: after it when dragged down, before it when dragged up.
    void moveHomeCard(HomeCardID card, HomeCardID onto);
    void moveHomeCard(HomeCardID card, bool toTop);
    void removeHomeCard(HomeCardID card);
    void addHomeCard(HomeCardID card);
    void resetHome();

    // ---- Alerts ----
    QList<Alert> alerts() const;
    // Clears the alerts for good, while their ids hold.
    void clear(const QList<Alert> &cleared);

    // ---- Private marks and unlock ----
    // The marks as the index holds them, and the unlock that shows private items.
    PrivacyGate &privacy() const { return *gate; }
    struct UnmarkChoice {
        QString label;
        QSet<QString> to;
        bool operator==(const UnmarkChoice &) const = default;
    };
    struct KeepTooChoice {
        QString label;
        QSet<QString> ids;
        bool operator==(const KeepTooChoice &) const = default;
    };
    // Marks or unmarks; `handingTo` is the set of cards the user agreed keep a person's marks.
    void setPrivate(const Item &item, bool on, const std::optional<QSet<QString>> &handingTo = std::nullopt);
    // Each private person with the number of other items that carry their handles.
    QList<QPair<Item, int>> privatePeople() const;
    // Stands in for a private person's card that is gone.
    static Item missingPerson(const QString &id, const QStringList &kept, const QList<Item> &now, bool contactsOn);
    UnmarkChoice unmarkChoice(const Item &person) const;
    std::optional<KeepTooChoice> keepTooChoice(const Item &card) const;
    void keepPrivateToo(const QSet<QString> &ids);
    // The private items that are no person, newest first.
    QList<Item> privateItems() const;
    // Keeps phone sync's copy of who is private up to date.
    void keepPeople(const QSet<QString> &people);
    // Asks the user to prove they own this account.
    QCoro::Task<bool> verify(QString reason);

    // ---- Quick add ----
    // Where a typed line goes and when: none for a line of blanks alone. `preset` is the
    // destination forced in the add line's menu. Reads nothing but the text, the clock fields,
    // the display zone and "quickAdd.plain".
    std::optional<QuickPlan> plan(const QString &text, std::optional<Dest> preset) const;
    // Writes the plan into its app; the project only picks the Reminders list or Notes folder
    // it mirrors to. Answers the new item's id, "" when the app gives none, or none when
    // nothing was written (problem says why).
    QCoro::Task<std::optional<QString>> addItem(QuickPlan plan, std::optional<Project> project);
    // The one-line wording of where and when ("Reminders ▸ Garden · Friday").
    QString describe(const QuickPlan &plan, const std::optional<QString> &place) const;
    // The reminders list of that title in that account, made and saved when missing; throws
    // the store's StoreError when saving fails.
    EventStore::Calendar reminderList(const QString &name, const EventStore::Source &account);
    bool isMirrored(const Project &project) const;
    // The project's name when it mirrors to the destination's app (Reminders, Notes).
    std::optional<QString> mirrorPlace(Dest dest, const std::optional<Project> &project) const;
    // The one add-or-ask line of Home, the toolbar and its drop-down.
    AddLine &bar() const { return *sharedLine; }
    // Whether the window shows Home: the pane is Home or none and no search is typed.
    bool onHome() const;

    // ---- Projects ----
    // Every edit of a project's existence, name or members is one named step of the window's
    // undo manager; marking a project private and quick adds are not.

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
    // The sources whose items may be suggested for a project, in the order they are offered.
    static const QList<Source> &suggestFrom();
    std::optional<Project> project(const QString &id) const;
    // The projects, private ones only while the unlock lasts. Read again on a change of
    // revision, projects, privateIDs or unlockedUntil.
    QList<Project> sidebarProjects() const;
    // The members as items, in the order they were added; private ones are left out even
    // while the unlock lasts.
    QList<Item> projectItems(const QString &id) const;
    Project createProject(const QString &name, const QStringList &adding);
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
    // the sheet. A name of blanks alone changes nothing and leaves the sheet open.
    void answerProjectPrompt(const QString &typed);

    // ---- Undo of project edits ----
    using UndoAction = std::function<void(AppModel &)>;
    // Registers one step against the target, or the model when none. The action runs only
    // while the model lives.
    void undoable(const QString &name, UndoTarget *target, UndoAction action);
    // Runs the body so that every step it registers makes one undo step.
    void asOneStep(const std::function<void()> &body);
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
    QHash<QString, std::shared_ptr<UndoTarget>> projectTargets;

    // ---- Drops onto projects ----
    // Takes a drop when any of its things is an item of ours, an address or text, and adds
    // them afterwards, in order, as one undo step. No for a drop it refuses.
    bool takeDrop(const QList<std::shared_ptr<DropProvider>> &providers, const QString &project);
    // An indexed item's id or an http(s) address; any other text adds nothing.
    void addDropped(const QString &text, const QString &project);
    // A file as the item a document reader indexed for it, else as a file; any other address
    // as a link.
    void addDropped(const QUrl &url, const QString &project);

    // ---- Opening items, apps and links ----
    // The add-apps panel: its texts and the apps it offers.
    struct AppPanel {
        QString title;
        QString message;
        QString prompt;
        QList<Workspace::App> apps;
    };
    // Shows the panel modally; answers the apps picked, in their order, or none when cancelled.
    using AppChooser = std::function<std::optional<QList<Workspace::App>>(const AppPanel &panel)>;
    // Opens the item in its own app; one that cannot be shown opens that app, or nothing.
    void open(const Item &item);
    // Starts the app or brings it forward; nothing when it is not installed.
    void open(const QString &bundleID);
    // Opens the link with the system's handler for it; nothing for a text that is no link.
    void openURL(const QString &text);
    // Shows a Mail message (the arguments of its show script) in Mail, else opens Mail.
    MainTask openMail(Item item, QStringList arguments);
    // Offers the installed apps and adds the ones picked to addedApps.
    void addApps();
    void removeApp(const QString &bundleID);
    // The add-apps panel, set by the window; without one, adding is cancelled at once.
    AppChooser chooseApps;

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
    // Demo runs: the next rename to a name waits that many seconds first (scenario checks).
    static inline QHash<QString, double> demoMirrorDelay;

    // ---- Saved Safari tabs ----
    // The project's web addresses in member order, each page once, private members left out.
    QStringList projectTabs(const QString &projectID) const;
    // Adds the pages of Safari's front window that the project lacks; the outcome is savedTabs
    // or a sentence in problem.
    QCoro::Task<> saveSafariTabs(Project project);
    // Opens the project's pages in a new Safari window; answers the confirmation, "" when
    // nothing was opened.
    QCoro::Task<QString> openTabs(Project project);
    // Closes the Safari window of that id later; an id that is no whole number closes nothing.
    void closeSafariWindow(const QString &window);

    // ---- Plans ----
    // The plans, and the runner that drafts, runs, stops and undoes them.
    PlanRunner &planRunner() const { return *runner; }

    // ---- Navigation ----
    // The page, the search and their history.
    Navigation &navigation() const { return *nav; }
    // The title of a place.
    QString name(const Place &place) const;

    // ---- Phone sync and its hold ----
    // The open sender; present only while sync is open.
    std::shared_ptr<CloudLink> cloud;
    // Called once at start with the support folder: reads the switches and opens sync.
    void startCloud(const QString &folder);
    // Restores held marks, then asks for a push after that many seconds; a later call replaces
    // a pending one.
    void scheduleCloudPush(double after);
    // "Show on iPhone" for one app.
    void setShowsOnPhone(Source source, bool on);
    // The names of the apps that go to the phone, each with no-break spaces.
    QStringList phoneApps() const;
    // Takes a status report of the sender.
    void took(const CloudStatus &status);
    // The app's own sentence that a status shows when the sender reports no problem.
    std::optional<QString> keptProblem() const;
    static bool isRelease();
    static bool screenLocked();
    // The apps whose records stay held until they have been read again.
    QList<Source> holdWaiting() const;
    bool holdWaitsOnContacts() const;
    // The apps whose Show on iPhone goes off if the user resumes now.
    QList<Source> resumeTurnsOff() const;
    // What Settings says under the sync switch while a hold is in force.
    std::optional<QString> holdNote() const;
    // Marks private again what the apps read again need, from the hold.
    void restoreHeldMarks();
    void resumeAfterRebuild();
    // The hold stops waiting for a person whose mark the user removed.
    void forgetHeldPerson(const QString &id);
    static std::optional<QString> keptLine(qsizetype items, qsizetype people);

private:
    void openSender();
    void retryOpen();
    void demoStatus();
    // The app's items that go to the phone now, by app; none when the private marks can't be
    // read. `withheldFrom` gets the apps some of whose items were left out as private.
    std::optional<QHash<Source, QList<Item>>> phoneItems(SourceSet &withheldFrom);
    MainTask pushTask(double after, std::shared_ptr<CloudLink> sender);
    MainTask turnOffTask(std::shared_ptr<CloudLink> sender);
    MainTask eraseTask(std::shared_ptr<CloudLink> sender);
    // Stores syncOn, with its notice when it changes.
    void storeSyncOn(bool on);
    void saveSyncOff();
    // Ends or saves a changed hold; no when saving it failed.
    bool keepHold(const CloudHold &hold);

public:
    // Plain fields: stored without notification.
    std::optional<QString> turnOffProblem;
    std::optional<QString> cloudFolder;
    std::optional<QStringList> keptPeople;
    // The pending delayed push and retry of phone sync.
    TaskHandle cloudPush;
    TaskHandle cloudRetry;
    // Observes the screen's unlock while opening phone sync waits for it.
    QMetaObject::Connection unlockWatch;
    int refreshes = 0;
    // The main window's undo manager, set by the window.
    QPointer<UndoManager> undo;
    int undoQuiet = 0;
    int undoStep = 0;
    // The running chain of project-mirror updates.
    TaskHandle mirrorQueue;
    // Finishes when the task in mirrorQueue ends, however it ends.
    QFuture<void> mirrorQueueEnd;
    // The debounced import waiting per source.
    QHash<Source, TaskHandle> pending;
    // What launch and change watching observe.
    QList<QMetaObject::Connection> observers;
    // The world clocks, alarms and timers, made at start-up and kept for the life of the model.
    ClockStore &clocks() const { return *clockStore; }
    std::unique_ptr<ClockStore> clockStore;
    std::unique_ptr<AddLine> sharedLine;
    // The 15 s clock timer and the 300 s refresh timer.
    std::optional<Clock::TimerId> clock;
    std::optional<Clock::TimerId> refresher;
    QHash<Source, Date> lastImport;
    // When each source's last successful read began: a store changed after it may hold edits
    // the read missed.
    QHash<Source, Date> lastReadStart;
    SourceSet readInFull;
    bool demoSmallJobs = false;
    bool demoVerifyPasses = true;
    QStringList demoSent;
    QStringList demoMail;
    QStringList demoOpened;
    QHash<QString, QStringList> demoTags;
    QStringList demoTagWrites;
    int demoVerifyAsked = 0;

    Q_PROPERTY(QList<Source> emptyApps READ emptyApps NOTIFY emptyAppsChanged)
    Q_PROPERTY(QList<Source> sidebarApps READ sidebarApps NOTIFY sidebarAppsChanged)

signals:
    void emptyAppsChanged();
    void sidebarAppsChanged();

    // Observed fields, in the order of the record.
    QUILLORY_OBSERVED(AccessMap, access, setAccess);
    QUILLORY_OBSERVED(SourceSet, enabled, setEnabled);
    QUILLORY_OBSERVED(CloudStatus, cloudStatus, setCloudStatus);
    QUILLORY_OBSERVED_CUSTOM(bool, syncOn, setSyncOn) = false;
    QUILLORY_OBSERVED(bool, syncBusy, setSyncBusy) = false;
    QUILLORY_OBSERVED(std::optional<CloudHold>, cloudHold, setCloudHold);
    QUILLORY_OBSERVED(std::optional<QString>, syncOffNote, setSyncOffNote);
    QUILLORY_OBSERVED(SourceSet, syncOff, setSyncOff);
    QUILLORY_OBSERVED(CountMap, counts, setCounts);
    QUILLORY_OBSERVED(SourceSet, busy, setBusy);
    QUILLORY_OBSERVED_CUSTOM(bool, hideEmptyApps, setHideEmptyApps) = true;
    QUILLORY_OBSERVED(int, revision, setRevision) = 0;
    QUILLORY_OBSERVED(std::optional<RefreshNote>, refreshNote, setRefreshNote);
    QUILLORY_OBSERVED(int, findRequest, setFindRequest) = 0;
    QUILLORY_OBSERVED(bool, sidebarShown, setSidebarShown) = true;
    QUILLORY_OBSERVED(std::optional<QString>, problem, setProblem);
    QUILLORY_OBSERVED(Date, now, setNow);
    QUILLORY_OBSERVED_CUSTOM(SourceSet, waitingForDisk, setWaitingForDisk);
    QUILLORY_OBSERVED(SourceSet, needsAccess, setNeedsAccess);
    QUILLORY_OBSERVED(LinkedAccounts, accounts, setAccounts);
    QUILLORY_OBSERVED(ReasonMap, whyNone, setWhyNone);
    QUILLORY_OBSERVED(std::optional<QString>, zoneID, setZoneID);
    QUILLORY_OBSERVED(QStringList, recentZones, setRecentZones);
    QUILLORY_OBSERVED(QSet<QString>, dismissed, setDismissed);
    QUILLORY_OBSERVED(bool, opensHidden, setOpensHidden) = false;
    QUILLORY_OBSERVED_CUSTOM(bool, hidden, setHidden) = false;
    QUILLORY_OBSERVED(SourceSet, readAgainAfter, setReadAgainAfter);
    QUILLORY_OBSERVED(bool, demoNoBrindle, setDemoNoBrindle) = false;
    QUILLORY_OBSERVED(std::optional<QString>, demoSavesScroll, setDemoSavesScroll);
    QUILLORY_OBSERVED(QStringList, addedApps, setAddedApps);
    QUILLORY_OBSERVED(CardList, homeCards, setHomeCards) = HomeCards::allCases();
    QUILLORY_OBSERVED(bool, customizingHome, setCustomizingHome) = false;
    QUILLORY_OBSERVED(Projects, projects, setProjects);
    QUILLORY_OBSERVED(SideLayout, sideProjects, setSideProjects);
    QUILLORY_OBSERVED(SideLayout, sideApps, setSideApps);
    QUILLORY_OBSERVED(std::optional<FolderPrompt>, folderPrompt, setFolderPrompt);
    QUILLORY_OBSERVED(IDCounts, projectCounts, setProjectCounts);
    QUILLORY_OBSERVED(std::optional<Project>, deletingProject, setDeletingProject);
    QUILLORY_OBSERVED_CUSTOM(std::optional<ProjectPrompt>, projectPrompt, setProjectPrompt);
    QUILLORY_OBSERVED(std::optional<QString>, mailBusy, setMailBusy);
    QUILLORY_OBSERVED(std::optional<QString>, demoOpen, setDemoOpen);
    QUILLORY_OBSERVED(QSet<QString>, openStacks, setOpenStacks);
    QUILLORY_OBSERVED(std::optional<QString>, demoScroll, setDemoScroll);
    QUILLORY_OBSERVED(std::optional<QString>, demoLook, setDemoLook);
    QUILLORY_OBSERVED(std::optional<SavedTabs>, savedTabs, setSavedTabs);

private:
    // The one helper of every observed setter: stores the value, signals only on a change.
    template <class T>
    bool assign(T &field, const T &value, void (AppModel::*signal)())
    {
        if (field == value)
            return false;
        field = value;
        emit(this->*signal)();
        return true;
    }

    void start(Environment &environment);
    void openIndex(Environment &environment, const QString &support);
    void seedDemo(const Environment &environment);
    void applyView();
    void queueStartTasks(const Environment &environment);
    bool locate(const Environment &environment, const QString &bundleID) const;

    // Launch: what needs the outside world, run once by the last task construction queues.
    void launch();
    void readAccess();
    void startClock();
    void tick();
    void watchSleep();
    // The one entry that reads a source; requests meeting a running import fold into one more.
    QCoro::Task<> importSource(Source source);
    QCoro::Task<> importOnce(Source source);
    // Starts importSource as a task of the model.
    void startImport(Source source);
    void watchForChanges();
    void cameForward();
    void refreshStale(double olderThan);
    std::unique_ptr<Connector> connector(Source source) const;
    void loadHome();
    void saveHome();
    // The words of a lower-cased text that say what it is about: runs of letters longer than
    // three, less the stop words.
    static QSet<QString> keywords(const QString &text);
    static bool wholeWord(const QString &word, const QString &text);
    // The day of `day` in the display zone, as the machine's own zone holds it: where
    // all-day events and date-only due dates of that day lie.
    std::pair<Date, Date> floatingRange(Date day) const;
    // isOverdue with the start of today as the machine's zone holds it, for callers that test
    // many items.
    bool isOverdue(const Item &item, Date floatingToday) const;

    // ---- Projects ----
    // `projects`, `projectCounts` and `plans` from the index.
    void reloadProjects();
    void bumpRevision();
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

    static inline QPointer<AppModel> currentModel;

    const LaunchOptions launchOptions;
    Defaults *userDefaults = nullptr;
    std::unique_ptr<Index> indexFile;
    // The file of a temporary index, removed with the model.
    std::optional<QString> standInPath;
    bool standIn = false;
    std::unique_ptr<EventStore> eventStore;
    std::function<std::unique_ptr<Connector>(Source, EventStore *)> makeConnectorFor;
    std::shared_ptr<const DemoData> demoSet;
    // The write of the demo attachment files, once started.
    std::optional<QFuture<void>> demoFilesWritten;
    // The change watchers are installed once per run.
    bool watching = false;
    // Index writes of imports run here, one at a time, never on the shared pool, where
    // slow reads may hold every thread.
    std::unique_ptr<QThreadPool> writer;
    // Asked when the model goes, so that quitting does not wait for a substring build.
    std::stop_source substringsStop;
    std::unique_ptr<Keys> keyMap;
    std::unique_ptr<Navigation> nav;
    std::unique_ptr<PrivacyGate> gate;
    std::unique_ptr<PlanRunner> runner;
    // Ended first when the model goes, before anything its tasks use.
    std::unique_ptr<TaskQueue> taskQueue = std::make_unique<TaskQueue>();
};

