/*
 * Checks an AppModel from the outside: each test builds one from command line words and an
 * Environment of replaceable parts, then reads its state back through navigation, sources,
 * privacy, time and the index. The fixture supplies a scratch folder, a clock that the test moves
 * by hand, an in-memory keychain and a defaults file, so what one test stores is not seen by the
 * next. ModelSeam sets state that the tests cannot reach through the model's ordinary setters.
 * Tasks begun by the model wait for the event loop, so a test must process events before it looks
 * for their results. Signal spies are attached after the setup steps, and their counts cover only
 * what follows.
 */
#include "Model/AppModel.h"

#include "BundleInfo.h"
#include "Checks/CheckLauncher.h"
#include "Clock.h"
#include "CloudSync/CloudHold.h"
#include "Defaults.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "Keychain.h"
#include "Model/DemoData.h"
#include "Model/DisplayTime.h"
#include "Model/HomeLayout.h"
#include "Model/Navigation.h"
#include "Model/PhoneSync.h"
#include "Model/PrivacyGate.h"
#include "Model/SideLayouts.h"
#include "Model/SourceStatus.h"
#include "QuilloryApp/Support/ModelSeam.h"
#include "TestLoop.h"
#include "TestMain.h"
#include "UserAuth.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace QUILLORY_UNITY_ID {

namespace {

// A small demo data set: ten notes, a contact card with a phone number, and chats with it.
class FakeDemo final : public DemoData {
public:
    // Ids are made of source and key, so the note with key n7 is found later as "notes:n7". A
    // source without a case yields an empty list and therefore counts as zero in a seeded index.
    QList<Item> items(Source source) const override
    {
        QList<Item> items;
        switch (source) {
        case Source::notes:
            for (int i = 0; i < 10; ++i)
                items.append(ItemFactory::item(Source::notes, QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i)));
            break;
        // One item each is enough to tell a seeded source from an unseeded one: the seeding test
        // leaves both apps out of locate and expects only Word to be enabled.
        case Source::chrome:
        case Source::word:
            items.append(ItemFactory::item(source, QStringLiteral("one"), QStringLiteral("One")));
            break;
        default: break;
        }
        return items;
    }
    // The interface is const, so the counters the tests read are mutable.
    void seedProjects(Index &) const override { ++projectsSeeded; }
    void writeFiles() const override
    {
        ++filesWritten;
        filesThread = QThread::currentThread();
    }
    mutable int projectsSeeded = 0;
    // Atomic because writeFiles runs on another thread while the test reads these from the main
    // one. projectsSeeded is a plain int, read only after the model has been made.
    mutable std::atomic<int> filesWritten = 0;
    mutable std::atomic<QThread *> filesThread = nullptr;
};

class AppModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's own name keeps folders apart, and removing the folder first keeps leftovers
        // of an earlier run from turning a first run into a later one.
        folder = TestMain::scratch() + QStringLiteral("/appmodel-") + QString::fromLatin1(info->name());
        QDir(folder).removeRecursively();
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/defaults.plist"));
    }

    AppModel::Environment environment()
    {
        AppModel::Environment environment;
        // A borrowed pointer: the fixture owns the defaults, and models are locals of the test
        // body, so they are gone before the fixture is torn down.
        environment.defaults = defaults.get();
        environment.support = folder + QStringLiteral("/support");
        // Shared, so the test can read the fake's counters while the model uses it and after.
        environment.demoData = demoData;
        return environment;
    }

    // Most tests need only arguments; those that replace a part of the environment change a copy
    // from environment() and pass it to the second overload.
    std::unique_ptr<AppModel> make(const QStringList &arguments) { return make(arguments, environment()); }
    std::unique_ptr<AppModel> make(const QStringList &arguments, AppModel::Environment environment)
    {
        // The program name goes first, as in a real argument list, so parse sees the options from
        // the second entry on.
        return std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments),
                                          std::move(environment));
    }

    VirtualClock clock{Date{800000000}};
    // Holds a reference to the clock above. Members are destroyed in reverse order, so the scope
    // ends before the clock it installed; the keychain pair below relies on the same order.
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    std::shared_ptr<FakeDemo> demoData = std::make_shared<FakeDemo>();
    QString folder;
    // Created in SetUp, since its path needs the folder name worked out there.
    std::unique_ptr<Defaults> defaults;
};

