// Launch, connecting and importing, change watching and refresh, and the settings links, on a
// virtual clock with fake sources the test holds or fails, and real readers where a fixture
// store exists.
#include "Model/AppModel.h"
#include "Model/Clocks/ClockStore.h"
#include "Model/DemoData.h"
#include "Model/DisplayTime.h"
#include "Model/MenuSync.h"
#include "Model/SourceStatus.h"

#include "Clock.h"
#include "ContactStore.h"
#include "Connectors/ClockSleep.h"
#include "Connectors/FreeformStore.h"
#include "Connectors/MakeConnector.h"
#include "Connectors/ReadError.h"
#include "Connectors/WhyEmpty.h"
#include "Defaults.h"
#include "EventStore.h"
#include "Fixtures/FreeformHome.h"
#include "Fixtures/HomeTree.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/MessagesStore.h"
#include "Fixtures/QtPrinters.h"
#include "Keychain.h"
#include "Model/PrivacyGate.h"
#include "SystemEvents.h"
#include "SystemSettings.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace QUILLORY_UNITY_ID {

namespace {

using TestLoop::awaitTask;
using TestLoop::pass;
using TestLoop::spin;
using TestLoop::until;

// What a fake source answers and how its read goes.
struct FakeSource {
    // Tests fill this struct with designated initializers, which C++ accepts only in the order of
    // declaration, so a new field's place matters. A default one is granted and hands over no
    // items at once.
    Access access = Access::granted;
    // What access answers once the user was asked.
    Access afterAsking = Access::granted;
    QList<Item> items;
    // Virtual seconds a read takes.
    double seconds = 0;
    // The read waits while this holds.
    bool hold = false;
    std::optional<QString> failure;
    // The read fails once it has handed over this many items.
    std::optional<int> failAfter;
};

// The connector factory of the model under test: fakes for the sources it was given, the real
// readers for the rest, every connector and read counted.
class Sources {
public:
    // A source with an entry here gets a fake connector, even when the entry is the default one.
    // Entries are looked up anew on later calls, so a test can change access, items or hold under
    // a running model.
    QHash<Source, FakeSource> fakes;
    QHash<Source, int> made;
    QHash<Source, int> fetches;
    QHash<Source, int> asked;
    // Sources read by their real connectors whose reads are counted in `fetches` too.
    QSet<Source> counted;
    QList<Source> order;
    // Set when a second read of one source starts before the first has ended, and not reset by the
    // reads themselves, so a test can look at it long after the fact.
    bool overlapped = false;
    // Reads waiting on the clock now.
    int sleeping = 0;

    std::unique_ptr<Connector> make(Source source, EventStore *store);

private:
    friend class FakeConnector;
    QHash<Source, int> active;
};

// Answers from the `FakeSource` of its source and keeps its records in the shared `Sources`, which
// must outlive it. The methods are const, yet they can write there because the member is a
// reference.
class FakeConnector final : public Connector {
public:
    FakeConnector(Source source, Sources &sources) : Connector(source), sources(sources) {}

    Access access() const override { return sources.fakes.value(source()).access; }

    QCoro::Task<bool> requestAccess() const override
    {
        ++sources.asked[source()];
        FakeSource &fake = sources.fakes[source()];
        // Only a source that wasn't asked yet takes on the answer; one that is denied stays denied
        // however often it is asked.
        if (fake.access == Access::notAsked)
            fake.access = fake.afterAsking;
        co_return fake.access == Access::granted;
    }

    // The read counts itself, waits on the virtual clock and then throws or returns the items.
    // After a wait it uses locals only and no member of the connector.
    QCoro::Task<QList<Item>> fetch() const override
    {
        Sources &all = sources;
        const Source source = this->source();
        ++all.fetches[source];
        all.order.append(source);
        if (++all.active[source] > 1)
            all.overlapped = true;
        // A copy, because the hash can change while the read waits. Time and failure are thus
        // fixed at the start, whereas `hold` and the items are looked up when they are needed, so
        // items set during a held read are the ones returned.
        const FakeSource fake = all.fakes.value(source);
        // Tells `settled` that moving the clock will help. It has to go up before the first wait
        // and down before the throw, or the count would stay wrong after a failed read.
        ++all.sleeping;
        if (fake.seconds > 0)
            co_await ClockSleep(fake.seconds);
        // Looks again every 0.125 virtual seconds, so clearing `hold` alone ends nothing: the
        // clock has to move as well.
        while (all.fakes.value(source).hold)
            co_await ClockSleep(0.125);
        --all.sleeping;
        --all.active[source];
        if (fake.failure)
            throw ReadError::failed(*fake.failure);
        co_return all.fakes.value(source).items;
    }

    // A plain fake leaves the chunks to the base class. With `failAfter` the read hands over its
    // first items and then throws, without `seconds`, `hold` or `failure` taking part; it counts
    // the read itself because `fetch` isn't called.
    QCoro::Task<> fetchChunks(Take take) const override
    {
        const std::optional<int> failAfter = sources.fakes.value(source()).failAfter;
        if (!failAfter) {
            co_await Connector::fetchChunks(std::move(take));
            co_return;
        }
        ++sources.fetches[source()];
        take(sources.fakes.value(source()).items.mid(0, *failAfter));
        throw ReadError::failed(QStringLiteral("The store went away."));
    }

private:
    Sources &sources;
};

// A real connector whose reads are counted.
class CountedConnector final : public Connector {
public:
    // The base class is initialized first and takes the source from the parameter before the next
    // initializer moves it away. `reads` refers to an entry of the `fetches` hash, so that hash
    // must not be cleared or gain keys while this connector lives.
    CountedConnector(std::unique_ptr<Connector> real, int &reads) : Connector(real->source()), real(std::move(real)), reads(reads) {}

