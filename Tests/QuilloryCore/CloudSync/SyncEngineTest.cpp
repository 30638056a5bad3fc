/*
 * Tests SyncEngine by itself, with a Recorder as its delegate in place of a real sender or
 * receiver. The engine asks the Recorder for batches and reports back in events, and the tests
 * read batch sizes, paging and saved state from that log. The fixture's cases use a DavServer and
 * look at its files, while the two cases at the end answer by hand through a LoopbackServer, to
 * give replies that are cut short, can't be opened or ask for a wait. State taken from one
 * engine's last update can start another, which is how a restart is tried.
 */
#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/SyncEngine.h"
#include "CloudTestAccount.h"
#include "DavServer.h"
#include "LoopbackServer.h"
#include "TestLoop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <gtest/gtest.h>

#include <atomic>

namespace QUILLORY_UNITY_ID {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// The same number gives the same name each time, so a test can find, change or remove a record it
// made earlier. Going through Cloud::recordName gives names the engine accepts as its own.
QString nameOf(int number)
{
    return Cloud::recordName(text("notes:%1").arg(number));
}

// A delegate that keeps every event and gives the records it holds, none for the others.
class Recorder final : public SyncEngineDelegate {
public:
    // Takes the lock because the engine may report from another thread than the one the test reads
    // on.
    void handleEvent(const SyncEvent &event, SyncEngine &) override
    {
        QMutexLocker locker(&lock);
        events.append(event);
    }

    // Goes through the whole queue and lets SyncEngine::batch do the cutting. The lock is taken
    // anew for each name, inside the callback, and a name without contents answers nullopt, which
    // makes the engine drop that save.
    std::optional<Batch> nextRecordZoneChangeBatch(SyncEngine &engine) override
    {
        return SyncEngine::batch(engine.pendingRecordZoneChanges(), [this](const QString &name) -> std::optional<CloudRecord> {
            QMutexLocker locker(&lock);
            if (!contents.contains(name))
                return std::nullopt;
            return CloudRecord{name, Cloud::recordType, contents.value(name), std::nullopt};
        });
    }

    // Returns copies, so the caller can walk them after the lock is released while new events come
    // in.
    QList<SyncEvent> of(SyncEvent::Kind kind)
    {
        QMutexLocker locker(&lock);
        QList<SyncEvent> found;
        for (const SyncEvent &event : events)
            if (event.kind == kind)
                found.append(event);
        return found;
    }

    // At least one state update must have arrived, since last() needs a list that isn't empty.
    QJsonDocument lastState() { return of(SyncEvent::Kind::stateUpdate).last().state; }

    // Guards contents and events. The tests touch both directly as well, but only while no send or
    // fetch is running.
    QMutex lock;
    QHash<QString, QByteArray> contents;
    QList<SyncEvent> events;
};

QList<PendingRecordZoneChange> saves(const QStringList &names)
{
    QList<PendingRecordZoneChange> changes;
    for (const QString &name : names)
        changes.append({PendingRecordZoneChange::Kind::saveRecord, name});
    return changes;
}

class SyncEngineTest : public ::testing::Test {
protected:
    void SetUp() override { signInTo(server.url(), keychain); }

    // Waits for the end and passes on a failure as an exception. The limit is wide because a case
    // moves up to 450 records.
    void send(SyncEngine &engine) { TestLoop::awaitTask(SyncEngine::wait(engine.send()), 60000); }
    void fetch(SyncEngine &engine) { TestLoop::awaitTask(SyncEngine::wait(engine.fetch()), 60000); }