// Empty defaults and no arguments make this a first run. The second model runs on the same
// defaults, but its --view word alone is enough to keep Connections from being forced.
TEST_F(AppModelTest, AFirstRunOpensOnConnectionsAndStoresTheHideChoice)
{
    const auto model = make({});
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::connections});
    EXPECT_EQ(defaults->boolean(QStringLiteral("sidebar.hideEmpty")), true);
    EXPECT_TRUE(model->sidebar().sidebarShown());
    EXPECT_EQ(model->home().homeCards(), HomeCards::allCases());
    EXPECT_FALSE(model->indexStandIn());
    EXPECT_EQ(model->time().now(), clock.now());
    // The newest model is the current one: second takes over below although this one is still
    // alive.
    EXPECT_EQ(AppModel::current(), model.get());
    // The support folder holds the index, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/support")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A view word that names no page still counts as asked for: Home stays.
    const auto second = make({QStringLiteral("--view"), QStringLiteral("Today")});
    EXPECT_EQ(second->navigation().selection(), Pane{});
    EXPECT_EQ(AppModel::current(), second.get());
}

// Writing and notifying are separate steps. Deleting the stored key between two equal assignments
// makes the write visible, because the key can only come back if the setter stored it again.
TEST_F(AppModelTest, SettersWithSideEffectsWriteOnEveryAssignmentButNotifyOnlyOnChange)
{
    const auto model = make({});
    QSignalSpy hideSpy(&model->sources(), &SourceStatus::hideEmptyAppsChanged);
    QSignalSpy sidebarSpy(&model->sources(), &SourceStatus::sidebarAppsChanged);
    defaults->remove(QStringLiteral("sidebar.hideEmpty"));
    // True is already the value after a first run, so no signal is due, yet the key removed above
    // must return.
    model->sources().setHideEmptyApps(true);
    EXPECT_EQ(hideSpy.count(), 0);
    EXPECT_EQ(defaults->boolean(QStringLiteral("sidebar.hideEmpty")), true);
    model->sources().setHideEmptyApps(false);
    EXPECT_EQ(hideSpy.count(), 1);
    // Changing the hide choice also changes which apps the sidebar shows, so one assignment raises
    // both signals once.
    EXPECT_EQ(sidebarSpy.count(), 1);
    EXPECT_EQ(defaults->boolean(QStringLiteral("sidebar.hideEmpty")), false);

    QSignalSpy waitingSpy(&model->sources(), &SourceStatus::waitingForDiskChanged);
    ModelSeam::setWaitingForDisk(*model, {Source::messages, Source::mail});
    // Given as messages, mail but stored as mail, messages: the stored order does not depend on
    // the order of assignment.
    EXPECT_EQ(defaults->textList(QStringLiteral("connect.waiting")), (QStringList{QStringLiteral("mail"), QStringLiteral("messages")}));
    defaults->remove(QStringLiteral("connect.waiting"));
    // The same sources in the other order are an equal value: the list is written again, while the
    // waiting signal stays at one.
    ModelSeam::setWaitingForDisk(*model, {Source::mail, Source::messages});
    EXPECT_EQ(waitingSpy.count(), 1);
    EXPECT_EQ(defaults->textList(QStringLiteral("connect.waiting")), (QStringList{QStringLiteral("mail"), QStringLiteral("messages")}));
    ModelSeam::setWaitingForDisk(*model, {});
    EXPECT_EQ(defaults->textList(QStringLiteral("connect.waiting")), QStringList());

    // Plain observed fields: an equal value notifies no one.
    QSignalSpy problemSpy(model.get(), &AppModel::problemChanged);
    model->setProblem(QStringLiteral("One"));
    model->setProblem(QStringLiteral("One"));
    model->setProblem(std::nullopt);
    // The first "One" and the clearing each notify and the repeated "One" does not, which gives
    // two.
    EXPECT_EQ(problemSpy.count(), 2);
}

// Both setters used here write on each assignment in an ordinary run, so an empty key list shows
// that the demo run holds back the writes themselves. The failure message names the keys that
// slipped through.
TEST_F(AppModelTest, ADemoRunWritesNoDefaults)
{
    const auto model = make({QStringLiteral("--demo"), QStringLiteral("--show-empty")});
    EXPECT_FALSE(model->sources().hideEmptyApps());
    model->sources().setHideEmptyApps(true);
    ModelSeam::setWaitingForDisk(*model, {Source::mail});
    EXPECT_TRUE(defaults->keys().isEmpty()) << qPrintable(defaults->keys().join(u','));
}