    Access access() const override { return real->access(); }
    QCoro::Task<bool> requestAccess() const override { return real->requestAccess(); }
    QCoro::Task<QList<Item>> fetch() const override
    {
        ++reads;
        return real->fetch();
    }
    // Both ways of reading count, and they count when called. The real connector works with its
    // own `fetch`, not the one above, so a chunked read counts once.
    QCoro::Task<> fetchChunks(Take take) const override
    {
        ++reads;
        return real->fetchChunks(std::move(take));
    }
    // Handed through, since a launch compares this stamp with the recorded one to decide whether
    // the source is read at all.
    std::optional<QString> stamp() const override { return real->stamp(); }

private:
    std::unique_ptr<Connector> real;
    int &reads;
};

// A fake wins over `counted`, and a source in neither gets the plain real reader. `made` counts
// all three, which lets the demo test prove that no connector was asked for.
std::unique_ptr<Connector> Sources::make(Source source, EventStore *store)
{
    ++made[source];
    if (fakes.contains(source))
        return std::make_unique<FakeConnector>(source, *this);
    if (counted.contains(source))
        return std::make_unique<CountedConnector>(makeConnector(source, store), fetches[source]);
    return makeConnector(source, store);
}

class FakeDemo final : public DemoData {
public:
    QList<Item> items(Source source) const override
    {
        if (source == Source::notes)
            return {ItemFactory::item(Source::notes, QStringLiteral("demo"), QStringLiteral("Demo note"))};
        return {};
    }
    LinkedAccounts accounts() const override
    {
        LinkedAccounts accounts;
        accounts.read = LinkedAccounts::Read::apps;
        accounts.miss = QStringLiteral("demo");
        return accounts;
    }
};

// Keys run from k0 to k(count - 1), so none meets the "kept" item that `make` puts in the index,
// and a replaced index can be told from an old one.
QList<Item> some(Source source, int count)
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append(ItemFactory::item(source, QStringLiteral("k%1").arg(i), QStringLiteral("Item %1").arg(i)));
    return items;
}

// Sets a file's modification time to a point of the virtual clock.
void touch(const QString &path, Date when)
{
    const double since1970 = when.since1970();
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    // Whole seconds by truncation, then the rest in nanoseconds: 1000.25 gives 1000 and 250000000.
    // The time must not lie before 1970, as a negative remainder is no valid nanosecond count.
    times[1].tv_sec = time_t(since1970);
    times[1].tv_nsec = long((since1970 - double(times[1].tv_sec)) * 1e9);
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

const QString unreadable = QStringLiteral(" right now. Their last copy stays; turn access back on in Connections.");

// Builds an `AppModel` on scratch files, a virtual clock and recorded system services. Index,
// defaults and event store are files in the test's folder, so they outlast a model and carry state
// from one launch to the next within a test.
class AppModelRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestMain::scratch() + QStringLiteral("/refresh-") + QString::fromLatin1(info->name());
        // A run that broke off may have left files under the same test name; they would be read as
        // earlier state.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        defaults = std::make_unique<Defaults>(folder + QStringLiteral("/defaults.plist"));
        contacts = std::make_unique<LinuxContactStore>(folder + QStringLiteral("/contacts.sqlite"));
        scopedContacts = std::make_unique<ScopedContactStore>(*contacts);
    }

    QString indexPath() const { return folder + QStringLiteral("/index.db"); }
    // The next model starts from an index of its own.
    void freshIndex() const
    {
        // SQLite keeps recent writes in the -wal file and its index in -shm. Left beside a new
        // database they would belong to the old one, so all three go, and no model may have the
        // index open.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(indexPath() + QLatin1String(suffix));
    }
    QString storePath() const { return folder + QStringLiteral("/events.sqlite"); }

    // A model over an index in which these sources are connected, each holding one item.
    std::unique_ptr<AppModel> make(const QStringList &arguments, const QSet<Source> &connected = {})
    {
        {
            // The inner scope closes this index before the model opens its own on the same file. A
            // source that isn't named keeps what an earlier launch left, so calling with no
            // sources relaunches over the existing index.
            Index index(indexPath(), std::nullopt);
            for (Source source : connected) {
                index.replace(source, {ItemFactory::item(source, QStringLiteral("kept"), QStringLiteral("Kept"))});
                index.setEnabled(source, true);
            }
        }
        AppModel::Environment environment;
        environment.defaults = defaults.get();
        environment.support = folder + QStringLiteral("/support");
        environment.demoData = std::make_shared<FakeDemo>();
        environment.openIndex = [path = indexPath()](const QString &, bool) {
            return IndexOpener::Opened{std::make_unique<Index>(path, std::nullopt), std::nullopt};
        };
        environment.makeStore = [path = storePath()] { return std::make_unique<LinuxEventStore>(path); };
        // Captures the fixture, so the model must go first. Tests hold it in a local variable,
        // which ends before the fixture does.
        environment.makeConnector = [this](Source source, EventStore *store) { return sources.make(source, store); };
        return std::make_unique<AppModel>(LaunchOptions::parse(QStringList{QStringLiteral("quillory")} + arguments), environment);
    }

    // Waits until no source is being read, moving the clock on only while a read waits on it: a
    // read that takes real time must not age the clock, or its import lands later than it would.
    bool settled(const AppModel &model)
    {
        const bool idle = until([&] {
            if (model.sources().busy().isEmpty())
                return true;
            if (sources.sleeping > 0)
                pass(clock, 0.125);
            return false;
        });
        spin();
        return idle;
    }

    // A launched model whose first imports have all landed.
    std::unique_ptr<AppModel> launched(const QStringList &arguments, const QSet<Source> &connected)
    {
        auto model = make(arguments, connected);
        // Gives the launch a chance to start its reads. If none had begun, `busy` would be empty
        // and `settled` would return at once.
        spin();
        EXPECT_TRUE(settled(*model));
        return model;
    }

    // Members are built in this order and destroyed in reverse, so each scoped installer comes
    // after the object it installs and is gone before it.
    VirtualClock clock{Date{800000000}};
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    Fixtures::HomeTree home;
    SystemEvents events;
    ScopedSystemEvents scopedEvents{events};
    RecordingSystemSettings settings;
    ScopedSystemSettings scopedSettings{settings};
    Sources sources;
    QString folder;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<LinuxContactStore> contacts;
    std::unique_ptr<ScopedContactStore> scopedContacts;
};

// ---- Launch ----

TEST_F(AppModelRefreshTest, ADemoLaunchGrantsEverythingAndReadsNothing)
{
    // Denied on purpose: the demo has to report granted without asking a connector.
    sources.fakes[Source::notes].access = Access::denied;
    const auto model = make({QStringLiteral("--demo")});
    spin();
    for (Source source : SourceInfo::allCases())
        EXPECT_EQ(model->sources().access().value(source), Access::granted) << rawValue(source).toStdString();
    EXPECT_EQ(model->sources().accounts(), FakeDemo().accounts());
    EXPECT_FALSE(defaults->contains(QStringLiteral("accounts.scan")));
    EXPECT_EQ(model->problem(), std::nullopt);

    // Nothing is watched either.
    emit model->store().changed();
    emit events.becameActive();
    // Beyond two rounds of the 300 s at which an ordinary model reads Mail again, so a timer left
    // running would show.
    pass(clock, 601);
    EXPECT_TRUE(sources.fetches.isEmpty());
    EXPECT_TRUE(sources.made.isEmpty());
    EXPECT_EQ(model->index().count(Source::notes), 1);
}