    QString zoneFile(const QString &name) const
    {
        return server.path(Cloud::container + QLatin1Char('/') + *Cloud::environment() + QStringLiteral("/Quillory/") + name);
    }
    // A record put on the share as another device would.
    void put(const CloudDatabase &database, const QString &name, const QByteArray &json)
    {
        // Opening a file doesn't make its folder, so the zone must have been saved before anything
        // is put into it.
        QFile file(zoneFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sealed under the record's own name, the way the engine expects to open it when it reads
        // the file.
        file.write(database.seal(name, json));
    }

    // An engine is a local of the test body and goes before these members do, so the recorder and
    // the server outlive it.
    VirtualClock clock{Date(760000000)};
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    DavServer server;
    Recorder recorder;
};

TEST_F(SyncEngineTest, SendsInBatchesOfAHundred)
{
    SyncEngine engine(std::nullopt, recorder, SyncEngine::Mode::manual);
    QStringList names;
    for (int i = 0; i < 250; ++i) {
        names.append(nameOf(i));
        recorder.contents.insert(nameOf(i), QByteArray::number(i));
    }
    // The zone is queued along with the records: on an empty share they would have no folder to go
    // into.
    engine.addPendingDatabaseChanges({{PendingDatabaseChange::Kind::saveZone, Cloud::zoneName}});
    engine.addPendingRecordZoneChanges(saves(names));
    send(engine);

    QList<qsizetype> sizes;
    for (const SyncEvent &event : recorder.of(SyncEvent::Kind::sentRecordZoneChanges))
        sizes.append(event.savedRecords.size());
    // 250 saves go out as 100, 100 and 50, with one event for each batch.
    EXPECT_EQ(sizes, (QList<qsizetype>{100, 100, 50}));
    EXPECT_TRUE(engine.pendingRecordZoneChanges().isEmpty());
    EXPECT_TRUE(engine.pendingDatabaseChanges().isEmpty());
    const QJsonObject state = recorder.lastState().object();
    EXPECT_TRUE(state.value(text("records")).toArray().isEmpty());
    // The state also keeps a listing of what was saved, one entry for each record, which later
    // fetches are compared with.
    EXPECT_EQ(state.value(text("listings")).toObject().value(Cloud::zoneName).toObject().size(), 250);
}

TEST_F(SyncEngineTest, ASaveWithoutARecordIsDroppedAndTheRestStillGoes)
{
    SyncEngine engine(std::nullopt, recorder, SyncEngine::Mode::manual);
    QStringList declined;
    // 120 names without contents stand ahead of the five that have some, more than one batch can
    // hold. An engine that took an empty first hundred for the end of the queue would never reach
    // the others.
    for (int i = 0; i < 120; ++i)
        declined.append(nameOf(i));
    QStringList wanted;
    for (int i = 120; i < 125; ++i) {
        wanted.append(nameOf(i));
        recorder.contents.insert(nameOf(i), "{}");
    }
    engine.addPendingDatabaseChanges({{PendingDatabaseChange::Kind::saveZone, Cloud::zoneName}});
    engine.addPendingRecordZoneChanges(saves(declined + wanted));
    send(engine);
    EXPECT_TRUE(engine.pendingRecordZoneChanges().isEmpty());
    for (const QString &name : wanted)
        EXPECT_TRUE(QFile::exists(zoneFile(name)));
    for (const QString &name : declined)
        EXPECT_FALSE(QFile::exists(zoneFile(name)));
}

TEST_F(SyncEngineTest, FetchesReadWhatChangedInPagesOfTwoHundred)
{
    const CloudDatabase database = SyncEngine::database();
    ASSERT_TRUE(database.saveZone());
    QHash<QString, QByteArray> written;
    for (int i = 0; i < 450; ++i) {
        written.insert(nameOf(i), QByteArray::number(i));
        put(database, nameOf(i), QByteArray::number(i));
    }
    // Names a record of ours can't have stay out.
    put(database, text("notes.txt"), "{}");

    SyncEngine engine(std::nullopt, recorder, SyncEngine::Mode::manual);
    fetch(engine);
    const QList<SyncEvent> zones = recorder.of(SyncEvent::Kind::fetchedDatabaseChanges);
    ASSERT_EQ(zones.size(), 1);
    EXPECT_EQ(zones[0].modifiedZones, QStringList{Cloud::zoneName});
    QList<qsizetype> sizes;
    QList<bool> more;
    QSet<QString> fetched;
    for (const SyncEvent &event : recorder.of(SyncEvent::Kind::fetchedRecordZoneChanges)) {
        sizes.append(event.modifications.size());
        more.append(event.moreComing);
        EXPECT_TRUE(event.deletions.isEmpty());
        for (const CloudRecord &record : event.modifications) {
            fetched.insert(record.name);
            EXPECT_EQ(record.json, written.value(record.name));
        }
    }
    // 450 records come as 200, 200 and 50, and moreComing is false only on the last page.
    EXPECT_EQ(sizes, (QList<qsizetype>{200, 200, 50}));
    EXPECT_EQ(more, (QList<bool>{true, true, false}));
    // The pages add up to 450 and so do the distinct names, so no record was handed over twice.
    EXPECT_EQ(fetched.size(), 450);
    EXPECT_EQ(recorder.of(SyncEvent::Kind::didFetchChanges).size(), 1);

    // One changed, one gone, one new: one page with just those.
    put(database, nameOf(7), "changed");
    ASSERT_TRUE(QFile::remove(zoneFile(nameOf(8))));
    put(database, nameOf(450), "new");
    // Cleared so that the pages looked at next belong to the second fetch alone.
    recorder.events.clear();
    fetch(engine);
    QList<SyncEvent> pages = recorder.of(SyncEvent::Kind::fetchedRecordZoneChanges);
    ASSERT_EQ(pages.size(), 1);
    QStringList modified;
    for (const CloudRecord &record : pages[0].modifications)
        modified.append(record.name);
    // Both lists are sorted because the order within a page doesn't matter here.
    modified.sort();
    QStringList expected{nameOf(7), nameOf(450)};
    expected.sort();
    EXPECT_EQ(modified, expected);
    // Nothing on the server speaks of a deleted record: it shows only as a name the kept listing
    // has and the new one lacks.
    EXPECT_EQ(pages[0].deletions, QStringList{nameOf(8)});
    EXPECT_FALSE(pages[0].moreComing);

    // An engine made again from its state reads nothing it read before.
    const QJsonDocument state = recorder.lastState();
    Recorder again;
    SyncEngine restarted(state, again, SyncEngine::Mode::manual);
    fetch(restarted);
    EXPECT_TRUE(again.of(SyncEvent::Kind::fetchedRecordZoneChanges).isEmpty());
    EXPECT_TRUE(again.of(SyncEvent::Kind::fetchedDatabaseChanges).isEmpty());
}

TEST(SyncEngineFetchTest, ARecordCutShortOrUnopenedIsFetchedAgain)
{
    VirtualClock clock{Date(760000000)};
    const ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    const ScopedKeychain scopedKeychain{keychain};
    const QString name = nameOf(1);
    std::atomic<int> answer{0};
    // Filled further down, since sealing comes after signing in, and signing in needs the server's
    // url. The server's callback holds it by reference and so sees the later value.
    QByteArray whole;
    LoopbackServer server([&](const LoopbackServer::Request &request) {
        if (request.method == "PROPFIND")
            return LoopbackServer::reply(207, "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/dav/"
                                                + name.toLatin1() + "</href><propstat><prop><getetag>\"t1\"</getetag></prop>"
                                                "</propstat></response></multistatus>");
        // Both bad answers carry 34 bytes. The first promises 500, so the transfer itself is
        // broken; the second is complete, but its bytes aren't a record. The ETag is t1 in all
        // three, so another read can only come from the engine not having counted the record as
        // read.
        switch (answer.load()) {
        case 0: return LoopbackServer::raw("HTTP/1.1 200 Canned\r\nETag: \"t1\"\r\nContent-Length: 500\r\n\r\n" + whole.left(34));
        case 1: return LoopbackServer::reply(200, QByteArray(34, 'x'), {{"ETag", "\"t1\""}});
        default: return LoopbackServer::reply(200, whole, {{"ETag", "\"t1\""}});
        }
    });
    signInTo(server.url(QStringLiteral("/dav/")), keychain);
    whole = SyncEngine::database().seal(name, "{\"title\":\"a whole record\"}");
    // Counts the reads of this one record and leaves out the listings, which each fetch asks for
    // anew.
    const auto reads = [&server, &name] {
        const QList<LoopbackServer::Request> requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [&name](const LoopbackServer::Request &request) {
            return request.method == "GET" && request.path.endsWith(name.toLatin1());
        });
    };
    Recorder recorder;
    SyncEngine engine(std::nullopt, recorder, SyncEngine::Mode::manual);
    const auto fetch = [&engine] { TestLoop::awaitTask(SyncEngine::wait(engine.fetch()), 60000); };
    // Empties the log after collecting, so each call gives only what was handed over since the one
    // before.
    const auto fetched = [&recorder] {
        QList<CloudRecord> records;
        for (const SyncEvent &event : recorder.of(SyncEvent::Kind::fetchedRecordZoneChanges))
            records += event.modifications;
        recorder.events.clear();
        return records;
    };