// Walks through the inputs that decide a hidden start. Each make() result is a temporary that ends
// with its statement, so the next model reads the defaults afresh.
TEST_F(AppModelTest, QuickHideStateComesFromTheDefaultsOnlyOutsideDemoRuns)
{
    ScriptedUserAuth auth;
    ScopedUserAuth scoped(auth);
    defaults->set(QStringLiteral("hide.on"), true);
    EXPECT_TRUE(make({})->opensHidden());

    // With the feature switched off, a stored hide.on is not just ignored but removed, so
    // switching the feature on again later does not bring back an old hidden state.
    defaults->set(QStringLiteral("hide.enabled"), false);
    EXPECT_FALSE(make({})->opensHidden());
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));

    defaults->set(QStringLiteral("hide.on"), true);
    // A demo run neither obeys hide.on nor clears it. Only --start-hidden hides it, and the user's
    // stored state is still there afterwards.
    EXPECT_FALSE(make({QStringLiteral("--demo")})->opensHidden());
    EXPECT_TRUE(make({QStringLiteral("--demo"), QStringLiteral("--start-hidden")})->opensHidden());
    EXPECT_TRUE(defaults->contains(QStringLiteral("hide.on")));

    // Without a way to verify the user a hidden start could never be lifted: it opens shown.
    auth.available = false;
    EXPECT_FALSE(make({})->opensHidden());
    EXPECT_FALSE(defaults->contains(QStringLiteral("hide.on")));
}

// Makes opening the index fail in two ways and follows what the model does: it reports a problem,
// logs the cause and carries on with a temporary index.
TEST_F(AppModelTest, AnIndexThatWillNotOpenIsStoodInForByATemporaryOne)
{
    QStringList logged;
    // A message handler is a plain function pointer, so the lambda cannot capture. The static
    // pointer is its way to the local list and must be set before the handler is installed.
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Other message levels are dropped, so the exact comparison with logged below sees
        // critical lines only.
        if (type == QtCriticalMsg)
            sink->append(text);
    });
    AppModel::Environment failing = environment();
    failing.openIndex = [](const QString &, bool) -> IndexOpener::Opened { throw CloudHold::Failure(QStringLiteral("the disk is full")); };
    auto model = make({QStringLiteral("--view"), QStringLiteral("today"), QStringLiteral("--search"), QStringLiteral("abc")}, failing);
    // Put back straight after construction, which is when the failure is logged. A handler left in
    // place would later append to a list that no longer exists.
    qInstallMessageHandler(previous);

    // A CloudHold::Failure brings its reason into the sentence and adds the advice about disk
    // space and the iPhone; the IndexError at the end of the test gets only the first two
    // sentences.
    EXPECT_EQ(model->problem(), QStringLiteral("Quillory could not open its index (the disk is full). Nothing will be kept after you "
                                               "quit. Open it again once your Mac is unlocked and has free disk space; your iPhone "
                                               "keeps what it has."));
    EXPECT_TRUE(model->indexStandIn());
    EXPECT_FALSE(model->phoneSync().cloudHold());
    EXPECT_EQ(logged, QStringList{QStringLiteral("index open failed: the disk is full")});
    // The search wins the name: the page is today, but a place with search text is named after
    // that text.
    EXPECT_EQ(model->name(model->navigation().here()), QStringLiteral("Search \u201Cabc\u201D"));

    // The stand-in works, and leaves nothing behind.
    model->index().replace(Source::notes, {ItemFactory::item(Source::notes, QStringLiteral("a"), QStringLiteral("A"))});
    // Copied out now, because the path is needed after the model and its index are gone.
    const QString path = model->index().path();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("quillory-")));
    EXPECT_TRUE(QFileInfo::exists(path));
    model.reset();
    // SQLite may keep -wal and -shm files beside the database, so removing the main file alone
    // would leave data behind.
    for (const char *suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(suffix))) << suffix;

    // Any other error keeps the sentence short.
    failing.openIndex = [](const QString &, bool) -> IndexOpener::Opened { throw IndexError(QStringLiteral("open failed")); };
    EXPECT_EQ(make({}, failing)->problem(), QStringLiteral("Quillory could not open its index (index: open failed). Nothing will be kept after you quit."));
}