TEST_F(AppModelRefreshTest, TheWaitingListIsRestoredWithoutUnknownOrConnectedSources)
{
    const struct {
        QSet<Source> connected;
        QSet<Source> waiting;
        QStringList stored;
    } cases[] = {
        {{}, {Source::messages}, {QStringLiteral("messages")}},
        {{Source::messages}, {}, {}},
    };
    // The unknown name "nosuch" is dropped both times. Messages stays on the list while it is off
    // and denied, and leaves it when the index already has it enabled; the stored list is
    // rewritten to match.
    for (const auto &c : cases) {
        defaults->set(QStringLiteral("connect.waiting"), QStringList{QStringLiteral("messages"), QStringLiteral("nosuch")});
        sources.fakes[Source::messages].access = Access::denied;
        freshIndex();
        const auto model = launched({}, c.connected);
        EXPECT_EQ(model->sources().waitingForDisk(), c.waiting);
        EXPECT_EQ(defaults->textList(QStringLiteral("connect.waiting")), c.stored);
    }

    // A waiting source that became readable is connected and read during launch.
    defaults->set(QStringLiteral("connect.waiting"), QStringList{QStringLiteral("mail"), QStringLiteral("messages")});
    sources.fakes[Source::mail].items = some(Source::mail, 2);
    // The last case left Messages enabled in the index. It is still denied, so over an empty index
    // it goes back to waiting while Mail, granted by default, connects.
    freshIndex();
    const auto model = launched({}, {});
    EXPECT_TRUE(until([&] { return model->sources().enabled().contains(Source::mail) && model->sources().busy().isEmpty(); }));
    EXPECT_EQ(model->sources().waitingForDisk(), QSet<Source>{Source::messages});
    EXPECT_EQ(model->index().count(Source::mail), 2);
    EXPECT_EQ(model->sources().access().value(Source::mail), Access::granted);
}

TEST_F(AppModelRefreshTest, EnabledSourcesThatCannotBeReadAreNamedInTheBanner)
{
    const struct {
        QSet<Source> unreadable;
        std::optional<QString> banner;
    } cases[] = {
        {{Source::messages, Source::mail}, QStringLiteral("Quillory can't read Mail and Messages") + unreadable},
        {{Source::messages, Source::mail, Source::icloud}, QStringLiteral("Quillory can't read Mail, Messages, and iCloud Drive") + unreadable},
        // Notes's consent cannot be known without asking: it is neither read nor named.
        {{Source::notes}, std::nullopt},
    };
    for (const auto &c : cases) {
        // Assigned in place, so references to `sources` stay good while the fakes and counts of
        // the round before are gone. That round's model has already ended with the loop body.
        sources = Sources();
        for (Source source : c.unreadable)
            sources.fakes[source].access = source == Source::notes ? Access::notAsked : Access::denied;
        freshIndex();
        const auto model = launched({}, c.unreadable);
        // The set is unordered, but the banner names the sources in one order, with a comma before
        // "and" when there are three.
        EXPECT_EQ(model->problem(), c.banner);
        EXPECT_EQ(model->sources().needsAccess(), c.banner ? c.unreadable : QSet<Source>());
        EXPECT_TRUE(sources.fetches.isEmpty());
        for (Source source : c.unreadable) {
            EXPECT_TRUE(model->sources().enabled().contains(source));
            EXPECT_EQ(model->index().count(source), 1) << "the last copy stays";
        }
        EXPECT_TRUE(defaults->contains(QStringLiteral("accounts.scan")));
    }
}

TEST_F(AppModelRefreshTest, TheClockTicksEveryFifteenSecondsAndRelocksAnExpiredUnlock)
{
    const Date start = clock.now();
    const auto model = launched({}, {});
    // The unlock ends at 20 s, between two ticks: the one at 15 s has to leave it alone and the
    // one at 30 s has to clear it along with the private problem.
    model->privacy().setUnlockedUntil(start.adding(20));
    model->privacy().setPrivateProblem(QStringLiteral("Earlier trouble."));
    // 14.875 and 0.125 are exact in binary and add up to 15, so the moment before the tick and the
    // tick itself can be told apart.
    pass(clock, 14.875);
    EXPECT_EQ(model->time().now(), start);
    pass(clock, 0.125);
    EXPECT_EQ(model->time().now(), start.adding(15));
    EXPECT_TRUE(model->privacy().unlockedUntil()) << "not due yet at the first tick";
    pass(clock, 15);
    EXPECT_EQ(model->time().now(), start.adding(30));
    EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);
    EXPECT_EQ(model->privacy().privateProblem(), std::nullopt);

    // Sleep and a locked screen relock at once.
    for (auto signal : {&SystemEvents::willSleep, &SystemEvents::screenLocked}) {
        // 100 s ahead, and no virtual time passes before the check, so only the signal can have
        // relocked it.
        model->privacy().setUnlockedUntil(clock.now().adding(100));
        emit(events.*signal)();
        spin();
        EXPECT_EQ(model->privacy().unlockedUntil(), std::nullopt);
    }
}

// ---- Imports ----

TEST_F(AppModelRefreshTest, ScheduledImportsHalfASecondApartReadTwiceAndNeverOverlap)
{
    // The requests fall due at 2 s and 2.5 s. A read of 0.1 s ends at 2.1 s, so the second starts
    // by itself; one of 3 s runs until 5 s, so the second request comes during it and is read
    // afterwards. Two reads result either way.
    for (double seconds : {0.1, 3.0}) {
        sources = Sources();
        sources.fakes[Source::reminders] = FakeSource{.items = some(Source::reminders, 3), .seconds = seconds};
        freshIndex();
        const auto model = launched({}, {Source::reminders});
        sources.fetches.clear();
        model->scheduleImport(Source::reminders);
        pass(clock, 0.5);
        model->scheduleImport(Source::reminders);
        // 0.5 + 1.375 = 1.875 s after the first request, just short of its 2 s wait.
        pass(clock, 1.375);
        EXPECT_EQ(sources.fetches.value(Source::reminders), 0) << "the wait is 2 s";
        pass(clock, 10);
        EXPECT_TRUE(settled(*model));
        pass(clock, 5);
        EXPECT_EQ(sources.fetches.value(Source::reminders), 2) << seconds;
        EXPECT_FALSE(sources.overlapped) << seconds;
        EXPECT_EQ(model->index().count(Source::reminders), 3);
    }

    // Nothing is scheduled for a source that is off.
    freshIndex();
    const auto model = launched({}, {});
    sources.fetches.clear();
    model->scheduleImport(Source::reminders);
    pass(clock, 5);
    EXPECT_TRUE(sources.fetches.isEmpty());
}