    // Cut short: the fetch fails and hands over nothing.
    EXPECT_THROW(fetch(), CloudError);
    EXPECT_EQ(reads(), 1);
    EXPECT_TRUE(fetched().isEmpty());
    // Whole, but not a record that opens: handed over as such, and read again next time.
    answer = 1;
    fetch();
    EXPECT_EQ(reads(), 2);
    const QList<CloudRecord> unopened = fetched();
    ASSERT_EQ(unopened.size(), 1);
    // The record is handed over by name but without contents, so the delegate can tell one that
    // doesn't open from one that was deleted.
    EXPECT_EQ(unopened[0].json, std::nullopt);
    answer = 2;
    fetch();
    EXPECT_EQ(reads(), 3);
    const QList<CloudRecord> opened = fetched();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].json, "{\"title\":\"a whole record\"}");
    // Once read whole, an unchanged record is not read again.
    fetch();
    EXPECT_EQ(reads(), 3);
    EXPECT_TRUE(fetched().isEmpty());
}

TEST(SyncEngineRetryTest, ARateLimitWaitsAsLongAsTheServerAsks)
{
    VirtualClock clock{Date(760000000)};
    const ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    const ScopedKeychain scopedKeychain{keychain};
    // Making the folder succeeds, so the wait is asked for by the record's PUT and not by the zone
    // before it.
    LoopbackServer server([](const LoopbackServer::Request &request) {
        if (request.method == "MKCOL")
            return LoopbackServer::reply(201);
        return LoopbackServer::reply(429, {}, {{"Retry-After", "30"}});
    });
    signInTo(server.url(QStringLiteral("/dav/")), keychain);
    const auto puts = [&server] {
        const QList<LoopbackServer::Request> requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const LoopbackServer::Request &request) { return request.method == "PUT"; });
    };

    Recorder recorder;
    recorder.contents.insert(nameOf(1), "{}");
    SyncEngine engine(std::nullopt, recorder, SyncEngine::Mode::automatic);
    engine.addPendingDatabaseChanges({{PendingDatabaseChange::Kind::saveZone, Cloud::zoneName}});
    engine.addPendingRecordZoneChanges(saves({nameOf(1)}));
    // Takes the virtual clock past the delay of the automatic send, which makes the first PUT.
    TestLoop::pass(clock, 1.5);
    // The failed send asks for its next try.
    ASSERT_TRUE(TestLoop::until([&] { return puts() == 1 && clock.pendingTimers() == 1; }));
    // 28 seconds fall short of the 30 the server asked for. The check after it is meant to run
    // out, hence its short limit.
    TestLoop::pass(clock, 28);
    EXPECT_FALSE(TestLoop::until([&] { return puts() > 1; }, 300));
    // Now 31 seconds have passed since the refusal, so the second PUT is due.
    TestLoop::pass(clock, 3);
    EXPECT_TRUE(TestLoop::until([&] { return puts() == 2; }));
    // A refused save stays queued, ready for the try after this one.
    EXPECT_EQ(engine.pendingRecordZoneChanges(), saves({nameOf(1)}));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