// Seeding depends on three inputs at once: which apps locate finds, which sources --empty names,
// and what the demo data offers.
TEST_F(AppModelTest, DemoSeedingEnablesWhatTheMachineHasAndMarksTheDemoPrivateItems)
{
    AppModel::Environment noChrome = environment();
    // Every app is found except Chrome and Word. The leading :: is needed because the lambda's
    // parameter hides the function of the same name.
    noChrome.locate = [](const QString &bundleID) { return bundleID != ::bundleID(Source::chrome) && bundleID != ::bundleID(Source::word); };
    const auto model = make({QStringLiteral("--demo"), QStringLiteral("--empty"), QStringLiteral("calendar,notes")}, noChrome);
    EXPECT_FALSE(model->sources().enabled().contains(Source::chrome));
    EXPECT_TRUE(model->sources().enabled().contains(Source::word)) << "the office apps are seeded even when missing";
    EXPECT_TRUE(model->sources().enabled().contains(Source::notes));
    // The fake offers ten notes, so zero shows that --empty kept them out, while Notes itself
    // stays enabled.
    EXPECT_EQ(model->index().count(Source::notes), 0);
    EXPECT_EQ(model->index().count(Source::word), 1);
    // The fake creates none of these items. The marks are kept by id and do not need a matching
    // item in the index.
    EXPECT_EQ(model->privacy().privateIDs(),
              (QSet<QString>{QStringLiteral("contacts:demo-alex"), QStringLiteral("notes:demo-party"), QStringLiteral("notes:demo-rings"),
                             QStringLiteral("notes:demo-passport"), QStringLiteral("textedit:demo-offer")}));
    EXPECT_EQ(demoData->projectsSeeded, 1);
    EXPECT_EQ(model->time().recentZones(), (QStringList{QStringLiteral("Asia/Tokyo"), QStringLiteral("Europe/London")}));
    EXPECT_EQ(model->navigation().selection(), Pane{}) << "a demo run never forces Connections";
    // The access is known at once: the apps seeded empty are empty, the seeded one is not.
    const QList<Source> empty = model->sources().emptyApps();
    EXPECT_TRUE(empty.contains(Source::calendar) && empty.contains(Source::notes));
    EXPECT_FALSE(empty.contains(Source::word));
}

// Nothing the first window needs waits for these: every source's access is stored in one
// assignment, and the attachment files are written off the main thread, once, when first asked for.
// A demo run's access is known when the model is made, so the window's first pages are built as
// they stay: the launch changes none of it.
TEST_F(AppModelTest, ADemoStartKnowsItsAccessAtOnceAndLeavesTheAttachmentFilesForLater)
{
    const auto model = make({QStringLiteral("--demo")});
    const SourceStatus::AccessMap made = model->sources().access();
    // Checked before the loop, because value() on a missing source would return a default instead
    // of showing the gap.
    EXPECT_EQ(made.size(), SourceInfo::allCases().size());
    for (Source source : SourceInfo::allCases())
        EXPECT_EQ(made.value(source), Access::granted) << rawValue(source).toStdString();
    // Attached before the loop spins, so that even a repeated answer that changed the stored
    // access would be counted.
    QSignalSpy access(&model->sources(), &SourceStatus::accessChanged);
    QSignalSpy accounts(&model->sources(), &SourceStatus::accountsChanged);
    // The launch asks again.
    TestLoop::spin();
    EXPECT_EQ(access.count(), 0);
    EXPECT_EQ(accounts.count(), 0);
    EXPECT_EQ(demoData->filesWritten, 0);

    // Asking for the task is what starts the write; until this line the count was zero.
    TestLoop::awaitTask(model->demoFiles());
    EXPECT_EQ(demoData->filesWritten, 1);
    EXPECT_NE(demoData->filesThread, QThread::currentThread());
    // A direct request after the files are written must not write them again, so the count stays
    // at one.
    model->writeDemoFiles();
    TestLoop::awaitTask(model->demoFiles());
    EXPECT_EQ(demoData->filesWritten, 1);
}

// The demo data lands without an import, the step that otherwise asks for the substring
// search's index: making the model builds none, and the build the shell asks for once the window
// is drawn takes every row.
TEST_F(AppModelTest, ADemoRunBuildsTheSubstringIndexWhenAskedNotWhileStarting)
{
    AppModel::Environment plain = environment();
    const QString path = folder + QStringLiteral("/support/plain.db");
    // Ignores the path it is handed and opens a known one, so that the raw connection below can
    // look into the same database file.
    plain.openIndex = [path](const QString &, bool) {
        return IndexOpener::Opened{std::make_unique<Index>(path, std::nullopt), std::nullopt};
    };
    const auto model = make({QStringLiteral("--demo")}, plain);
    RawDatabase raw(path);
    // "ote" sits inside "Note", so a whole-word index would miss it. The ten notes match and the
    // other demo titles, "One", do not, hence the expected ten.
    const QString held = QStringLiteral("SELECT count(*) FROM items_trigram WHERE items_trigram MATCH '\"ote\"'");
    EXPECT_EQ(raw.number(held), 0);
    model->indexSubstrings();
    // The build finishes some time after the call returns, so the count is polled rather than read
    // once.
    EXPECT_TRUE(TestLoop::until([&] { return raw.number(held) == 10; }));
    EXPECT_EQ(ItemFactory::ids(model->index().search(QStringLiteral("ote 7"), 5)), QStringList{QStringLiteral("notes:n7")});
}