TEST_F(AppModelRefreshTest, RequestsDuringAnImportFoldIntoExactlyOneMore)
{
    sources.fakes[Source::mail] = FakeSource{.items = some(Source::mail, 1)};
    const auto model = launched({}, {Source::mail});
    sources.fetches.clear();
    sources.fakes[Source::mail].hold = true;
    QCoro::Task<> first = model->readAgain(Source::mail);
    // Ten requests of two kinds. The scheduled ones come due after 2 s, inside the 3 s that pass
    // below, while the first read is still held.
    for (int i = 0; i < 5; ++i) {
        QCoro::Task<> again = model->readAgain(Source::mail);
        model->scheduleImport(Source::mail);
    }
    pass(clock, 3);
    EXPECT_EQ(sources.fetches.value(Source::mail), 1);
    EXPECT_TRUE(model->sources().readAgainAfter().contains(Source::mail));
    sources.fakes[Source::mail].hold = false;
    pass(clock, 1);
    EXPECT_TRUE(settled(*model));
    pass(clock, 5);
    EXPECT_EQ(sources.fetches.value(Source::mail), 2);
    EXPECT_FALSE(sources.overlapped);
    EXPECT_TRUE(model->sources().readAgainAfter().isEmpty());
}

TEST_F(AppModelRefreshTest, ADisconnectDuringAnImportLeavesNothingBehind)
{
    enum class When { duringTheRead, beforeTheWriteRuns, afterTheWriteRanBeforeItLands };
    for (When when : {When::duringTheRead, When::beforeTheWriteRuns, When::afterTheWriteRanBeforeItLands}) {
        sources = Sources();
        sources.fakes[Source::mail] = FakeSource{.access = Access::denied};
        freshIndex();
        // The defaults outlast each round's model, so an explanation stored by an earlier round
        // would be carried into this one.
        defaults->remove(QStringLiteral("why.mail"));
        const auto model = launched({}, {});
        sources.fakes[Source::mail] = FakeSource{.items = some(Source::mail, 4), .seconds = 1};
        QCoro::Task<> connecting = model->setConnected(Source::mail, true);
        spin();
        ASSERT_EQ(sources.fetches.value(Source::mail), 1);
        if (when == When::duringTheRead) {
            clock.advance(0.5);
        } else {
            // The read ends inside this call and the write is handed to its thread at once.
            clock.advance(1);
            // Sleeping keeps this thread from handling events, so the write can finish on its own
            // thread while word of it still waits here.
            if (when == When::afterTheWriteRanBeforeItLands)
                QThread::msleep(200);
        }
        // Taken after the read has begun, so the disconnect is the one change left to count; the
        // late result of the read must add nothing to it.
        const int revision = model->revision();
        awaitTask(model->setConnected(Source::mail, false));
        EXPECT_EQ(model->revision(), revision + 1);
        // The read takes 1 s, so 2 s are enough to bring even the one cut off at 0.5 s to its end.
        pass(clock, 2);
        EXPECT_TRUE(settled(*model));
        spin();
        EXPECT_EQ(model->index().count(Source::mail), 0) << int(when);
        EXPECT_FALSE(model->index().enabledSources().contains(Source::mail));
        EXPECT_FALSE(model->sources().readInFull().contains(Source::mail));
        EXPECT_FALSE(model->sources().lastImport().contains(Source::mail));
        EXPECT_EQ(model->sources().counts().value(Source::mail), 0);
        EXPECT_EQ(model->revision(), revision + 1) << "the dropped import changes nothing";
    }
}

TEST_F(AppModelRefreshTest, AContactsImportRenamesMessagesThenCalls)
{
    for (Source source : {Source::contacts, Source::messages, Source::calls})
        sources.fakes[source].items = some(source, 1);
    const auto model = launched({}, {Source::contacts, Source::messages, Source::calls});
    sources.order.clear();
    // Messages and calls take names from Contacts, so they are read again after it. Those reads
    // are part of the awaited task, or the order would be incomplete here.
    awaitTask(model->readAgain(Source::contacts));
    EXPECT_EQ(sources.order, (QList<Source>{Source::contacts, Source::messages, Source::calls}));
}

TEST_F(AppModelRefreshTest, MessageAndCallNamesAreCountedInTheDiagnostic)
{
    Item card = ItemFactory::item(Source::contacts, QStringLiteral("pat"), QStringLiteral("Pat Lee"));
    card.handles = {QStringLiteral("+15551234567")};
    QList<Item> calls{ItemFactory::item(Source::calls, QStringLiteral("1"), QStringLiteral("Sam")),
                      ItemFactory::item(Source::calls, QStringLiteral("2")), ItemFactory::item(Source::calls, QStringLiteral("3")),
                      ItemFactory::item(Source::calls, QStringLiteral("4"))};
    // The card has the country code and the call has not, yet the two must match. Without Contacts
    // the same ten digits are shown as (555) 123-4567.
    calls[1].handles = {QStringLiteral("5551234567")};
    calls[2].handles = {QStringLiteral("someone@example.com")};
    const struct {
        QSet<Source> connected;
        const char *expected;
    } cases[] = {
        {{Source::calls}, "4 read, 3 without a name of their own: 0 named from Contacts, 3 by number or address, 1 still empty; 0 contact handles"},
        {{Source::calls, Source::contacts},
         "4 read, 3 without a name of their own: 1 named from Contacts, 2 by number or address, 1 still empty; 1 contact handles"},
    };
    for (const auto &c : cases) {
        sources = Sources();
        sources.fakes[Source::calls].items = calls;
        sources.fakes[Source::contacts].items = {card};
        freshIndex();
        const auto model = launched({}, c.connected);
        // The calls may have been read at launch before the card was in the index. This read comes
        // after all first imports and makes the figures definite.
        awaitTask(model->readAgain(Source::calls));
        EXPECT_EQ(defaults->text(QStringLiteral("naming.calls")), QString::fromUtf8(c.expected));
        const std::optional<Item> named = model->index().item(QStringLiteral("calls:2"));
        ASSERT_TRUE(named);
        EXPECT_EQ(named->title, c.connected.contains(Source::contacts) ? QStringLiteral("Pat Lee") : QStringLiteral("(555) 123-4567"));
    }
}

TEST_F(AppModelRefreshTest, AnEmptyReadSaysWhyUntilALaterReadFindsItems)
{
    // A granted source that reads without error and finds nothing. That replaces the kept item, so
    // the count is 0, but it isn't counted as read in full.
    sources.fakes[Source::books] = FakeSource{};
    const auto model = launched({}, {Source::books});
    EXPECT_EQ(model->sources().whyNone().value(Source::books), whyEmpty(Source::books));
    EXPECT_EQ(defaults->text(QStringLiteral("why.books")), whyEmpty(Source::books));
    EXPECT_FALSE(model->sources().readInFull().contains(Source::books));
    EXPECT_EQ(model->index().count(Source::books), 0);

    sources.fakes[Source::books].items = some(Source::books, 2);
    awaitTask(model->readAgain(Source::books));
    // The explanation has two homes, the model's `whyNone` and the defaults, and a read that finds
    // items must clear both.
    EXPECT_FALSE(model->sources().whyNone().contains(Source::books));
    EXPECT_FALSE(defaults->contains(QStringLiteral("why.books")));
    EXPECT_TRUE(model->sources().readInFull().contains(Source::books));
    EXPECT_EQ(model->sources().counts().value(Source::books), 2);
}

TEST_F(AppModelRefreshTest, AFailedReadShowsItsOwnMessageAndKeepsTheLastCopy)
{
    // A read that throws leaves the index as it was and records neither an import nor an
    // explanation of emptiness, which belongs to reads that ended well.
    sources.fakes[Source::notes] = FakeSource{.failure = QStringLiteral("Quillory is not allowed to control Notes.")};
    const auto model = launched({}, {Source::notes});
    EXPECT_EQ(model->problem(), QStringLiteral("Notes could not be read: Quillory is not allowed to control Notes."));
    EXPECT_EQ(model->index().count(Source::notes), 1);
    EXPECT_FALSE(model->sources().lastImport().contains(Source::notes));
    EXPECT_FALSE(model->sources().whyNone().contains(Source::notes));
}

TEST_F(AppModelRefreshTest, AReadThatFailsHalfwayKeepsEveryOldItem)
{
    // Two of three items arrive before the error, so writing each chunk into the index as it comes
    // would show k0 and k1 beside the kept item or instead of it.
    sources.fakes[Source::mail] = FakeSource{.items = some(Source::mail, 3), .failAfter = 2};
    const auto model = launched({}, {Source::mail});
    EXPECT_EQ(model->problem(), QStringLiteral("Mail could not be read: The store went away."));
    EXPECT_EQ(model->index().all(Source::mail), (QList<Item>{ItemFactory::item(Source::mail, QStringLiteral("kept"), QStringLiteral("Kept"))}));
    EXPECT_FALSE(model->sources().lastImport().contains(Source::mail));

    // The half read is not part of the next one.
    sources.fakes[Source::mail] = FakeSource{.items = some(Source::mail, 1)};
    awaitTask(model->readAgain(Source::mail));
    EXPECT_EQ(model->index().all(Source::mail), some(Source::mail, 1));
}

TEST_F(AppModelRefreshTest, AnImportOfMoreThanOneChunkLandsEveryItem)
{
    // Two full chunks and five items more, so both a boundary between chunks and a last partial
    // one are covered.
    const int many = int(Connector::chunkSize) * 2 + 5;
    sources.fakes[Source::notes].items = some(Source::notes, many);
    const auto model = launched({}, {Source::notes});
    EXPECT_EQ(model->index().count(Source::notes), many);
    EXPECT_EQ(model->sources().counts().value(Source::notes), many);
    EXPECT_FALSE(model->index().item(QStringLiteral("notes:kept")));
    EXPECT_TRUE(model->index().item(QStringLiteral("notes:k%1").arg(many - 1)));
}

TEST_F(AppModelRefreshTest, AStartReadsOnlyTheStoresThatChangedSinceTheLastImport)
{
    // An event store with one event, settled well before now (file times are the wall clock's).
    const Date wallNow = Date::fromSince1970(double(QDateTime::currentMSecsSinceEpoch()) / 1000);
    const Date settledAt = wallNow.adding(-7200);
    {
        // The inner scope closes the store. SQLite folds its write-ahead log into the database and
        // removes it when the last connection closes, so the one file touched below holds
        // everything.
        LinuxEventStore store(storePath());
        store.setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::fullAccess);
        EventStore::Event event{.title = QStringLiteral("Choir"), .start = clock.now().adding(3600), .end = clock.now().adding(7200)};
        store.saveEvent(event);
    }
    ASSERT_FALSE(QFile::exists(storePath() + QStringLiteral("-wal")));
    touch(storePath(), settledAt);
    sources.counted = {Source::calendar};
    // Relaunches over the same index and store and returns the reads it took. The counts are
    // cleared before the model exists, as its connector refers into that hash, and the model is
    // closed before the next step changes the files.
    const auto reads = [&](const QSet<Source> &connected = {}) {
        sources.fetches.clear();
        {
            const auto model = launched({}, connected);
            EXPECT_EQ(model->index().count(Source::calendar), 1);
            EXPECT_TRUE(model->sources().lastImport().contains(Source::calendar));
            EXPECT_TRUE(model->sources().readInFull().contains(Source::calendar));
        }
        return sources.fetches.value(Source::calendar);
    };

    // Seeding through `make` replaces the calendar's items without a stamp, so there is nothing to
    // compare and the source is read. That read records the stamp which the next launch finds
    // equal.
    EXPECT_EQ(reads({Source::calendar}), 1) << "the index held no stamp";
    EXPECT_EQ(reads(), 0) << "unchanged";

    touch(storePath(), settledAt.adding(60));
    EXPECT_EQ(reads(), 1) << "touched";
    EXPECT_EQ(reads(), 0);

    // Another file in its place with the same time: a copy has its own inode.
    const QString copy = storePath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(storePath(), copy));
    ASSERT_TRUE(QFile::remove(storePath()));
    ASSERT_TRUE(QFile::rename(copy, storePath()));
    touch(storePath(), settledAt.adding(60));
    EXPECT_EQ(reads(), 1) << "replaced";
    EXPECT_EQ(reads(), 0);

    // A write of the source's items by anything else leaves no stamp to compare.
    {
        Index index(indexPath(), std::nullopt);
        // No item has this id, yet the write is enough to void the stamp.
        index.remove(QStringLiteral("calendar:none"));
    }
    EXPECT_EQ(reads(), 1) << "no record";
    EXPECT_EQ(reads(), 0);

    // Changed a moment ago: a later write in the same tick of the file's clock could hide.
    touch(storePath(), wallNow);
    EXPECT_EQ(reads(), 1) << "too fresh to tell";
}