// Each case makes a fresh model and checks both the page and the Home editing state: homeedit
// stays on Home but turns editing on, and private stays on Home outside a demo run.
TEST_F(AppModelTest, TheViewOptionPicksTheFirstPage)
{
    struct Case {
        QStringList arguments;
        std::optional<Pane> page;
        bool customizing;
    } cases[] = {
        {{QStringLiteral("--view"), QStringLiteral("homeedit")}, Pane{}, true},
        {{QStringLiteral("--view"), QStringLiteral("comingup")}, Pane{Pane::Kind::comingUp}, false},
        {{QStringLiteral("--view"), QStringLiteral("person")}, Pane::person(QStringLiteral("contacts:demo-sam")), false},
        {{QStringLiteral("--view"), QStringLiteral("japan")}, Pane::project(QStringLiteral("project:demo-japan")), false},
        {{QStringLiteral("--view"), QStringLiteral("mail")}, Pane::app(Source::mail), false},
        {{QStringLiteral("--view"), QStringLiteral("private")}, Pane{}, false},
    };
    for (const Case &c : cases) {
        const auto model = make(c.arguments);
        EXPECT_EQ(model->navigation().selection(), c.page) << qPrintable(c.arguments.join(u' '));
        EXPECT_EQ(model->home().customizingHome(), c.customizing) << qPrintable(c.arguments.join(u' '));
    }
    // Private items open without an owner check only where there is no owner: in a demo run.
    EXPECT_FALSE(make({QStringLiteral("--view"), QStringLiteral("private")})->privacy().unlockedUntil());
    // The virtual clock stands still during the test, so the end of the unlock can be compared
    // exactly: 118 past now.
    EXPECT_EQ(make({QStringLiteral("--demo"), QStringLiteral("--view"), QStringLiteral("private")})->privacy().unlockedUntil(), clock.now().adding(118));
}