TEST_F(AppModelRefreshTest, ANotesReadThatNeverEndsHoldsBackNothingElse)
{
    // Every thread of the shared pool is taken, as slow reads would take them.
    QSemaphore blocked;
    QThreadPool &shared = *QThreadPool::globalInstance();
    const int threads = shared.maxThreadCount();
    for (int i = 0; i < threads; ++i)
        shared.start([&blocked] { blocked.tryAcquire(1, 20000); });

    sources.fakes[Source::notes] = FakeSource{.hold = true};
    sources.fakes[Source::messages].items = some(Source::messages, 3);
    sources.fakes[Source::calendar].items = some(Source::calendar, 2);
    sources.fakes[Source::mail].items = some(Source::mail, 1);
    // Not `launched`, which waits until nothing is being read and wouldn't see that happen while
    // Notes is held.
    const auto model = make({}, {Source::notes, Source::messages, Source::calendar, Source::mail});
    // Every other first read ends while the clock stands at the start, so the 300 s below
    // finds each of them stale.
    EXPECT_TRUE(until([&] { return model->sources().busy() == AppModel::SourceSet{Source::notes}; }));
    for (Source source : {Source::messages, Source::calendar, Source::mail})
        EXPECT_TRUE(model->sources().lastImport().contains(source)) << rawValue(source).toStdString();
    EXPECT_EQ(model->index().count(Source::messages), 3);

    // The watchers and the timer work meanwhile.
    sources.fetches.clear();
    emit model->store().changed();
    // The change is followed by a wait of 1 s, so 1.25 s is enough for the calendar and too short
    // for the timer.
    pass(clock, 1.25);
    EXPECT_TRUE(until([&] { return sources.fetches.value(Source::calendar) == 1; }));
    pass(clock, 300);
    EXPECT_TRUE(until([&] { return sources.fetches.value(Source::mail) == 1; }));
    EXPECT_EQ(sources.fetches.value(Source::notes), 0);

    blocked.release(threads);
    // The tasks hold a reference to the local `blocked`, so they must be done before it goes out
    // of scope.
    shared.waitForDone(20000);
    sources.fakes[Source::notes].hold = false;
    // The held read looks every 0.125 s, so this lets it end while the model and the fakes still
    // exist.
    pass(clock, 0.25);
}

// ---- Connecting and the settings links ----

TEST_F(AppModelRefreshTest, MessagesWithoutItsStoreWaitsAndRevealsWhereItWouldBe)
{
    // No fake is set, so the real connector looks into the scratch home, where there is no chat
    // store.
    const auto model = launched({}, {});
    const SourceStatus::AccessMap access = model->sources().access();
    awaitTask(model->setConnected(Source::messages, true));
    EXPECT_EQ(model->sources().waitingForDisk(), QSet<Source>{Source::messages});
    EXPECT_EQ(defaults->textList(QStringLiteral("connect.waiting")), QStringList{QStringLiteral("messages")});
    EXPECT_EQ(settings.opened, (QList<RecordingSystemSettings::Opened>{{PrivacyPane::allFiles, home.path(QStringLiteral("Library/Messages/chat.db"))}}));
    EXPECT_FALSE(model->sources().enabled().contains(Source::messages));
    EXPECT_EQ(model->sources().access(), access);
}

TEST_F(AppModelRefreshTest, ACalendarNeverAskedIsGrantedAndReadButARefusalStands)
{
    const auto model = launched({}, {});
    EXPECT_EQ(model->sources().access().value(Source::calendar), Access::notAsked);
    awaitTask(model->setConnected(Source::calendar, true));
    EXPECT_EQ(model->sources().access().value(Source::calendar), Access::granted);
    EXPECT_TRUE(model->sources().enabled().contains(Source::calendar));
    EXPECT_TRUE(model->index().enabledSources().contains(Source::calendar));
    EXPECT_TRUE(model->sources().lastImport().contains(Source::calendar));

    // Refused in the system's settings: no asking, no connecting.
    awaitTask(model->setConnected(Source::calendar, false));
    // The cast holds because `makeStore` in this fixture builds a `LinuxEventStore`.
    static_cast<LinuxEventStore &>(model->store()).setAuthorizationStatus(EventStore::EntityType::event, EventStore::AuthorizationStatus::denied);
    awaitTask(model->setConnected(Source::calendar, true));
    EXPECT_EQ(model->sources().access().value(Source::calendar), Access::denied);
    EXPECT_FALSE(model->sources().enabled().contains(Source::calendar));
    EXPECT_TRUE(settings.opened.isEmpty());
}

TEST_F(AppModelRefreshTest, EachSourceSendsTheUserToItsOwnPane)
{
    const struct {
        Source source;
        std::optional<PrivacyPane> pane;
    } cases[] = {
        {Source::calendar, PrivacyPane::calendars}, {Source::reminders, PrivacyPane::reminders},
        {Source::contacts, PrivacyPane::contacts},  {Source::notes, PrivacyPane::automation},
        {Source::photos, PrivacyPane::photos},      {Source::mail, PrivacyPane::allFiles},
        {Source::safari, PrivacyPane::allFiles},    {Source::pages, PrivacyPane::allFiles},
        {Source::freeform, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppModel::privacyPane(c.source), c.pane) << rawValue(c.source).toStdString();

    const auto model = launched({}, {});
    model->openSettings(Source::notes);
    model->openSettings(Source::stickies);
    // Three calls but two expected entries: the offer for Notes opens nothing.
    model->offerShortcut(Source::notes);
    spin();
    EXPECT_EQ(settings.opened, (QList<RecordingSystemSettings::Opened>{{PrivacyPane::automation, QString()},
                                                                       {PrivacyPane::allFiles, home.path(QStringLiteral("Library/Containers/com.apple.Stickies/Data/Library/Stickies"))}}));
}

TEST_F(AppModelRefreshTest, AFailedFreeformOfferIsShownAndFreeformKeepsWaiting)
{
    Fixtures::FreeformHome freeform;
    // A tool that doesn't exist makes the signing fail. The failure may arrive after
    // `setConnected` has ended, hence the wait for a banner.
    freeform.useTool(QStringLiteral("/no/such/tool"));
    const auto model = launched({}, {});
    awaitTask(model->setConnected(Source::freeform, true));
    EXPECT_TRUE(until([&] { return model->problem().has_value(); }));
    EXPECT_EQ(model->problem(), QStringLiteral("Shortcuts couldn't open the Freeform helper: Shortcuts could not sign the Freeform helper."));
    EXPECT_EQ(model->sources().waitingForDisk(), QSet<Source>{Source::freeform});
    EXPECT_FALSE(model->sources().enabled().contains(Source::freeform));
    EXPECT_TRUE(settings.opened.isEmpty());
}

// ---- Watching ----

TEST_F(AppModelRefreshTest, AStoreChangeBurstImportsCalendarAndRemindersOnceASecondAfterTheLast)
{
    sources.fakes[Source::calendar].items = some(Source::calendar, 1);
    sources.fakes[Source::reminders].items = some(Source::reminders, 1);
    const auto model = launched({}, {Source::calendar, Source::reminders});
    sources.fetches.clear();
    // Each notice rescans the accounts at once.
    int scans = 0;
    for (int i = 0; i < 3; ++i) {
        // Removed before each notice, so its presence afterwards proves a new scan; the bool adds
        // 0 or 1 to the count.
        defaults->remove(QStringLiteral("accounts.scan"));
        emit model->store().changed();
        pass(clock, 0.25);
        scans += defaults->contains(QStringLiteral("accounts.scan"));
    }
    EXPECT_EQ(scans, 3);
    // The notices come at 0, 0.25 and 0.5 s, and each starts the wait afresh, so the reads are due
    // at 1.5 s. This step ends at 1.375 s and the next at 1.625 s.
    pass(clock, 0.625);
    EXPECT_TRUE(sources.fetches.isEmpty()) << "1 s after the last notice, not before";
    pass(clock, 0.25);
    EXPECT_TRUE(until([&] { return model->sources().busy().isEmpty() && sources.fetches.size() == 2; }));
    pass(clock, 5);
    EXPECT_EQ(sources.fetches, (QHash<Source, int>{{Source::calendar, 1}, {Source::reminders, 1}}));

    // Contacts has its own notice; a source that is off is left alone.
    emit contacts->changed();
    pass(clock, 2);
    EXPECT_EQ(sources.fetches.value(Source::contacts), 0);
}

TEST_F(AppModelRefreshTest, ConnectingAgainLeavesOneSetOfWatchersAndOneTimer)
{
    sources.fakes[Source::calendar].items = some(Source::calendar, 1);
    sources.fakes[Source::mail].items = some(Source::mail, 1);
    sources.fakes[Source::books].items = some(Source::books, 1);
    const auto model = launched({}, {Source::calendar});
    // The menus' refill after a change is no watcher: let it pass before counting.
    pass(clock, MenuSync::delay);
    // The baseline for the comparison below: two more connected sources must not leave a timer
    // behind, and the same wait for the menus precedes both counts.
    const int timers = clock.pendingTimers();
    awaitTask(model->setConnected(Source::mail, true));
    awaitTask(model->setConnected(Source::books, true));
    pass(clock, MenuSync::delay);
    EXPECT_EQ(clock.pendingTimers(), timers);
    sources.fetches.clear();
    emit model->store().changed();
    pass(clock, 2);
    EXPECT_TRUE(settled(*model));
    EXPECT_EQ(sources.fetches.value(Source::calendar), 1);
}

TEST_F(AppModelRefreshTest, TheTimerReadsEachSourceByItsAge)
{
    const QSet<Source> connected{Source::calendar, Source::reminders, Source::contacts, Source::notes, Source::mail, Source::freeform};
    for (Source source : connected)
        sources.fakes[source].items = some(source, 1);
    // Without a board store, Freeform goes by the slow age like Notes.
    const auto model = launched({}, connected);
    sources.fetches.clear();
    const auto readsAfter = [&](double seconds) {
        sources.fetches.clear();
        pass(clock, seconds);
        settled(*model);
        return sources.fetches;
    };
    // Mail is read in each step of 300 s. Notes and Freeform need more than 900 s: at the third
    // step they are exactly 900 s old, so their turn comes at 1200 s. The calendar, reminders and
    // contacts don't appear at all, as their stores send notices of change.
    EXPECT_EQ(readsAfter(300), (QHash<Source, int>{{Source::mail, 1}}));
    EXPECT_EQ(readsAfter(300), (QHash<Source, int>{{Source::mail, 1}}));
    EXPECT_EQ(readsAfter(300), (QHash<Source, int>{{Source::mail, 1}})) << "900 s is not more than 900 s";
    EXPECT_EQ(readsAfter(300), (QHash<Source, int>{{Source::mail, 1}, {Source::notes, 1}, {Source::freeform, 1}}));
}

TEST_F(AppModelRefreshTest, ABoardStoreChangedDuringAReadIsReadAgainAndAnUntouchedOneNeverIs)
{
    for (bool touchedDuringRead : {true, false}) {
        sources = Sources();
        Fixtures::FreeformHome freeform;
        freeform.store();
        const QString store = FreeformPack::storePath();
        QFile::remove(store + QStringLiteral("-wal"));
        touch(store, clock.now().adding(-10));
        sources.fakes[Source::freeform] = FakeSource{.items = some(Source::freeform, 1), .seconds = 1};
        freshIndex();
        // Not `launched`, as that would run the read to its end and leave no moment to touch the
        // store in the middle.
        const auto model = make({}, {Source::freeform});
        spin();
        pass(clock, 0.5);
        // Half a second into a read of one second, so the change is later than the start of the
        // read but earlier than its end. A comparison with the end time alone would miss it.
        if (touchedDuringRead)
            touch(store, clock.now());
        pass(clock, 0.5);
        ASSERT_TRUE(until([&] { return model->sources().busy().isEmpty() && model->sources().lastImport().contains(Source::freeform); }));

        sources.fetches.clear();
        emit events.becameActive();
        spin();
        pass(clock, 1);
        settled(*model);
        EXPECT_EQ(sources.fetches.value(Source::freeform), touchedDuringRead ? 1 : 0);

        // Once read after the change, the store is old news however long it stays unchanged.
        sources.fetches.clear();
        // Far more than the 900 s after which Freeform without a store is read again; with a store
        // its file time decides, and that hasn't changed.
        pass(clock, 2000);
        emit events.becameActive();
        spin();
        pass(clock, 1);
        settled(*model);
        EXPECT_EQ(sources.fetches.value(Source::freeform), 0);
    }
}

TEST_F(AppModelRefreshTest, ComingForwardConnectsWhatBecameReadableAndClearsTheBannerOnceAllAre)
{
    defaults->set(QStringLiteral("connect.waiting"), QStringList{QStringLiteral("messages")});
    sources.fakes[Source::mail] = FakeSource{.access = Access::denied, .items = some(Source::mail, 2)};
    const auto model = launched({}, {Source::mail});
    EXPECT_EQ(model->problem(), QStringLiteral("Quillory can't read Mail") + unreadable);
    EXPECT_EQ(model->sources().waitingForDisk(), QSet<Source>{Source::messages});

    // The chat store appears: Messages connects and is read; Mail still cannot be read.
    Fixtures::MessagesStore chats;
    const qint64 chat = chats.chat(QStringLiteral("+15551234567"));
    chats.message(chat, {.text = QStringLiteral("Hello"), .date = clock.now().adding(-60)});
    emit events.becameActive();
    EXPECT_TRUE(until([&] { return model->sources().enabled().contains(Source::messages) && model->sources().busy().isEmpty(); }));
    spin();
    EXPECT_TRUE(model->sources().waitingForDisk().isEmpty());
    EXPECT_EQ(model->index().count(Source::messages), 1);
    EXPECT_EQ(model->problem(), QStringLiteral("Quillory can't read Mail") + unreadable);

    sources.fakes[Source::mail].access = Access::granted;
    emit events.becameActive();
    // Two items mean that Mail's own read has landed, since the seeded copy held one.
    EXPECT_TRUE(until([&] { return model->index().count(Source::mail) == 2 && model->sources().busy().isEmpty(); }));
    EXPECT_TRUE(model->sources().needsAccess().isEmpty());
    EXPECT_EQ(model->sources().access().value(Source::mail), Access::granted);
    EXPECT_EQ(model->problem(), std::nullopt);

    // Any other banner is not this one's to clear.
    model->setProblem(QStringLiteral("Something else."));
    emit events.becameActive();
    spin();
    EXPECT_EQ(model->problem(), QStringLiteral("Something else."));
}

TEST_F(AppModelRefreshTest, RefreshNotesShowProgressAndANewerRefreshKeepsItsOwnNote)
{
    const auto model = make({QStringLiteral("--demo")});
    spin();
    const int all = int(model->sources().enabled().size());
    ASSERT_GT(all, 0);
    const int revision = model->revision();
    model->refreshAll();
    spin();
    // The id tells the refreshes apart: a later one puts its own note in place, and the earlier
    // one must then leave it alone.
    const QUuid first = model->sources().refreshNote()->id;
    EXPECT_EQ(model->sources().refreshNote(), (RefreshNote{first, all, 0}));
    // 0.75 s is short of the 0.8 s the demo takes and 0.875 s is past it, when the whole number
    // moves from reading to read. The note still stands at 2.375 s and is gone at 2.5 s.
    pass(clock, 0.75);
    EXPECT_EQ(model->revision(), revision) << "the demo refresh takes 0.8 s";
    pass(clock, 0.125);
    EXPECT_EQ(model->revision(), revision + 1);
    EXPECT_EQ(model->sources().refreshNote(), (RefreshNote{first, 0, all}));
    pass(clock, 1.5);
    EXPECT_TRUE(model->sources().refreshNote());
    pass(clock, 0.125);
    EXPECT_EQ(model->sources().refreshNote(), std::nullopt);
    EXPECT_TRUE(sources.fetches.isEmpty());

    // A second refresh 0.25 s after the first: the first neither finishes nor clears its note.
    model->refreshAll();
    spin();
    pass(clock, 0.25);
    model->refreshAll();
    spin();
    const QUuid second = model->sources().refreshNote()->id;
    EXPECT_NE(second, first);
    // 0.25 + 0.625 = 0.875 s after the first refresh, when it would have finished, but only 0.625
    // s into the second, so everything still counts as being read.
    pass(clock, 0.625);
    EXPECT_EQ(model->sources().refreshNote(), (RefreshNote{second, all, 0}));
    pass(clock, 0.25);
    EXPECT_EQ(model->sources().refreshNote(), (RefreshNote{second, 0, all}));
    // 2.5 s after the first refresh, by which time its note would have been cleared. The second
    // began 0.25 s later, and its note goes within the next 0.25 s.
    pass(clock, 1.375);
    EXPECT_EQ(model->sources().refreshNote(), (RefreshNote{second, 0, all}));
    pass(clock, 0.25);
    EXPECT_EQ(model->sources().refreshNote(), std::nullopt);
    EXPECT_EQ(model->refreshes(), 3);
}

TEST_F(AppModelRefreshTest, ARefreshReadsEveryReadableSourceSideBySide)
{
    sources.fakes[Source::mail] = FakeSource{.items = some(Source::mail, 1), .seconds = 2};
    sources.fakes[Source::books] = FakeSource{.items = some(Source::books, 1), .seconds = 2};
    sources.fakes[Source::podcasts] = FakeSource{.access = Access::denied};
    const auto model = make({}, {Source::mail, Source::books, Source::podcasts});
    spin();
    pass(clock, 2.5);
    ASSERT_TRUE(settled(*model));

    sources.fetches.clear();
    model->refreshAll();
    // Looked at without turning the event loop, so the note has to be in place when `refreshAll`
    // returns. Podcasts is denied and isn't counted.
    EXPECT_EQ(model->sources().refreshNote()->reading, 2);
    EXPECT_EQ(model->sources().refreshNote()->read, 0);
    pass(clock, 1);
    EXPECT_EQ(sources.fetches, (QHash<Source, int>{{Source::mail, 1}, {Source::books, 1}}));
    // 2.125 s in all. Two reads of 2 s each fit into that only when they run at the same time; one
    // after the other they would take 4 s.
    pass(clock, 1.125);
    EXPECT_TRUE(until([&] { return model->sources().refreshNote() && model->sources().refreshNote()->read == 2; }));
    EXPECT_EQ(model->sources().refreshNote()->reading, 0);
}

} // namespace

TEST_F(AppModelRefreshTest, EachTickTidiesTheClocks)
{
    const Date start = clock.now();
    // Stored before the launch, which loads them. The old timer's date is 590 s past then and
    // still listed; at the tick it is 605 s past and is dropped. The other one, 60 s ahead, stays.
    ASSERT_TRUE(defaults->set(QStringLiteral("clock.timers"),
                              ClockStore::encode(QList<KTimer>{{QStringLiteral("old"), QString(), start.adding(-590), 60},
                                                               {QStringLiteral("new"), QString(), start.adding(60), 60}})));
    const auto model = launched({}, {});
    ASSERT_EQ(model->clocks().timers().size(), 2);
    pass(clock, 15);
    ASSERT_EQ(model->clocks().timers().size(), 1);
    EXPECT_EQ(model->clocks().timers().first().id, QStringLiteral("new"));
    // The stored list must follow too, or the dropped timer would return at the next launch.
    EXPECT_EQ(defaults->data(QStringLiteral("clock.timers")), ClockStore::encode(model->clocks().timers()));
}
} // namespace QUILLORY_UNITY_ID