// The option changes the zone in use but neither the stored zone nor the recent list, so the next
// start without it is back to Europe/Paris.
TEST_F(AppModelTest, TheZoneOptionWinsForThisRunOnly)
{
    defaults->set(QStringLiteral("zone"), QStringLiteral("Europe/Paris"));
    defaults->set(QStringLiteral("zone.recent"), QStringList{QStringLiteral("Europe/Paris")});
    EXPECT_EQ(make({})->time().zoneID(), QStringLiteral("Europe/Paris"));
    const auto model = make({QStringLiteral("--zone"), QStringLiteral("Asia/Tokyo")});
    EXPECT_EQ(model->time().zoneID(), QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(model->time().recentZones(), QStringList{QStringLiteral("Europe/Paris")});
    EXPECT_EQ(defaults->text(QStringLiteral("zone")), QStringLiteral("Europe/Paris"));
}

// Handles are the phone numbers and addresses that tie a chat to a contact; the key doubles as the
// title, which these tests do not look at.
Item withHandles(Source source, const QString &key, const QStringList &handles)
{
    Item item = ItemFactory::item(source, key, key);
    item.handles = handles;
    return item;
}

TEST_F(AppModelTest, CountsLeaveOutWhatIsPrivateWhileTheIndexHoldsIt)
{
    const auto model = make({QStringLiteral("--demo")});
    Index &index = model->index();
    // A demo run comes with its own private marks. Clearing them leaves only the marks set below
    // to affect the counts.
    for (const QString &id : model->privacy().privateIDs())
        index.setPrivate(id, false);
    // Ann's two cards and chats c1 and c3 carry one number in three spellings: with country code
    // and dashes, with the code only, and bare. They must be treated as the same number for the
    // counts below to come out.
    index.replace(Source::contacts, {withHandles(Source::contacts, QStringLiteral("ann"), {QStringLiteral("+1-555-010-2030")}),
                                     withHandles(Source::contacts, QStringLiteral("ann-work"), {QStringLiteral("5550102030")}),
                                     withHandles(Source::contacts, QStringLiteral("bo"), {QStringLiteral("bo@example.com")})});
    index.replace(Source::messages, {withHandles(Source::messages, QStringLiteral("c1"), {QStringLiteral("15550102030")}),
                                     withHandles(Source::messages, QStringLiteral("c2"), {QStringLiteral("bo@example.com")}),
                                     withHandles(Source::messages, QStringLiteral("c3"), {QStringLiteral("5550102030"), QStringLiteral("bo@example.com")})});
    index.setPrivate(QStringLiteral("notes:n1"), true);
    index.setPrivate(QStringLiteral("notes:n2"), true);
    // No such note exists: ten notes less n1 and n2 give eight, and this mark must not lower that
    // to seven.
    index.setPrivate(QStringLiteral("notes:gone"), true);
    index.setPrivate(QStringLiteral("messages:c3"), true);
    index.setPrivate(QStringLiteral("contacts:ann"), true);

    QSignalSpy countsSpy(&model->sources(), &SourceStatus::countsChanged);
    // Marks were written straight to the index, so the privacy state has to be read again before
    // the counts that depend on it.
    model->privacy().reloadPrivate();
    model->refreshCounts();
    EXPECT_EQ(model->sources().counts().value(Source::notes), 8) << "a mark on an item the index no longer holds changes nothing";
    // Of three chats, c1 shares Ann's number and c3 is both marked and shares it, which leaves c2.
    // Subtracting c3 twice would give zero.
    EXPECT_EQ(model->sources().counts().value(Source::messages), 1) << "a chat both marked and shared is subtracted once";
    // Only ann is marked, but ann-work has the same number and is left out too, so bo remains.
    EXPECT_EQ(model->sources().counts().value(Source::contacts), 1);
    EXPECT_EQ(model->sources().counts().value(Source::calendar), 0);
    EXPECT_EQ(model->sources().counts().size(), SourceInfo::allCases().size());
    EXPECT_EQ(countsSpy.count(), 1) << "one notification for every source that changed";
    // The key is the bare ten digits, although the marked card spells the number with a country
    // code and dashes.
    EXPECT_TRUE(model->privacy().privateKeys().contains(QStringLiteral("5550102030")));

    // Without marks every count is the index's own.
    for (const QString &id : model->privacy().privateIDs())
        index.setPrivate(id, false);
    model->privacy().reloadPrivate();
    model->refreshCounts();
    EXPECT_EQ(model->sources().counts().value(Source::notes), 10);
    EXPECT_EQ(model->sources().counts().value(Source::messages), 3);
}

// An app is empty when it is enabled, granted, not busy and has no items; the sidebar shows the
// enabled apps, less the empty ones while hiding is on. Each step below changes one of these
// inputs.
TEST_F(AppModelTest, EmptyAndSidebarAppsFollowEveryInput)
{
    const auto model = make({QStringLiteral("--demo"), QStringLiteral("--empty"), QStringLiteral("mail,calls,photos")});
    ModelSeam::setEnabled(*model, {Source::notes, Source::mail, Source::calls, Source::photos});
    // Calls is denied and Photos has no entry at all. Neither is known to be empty, so both stay
    // in the sidebar although they were seeded without items.
    ModelSeam::setAccess(*model, {{Source::notes, Access::granted}, {Source::mail, Access::granted}, {Source::calls, Access::denied}});
    ModelSeam::setBusy(*model, {});
    model->sources().setHideEmptyApps(true);
    EXPECT_EQ(model->sources().emptyApps(), QList<Source>{Source::mail});
    EXPECT_EQ(model->sources().sidebarApps(), (QList<Source>{Source::notes, Source::calls, Source::photos}));

    QSignalSpy emptySpy(&model->sources(), &SourceStatus::emptyAppsChanged);
    QSignalSpy sidebarSpy(&model->sources(), &SourceStatus::sidebarAppsChanged);
    // While a source is being read its zero count proves nothing, so Mail leaves the empty list
    // and returns to the sidebar.
    ModelSeam::setBusy(*model, {Source::mail});
    EXPECT_TRUE(model->sources().emptyApps().isEmpty());
    EXPECT_TRUE(model->sources().sidebarApps().contains(Source::mail));
    ModelSeam::setBusy(*model, {});
    model->sources().setHideEmptyApps(false);
    EXPECT_EQ(model->sources().sidebarApps(), (QList<Source>{Source::notes, Source::mail, Source::calls, Source::photos}));
    ModelSeam::setEnabled(*model, {Source::notes});
    EXPECT_EQ(model->sources().sidebarApps(), QList<Source>{Source::notes});
    // Mail leaves the list when busy, returns when idle and leaves again when disabled: three
    // changes. The hide choice does not touch this list.
    EXPECT_EQ(emptySpy.count(), 3);
    // Mail appears when busy, goes when idle and reappears when hiding ends; disabling all but
    // Notes is the fourth change.
    EXPECT_EQ(sidebarSpy.count(), 4);
}

TEST_F(AppModelTest, BackAndForwardRestorePagesWithTheirSearches)
{
    const auto model = make({QStringLiteral("--demo")});
    EXPECT_FALSE(model->navigation().canGoBack());
    model->navigation().setSelection(Pane{Pane::Kind::today});
    EXPECT_EQ(model->navigation().backName(), QStringLiteral("Home"));
    model->navigation().setSearch(QStringLiteral("abc"));
    model->navigation().setSelection(Pane{Pane::Kind::stream});
    // A search is a place of its own: starting "abc" on Today records Today without a search, and
    // leaving for Stream records Today with it.
    const QList<AppModel::Place> expected{{Pane{}, QString()}, {Pane{Pane::Kind::today}, QString()}, {Pane{Pane::Kind::today}, QStringLiteral("abc")}};
    EXPECT_EQ(model->navigation().history().back(), expected);
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(model->navigation().backName(), QStringLiteral("Search \u201Cabc\u201D"));

    model->navigation().goBack();
    EXPECT_EQ(model->navigation().selection(), Pane{Pane::Kind::today});
    EXPECT_EQ(model->navigation().search(), QStringLiteral("abc"));
    model->navigation().goBack();
    EXPECT_EQ(model->navigation().search(), QString());
    EXPECT_EQ(model->navigation().forwardName(), QStringLiteral("Search \u201Cabc\u201D"));
    // Going to a new page after stepping back drops the forward entries, here the search for "abc"
    // and Stream.
    model->navigation().setSelection(Pane{Pane::Kind::plans});
    EXPECT_FALSE(model->navigation().canGoForward());

    // Blanks are no search; none and Home are the same page.
    model->navigation().setSearch(QStringLiteral("  \t"));
    const qsizetype before = model->navigation().history().back().size();
    // Leaving Plans adds one entry. Selecting Pane{} next adds none, since no selection already
    // means Home. The entry's search is empty, so the blanks were not kept.
    model->navigation().setSelection(std::nullopt);
    model->navigation().setSelection(Pane{});
    EXPECT_EQ(model->navigation().history().back().size(), before + 1);
    EXPECT_EQ(model->navigation().history().back().last(), (AppModel::Place{Pane{Pane::Kind::plans}, QString()}));
    EXPECT_EQ(model->navigation().search(), QString());

    // Neighbouring selections differ, so each of the 61 adds an entry, and the history must drop
    // its oldest ones to stay at 60.
    for (int i = 0; i < 61; ++i)
        model->navigation().setSelection(i % 2 ? Pane{Pane::Kind::today} : Pane::project(QStringLiteral("gone")));
    EXPECT_EQ(model->navigation().history().back().size(), 60);
    // Neither id can be looked up, so the name falls back to a general word for the kind of page.
    EXPECT_EQ(model->name({Pane::project(QStringLiteral("gone")), QString()}), QStringLiteral("Project"));
    EXPECT_EQ(model->name({Pane::person(QStringLiteral("contacts:nobody")), QString()}), QStringLiteral("People"));
}

// Home is placed in the history by hand while the model is on Home. Such an entry leads nowhere:
// it does not enable going back, and goBack discards it without adding a forward entry.
TEST_F(AppModelTest, BackIsNotPossibleWhenEveryEntryIsTheCurrentPlace)
{
    const auto model = make({QStringLiteral("--demo")});
    Navigation::Places only(60);
    only.visit({Pane{}, QString()});
    model->navigation().setHistory(only);
    EXPECT_FALSE(model->navigation().canGoBack());
    EXPECT_FALSE(model->navigation().backName());
    model->navigation().goBack();
    EXPECT_TRUE(model->navigation().history().back().isEmpty());
    EXPECT_TRUE(model->navigation().history().forward().isEmpty());
}

// The body runs later than the call, so the name is taken by value and lives in the coroutine's
// frame. The log is only pointed to and must outlive the task.
MainTask record(QStringList *log, QString name, AppModel *expected)
{
    log->append(name + (AppModel::current() == expected ? QStringLiteral(" with the model") : QStringLiteral(" without it")));
    co_return;
}

// The sleep yields true when its time has passed and false when the task was cancelled, and the
// log tells the two apart.
MainTask sleeper(QStringList *log, double seconds)
{
    const bool slept = co_await Tasks::sleep(seconds);
    log->append(slept ? QStringLiteral("woke") : QStringLiteral("cancelled"));
}

TEST_F(AppModelTest, StartTasksRunInOrderOnlyAfterConstructionAndEndWithTheModel)
{
    QStringList log;
    AppModel::Environment checks = environment();
    AppModel *made = nullptr;
    CheckLauncher::Entries entries;
    // made is captured by reference and read when the entry is called. That happens only after
    // make() has returned and made is set; an earlier call would log "without it".
    entries.insert(QStringLiteral("keysCheck"), [&](AppModel &) { return record(&log, QStringLiteral("keys"), made); });
    entries.insert(QStringLiteral("intentCheck"), [&](AppModel &) { return record(&log, QStringLiteral("intent"), made); });
    entries.insert(QStringLiteral("askCheck"), [&](AppModel &) { return sleeper(&log, 30); });
    checks.startChecks = [&](AppModel &model) { CheckLauncher::start(model, entries, [] {}); };
    auto model = make({QStringLiteral("--demo"), QStringLiteral("--keys-check"), QStringLiteral("--ask-check"), QStringLiteral("--intent-check")},
                      checks);
    made = model.get();
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    // Intent comes before keys although both the entries and the arguments name keys first, so the
    // launcher sets the order. The ask check is asleep and has logged nothing.
    EXPECT_EQ(log, (QStringList{QStringLiteral("intent with the model"), QStringLiteral("keys with the model")}));

    // The sleeping check never wakes once the model is gone.
    model.reset();
    // Well past the 30 seconds of the sleep. The size stays two, so neither "woke" nor "cancelled"
    // was logged after the model ended.
    clock.advance(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(AppModel::current(), nullptr);
}

TEST_F(AppModelTest, LiveFreeformChecksRunOnlyOutsideDemoRunsOfBuildsThatAreNoRelease)
{
    QStringList log;
    AppModel::Environment checks = environment();
    CheckLauncher::Entries entries;
    // Null is passed as the expected model because only the check's name matters here; the test
    // compares how the line starts.
    entries.insert(QStringLiteral("freeformLive"), [&](AppModel &) { return record(&log, QStringLiteral("live"), nullptr); });
    entries.insert(QStringLiteral("freeformLiveLink"), [&](AppModel &) { return record(&log, QStringLiteral("link"), nullptr); });
    checks.startChecks = [&](AppModel &model) { CheckLauncher::start(model, entries, [] {}); };
    const QStringList live{QStringLiteral("--freeform-live"), QStringLiteral("Board"), QStringLiteral("--freeform-live-link"),
                           QStringLiteral("https://example.com")};

    // The same arguments and entries serve all three runs, so the demo flag and the build's
    // channel are the only differences.
    const auto demoRun = make(QStringList{QStringLiteral("--demo")} + live, checks);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());

    const auto devRun = make(live, checks);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 2);
    EXPECT_TRUE(log.value(0).startsWith(QStringLiteral("live")));

    log.clear();
    const QString bundle = folder + QStringLiteral("/bundle");
    QDir().mkpath(bundle);
    QFile info(bundle + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    // The text begins on this line because an XML declaration must be the very first thing in a
    // file.
    info.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>QuilloryChannel</key><string>release</string></dict></plist>
)");
    // Closing flushes the text to disk before BundleInfo reads the folder.
    info.close();
    // Set only around construction and cleared before events run, so the release channel has to
    // take effect while the model is being made.
    BundleInfo::setFolder(bundle);
    const auto releaseRun = make(live, checks);
    BundleInfo::setFolder(QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
}

// The virtual clock never moves here, so the 30 second sleep can end only through the cancel.
TEST_F(AppModelTest, ACancelledTaskWakesAtOnce)
{
    QStringList log;
    const auto model = make({QStringLiteral("--demo")});
    const TaskHandle handle = model->tasks().start([&] { return sleeper(&log, 30); });
    // Lets the task reach its sleep first, so that the cancel interrupts a waiting task and not
    // one that has yet to begin.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
    handle.cancel();
    // The cancelled task resumes through the event loop, so its log line is expected only after
    // this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("cancelled")});
}

} // namespace
} // namespace QUILLORY_UNITY_ID
