/*
 * Runs a CloudSender against a DavServer that keeps its share as files on disk, so the tests can
 * count requests, read what was stored and damage it behind the sender's back. The fixture signs
 * in and makes the sender; a test then changes the notes, plans them against the ledger, pushes
 * that plan and sends it. The ledger decides what still has to travel, and much of the checking is
 * about what it holds after a failure or a restart. Where the reading side matters, a ReceiverHost
 * fetches the same zone into its own index. Notices reach the tests through the main loop, which
 * has to turn before they are counted.
 */
#include "CloudAccount.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudHold.h"
#include "CloudSync/CloudPlan.h"
#include "CloudSync/CloudSender.h"
#include "CloudSync/WireItem.h"
#include "CloudTestAccount.h"
#include "DavServer.h"
#include "Fixtures/ItemFactory.h"
#include "Keychain.h"
#include "ReceiverHost.h"
#include "TestLoop.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// A sender in manual mode on a live share, with three notes to push.
class CloudSyncTest : public ::testing::Test {
protected:
    // The order counts: signing in writes the server's url into the account file, so the server
    // comes first, and the sender comes last, when its folder and the account are both there.
    void SetUp() override
    {
        server = std::make_unique<DavServer>();
        signIn();
        folder = dir.path() + text("/cloud");
        QDir().mkpath(folder);
        notes = {ItemFactory::item(Source::notes, text("a"), text("Shopping list"), text("eggs")),
                 ItemFactory::item(Source::notes, text("b"), text("Holiday plans"), text("coast")),
                 ItemFactory::item(Source::notes, text("c"), text("Tax notes"), text("receipts"))};
        makeSender();
    }

    void signIn() { signInTo(server->url(), keychain); }

    // Also serves as a restart: the folder stays, so the new sender starts from the files the last
    // one left. Tests pass a writer to make ledger writes fail, or to act at the very moment of
    // one.
    void makeSender(SyncEngine::Mode mode = SyncEngine::Mode::manual, CloudSender::LedgerWriter writer = {})
    {
        // Without this the assignment below would build the new sender while the old one still had
        // the same folder.
        sender.reset();
        sender = CloudSender::make(folder, mode, std::move(writer));
        ASSERT_TRUE(sender);
        sender->setOnWantsPlan([this] { ++plansWanted; });
    }

    // The plan is the difference between the notes and the ledger as it is now: a note sent before
    // and unchanged adds nothing, and a ledger entry whose note is gone becomes a delete.
    void push() { sender->push(CloudPlan::make({{Source::notes, notes}}, sender->ledgerSnapshot())); }
    // Waits for the task to end and passes on what it throws, so a failed send shows up here as a
    // CloudError.
    void send() { TestLoop::awaitTask(sender->send()); }
    void pushAndSend()
    {
        push();
        send();
    }

    // Ends in a slash so that a record name can be added straight on. Cloud::environment() must
    // have a value.
    static QString zone() { return Cloud::container + QLatin1Char('/') + *Cloud::environment() + text("/Quillory/"); }
    // Sorted, to compare whole with a sorted list of expected names. The generation record is a
    // file too, so three notes make four names. A zone that isn't there gives an empty list.
    QStringList zoneFiles() const
    {
        QStringList names = QDir(server->path(zone())).entryList(QDir::Files);
        names.sort();
        return names;
    }
    // Pass the request count taken before the step under test, so that earlier traffic stays out.
    // The space after the method stops a longer method with the same beginning from matching.
    qsizetype requestsSince(qsizetype from, const QString &method) const
    {
        const QStringList lines = server->requests().mid(from);
        return std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(method + QLatin1Char(' ')); });
    }
    // The sender's own note of the zone's tag. Tests compare it before and after to tell whether a
    // new zone was started; nullopt means the file couldn't be opened, as when there is none.
    std::optional<QString> generationFile() const
    {
        QFile file(folder + text("/cloud-generation.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(file.readAll());
    }

    // Members go in reverse order, so the sender is released first, while the clock, keychain,
    // folder and server declared above it still exist. Keep the sender below them.
    VirtualClock clock{Date(760000000)};
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    QTemporaryDir dir{TestMain::scratch() + text("/sync-XXXXXX")};
    std::unique_ptr<DavServer> server;
    QString folder;
    QList<Item> notes;
    std::shared_ptr<CloudSender> sender;
    // Counted by a handler that runs from the main loop, so wait with TestLoop::until before
    // reading it.
    int plansWanted = 0;
};

TEST_F(CloudSyncTest, ThreeNotesTravelSealedAndComeBackIntoACopy)
{
    pushAndSend();
    QStringList expected{Cloud::generationName};
    for (const Item &note : notes)
        expected.append(Cloud::recordName(note.id));
    expected.sort();
    EXPECT_EQ(zoneFiles(), expected) << server->requests().join(text("\n")).toStdString();
    // Reads the raw stored bytes, the generation record included: neither a title nor a body may
    // appear in them as plain text.
    const QHash<QString, QByteArray> files = server->files();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        for (const Item &note : notes) {
            EXPECT_FALSE(it.value().contains(note.title.toUtf8())) << it.key().toStdString();
            EXPECT_FALSE(it.value().contains(note.body.toUtf8())) << it.key().toStdString();
        }
    const CloudLedger ledger = sender->ledgerSnapshot();
    EXPECT_EQ(ledger.sent.size(), 3);
    // An entry is written before its record leaves and confirmed once the save has succeeded, so
    // the two counts match only after a send that went through.
    EXPECT_EQ(ledger.confirmed(), 3);
    const CloudStatus status = sender->currentStatus();
    EXPECT_EQ(status.held, 3);
    EXPECT_EQ(status.lastSent, clock.now());
    EXPECT_EQ(status.problem, std::nullopt);
    // Planning the same notes against the new ledger finds nothing to do; otherwise each push
    // would upload everything again.
    EXPECT_TRUE(CloudPlan::make({{Source::notes, notes}}, ledger).isEmpty());

    ReceiverHost host(dir.path() + text("/phone"));
    ASSERT_TRUE(host.receiver);
    host.fetch();
    const QList<Item> copy = host.index.all(Source::notes);
    ASSERT_EQ(copy.size(), 3);
    for (const Item &note : notes) {
        const std::optional<Item> stored = host.index.item(note.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(WireItem::encode(*stored), WireItem::encode(note));
    }
    // The notice comes later than the fetch. If the count were taken before it arrived, the first
    // fetch's notice would look like one caused by the second.
    TestLoop::until([&] { return host.changes > 0; });
    const int changes = host.changes;
    host.fetch();
    TestLoop::spin();
    EXPECT_EQ(host.changes, changes);
    EXPECT_EQ(host.index.all(Source::notes).size(), 3);
}

TEST_F(CloudSyncTest, AnEditTakesOnePutAndADeleteLeavesTheCopy)
{
    pushAndSend();
    qsizetype from = server->requests().size();
    notes[1].body = text("mountains");
    pushAndSend();
    EXPECT_EQ(requestsSince(from, text("PUT")), 1);
    EXPECT_EQ(requestsSince(from, text("DELETE")), 0);

    ReceiverHost host(dir.path() + text("/phone"));
    host.fetch();
    EXPECT_EQ(host.index.item(notes[1].id)->body, text("mountains"));

    // Marked anew, so that the edit's requests and the phone's reads are not counted with the
    // delete.
    from = server->requests().size();
    const Item gone = notes.takeAt(0);
    pushAndSend();
    EXPECT_EQ(requestsSince(from, text("DELETE")), 1);
    EXPECT_FALSE(zoneFiles().contains(Cloud::recordName(gone.id)));
    EXPECT_EQ(sender->currentStatus().held, 2);
    host.fetch();
    EXPECT_EQ(host.index.item(gone.id), std::nullopt);
    EXPECT_EQ(host.index.all(Source::notes).size(), 2);
}

TEST_F(CloudSyncTest, ARecordRewrittenBehindTheSenderIsSavedOverTheServerCopy)
{
    pushAndSend();
    const QString name = Cloud::recordName(notes[0].id);
    {
        // The block closes the file, so the foreign bytes are on disk before the sender runs.
        QFile file(server->path(zone() + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"recordType\":\"Item\",\"json\":\"AAAA\"}");
    }
    const qsizetype from = server->requests().size();
    // The sender still goes by the version it stored itself. Its first PUT fails the precondition
    // with 412, and a second one then replaces the foreign record, which makes two PUTs for one
    // edit.
    notes[0].title = text("Shopping list, week 2");
    pushAndSend();
    const QStringList lines = server->requests().mid(from);
    EXPECT_TRUE(lines.contains(text("PUT /") + zone() + name + text(" 412"))) << lines.join(text("\n")).toStdString();
    EXPECT_EQ(requestsSince(from, text("PUT")), 2);
    // The ledger must hold the digest of the new title, or the next plan would queue the note once
    // more.
    EXPECT_EQ(sender->ledgerSnapshot().sent.value(name).digest, Cloud::digest(WireItem::encode(notes[0])));
    EXPECT_EQ(sender->currentStatus().problem, std::nullopt);

    ReceiverHost host(dir.path() + text("/phone"));
    host.fetch();
    EXPECT_EQ(host.index.item(notes[0].id)->title, text("Shopping list, week 2"));
}

TEST_F(CloudSyncTest, AZoneDeletedBehindTheSenderIsMadeAgain)
{
    pushAndSend();
    ReceiverHost host(dir.path() + text("/phone"));
    host.fetch();
    const std::optional<QString> firstTag = generationFile();
    ASSERT_TRUE(firstTag);

    // Only the zone folder goes and the container above it stays, which the sender takes as a loss
    // to repair.
    ASSERT_TRUE(QDir(server->path(zone())).removeRecursively());
    notes[2].body = text("all receipts");
    pushAndSend();
    TestLoop::until([&] { return plansWanted > 0; });
    EXPECT_EQ(plansWanted, 1);
    const std::optional<QString> secondTag = generationFile();
    ASSERT_TRUE(secondTag);
    EXPECT_NE(secondTag, firstTag);
    // The edited note went into the new zone at once; the ledger was emptied, so the fresh plan
    // queues the two others again.
    EXPECT_TRUE(zoneFiles().contains(Cloud::recordName(notes[2].id)));
    const CloudPlan again = CloudPlan::make({{Source::notes, notes}}, sender->ledgerSnapshot());
    EXPECT_EQ(again.saves.size(), 2);
    sender->push(again);
    send();
    EXPECT_EQ(zoneFiles().size(), 4);
    EXPECT_EQ(sender->currentStatus().held, 3);

    host.fetch();
    // The whole zone may still be being read after fetch() returns, so this waits for both signs
    // of the end: the marker file is gone and all three notes are in.
    TestLoop::until([&] { return !QFile::exists(host.folder + text("/cloud-refetch")) && host.index.all(Source::notes).size() == 3; });
    EXPECT_FALSE(QFile::exists(host.folder + text("/cloud-refetch")));
    EXPECT_TRUE(host.traced().contains(text("zone replaced on the Mac: starting over"))) << host.traced().join(text("\n")).toStdString();
    EXPECT_EQ(host.index.item(notes[2].id)->body, text("all receipts"));
}

TEST_F(CloudSyncTest, ASecondLossBeforeAnySaveWaitsForTheNextChange)
{
    pushAndSend();
    // The zone goes just before each of the next two batches leaves: once before the edit, and
    // again once the new zone is made, before anything is saved into it.
    std::atomic<int> losses{2};
    const QString zoneFolder = server->path(zone());
    // The ledger is saved just before a batch leaves, which makes the writer the place to pull the
    // zone away. The count drops only when there is a folder to remove, so saves made while the
    // zone is missing don't use one up: 2 to 1 at the edit, 1 to 0 once the zone is back.
    makeSender(SyncEngine::Mode::manual, [&losses, zoneFolder](const CloudLedger &ledger, const QString &path) {
        if (losses > 0 && QDir(zoneFolder).exists()) {
            QDir(zoneFolder).removeRecursively();
            --losses;
        }
        return ledger.save(path);
    });
    notes[0].body = text("milk");
    pushAndSend();
    EXPECT_EQ(losses, 0);
    // One loss is repaired within the send, a second one is not: the sender reports it and leaves
    // the zone unmade, so it can't go round for ever against a share that keeps losing it.
    EXPECT_EQ(sender->currentStatus().problem, CloudSender::zoneLost);
    EXPECT_FALSE(QDir(zoneFolder).exists());
    // The next change makes the zone.
    pushAndSend();
    EXPECT_TRUE(QDir(zoneFolder).exists());
    EXPECT_EQ(sender->currentStatus().held, 3);
    EXPECT_EQ(sender->currentStatus().problem, std::nullopt);
}

TEST_F(CloudSyncTest, AContainerDeletedInSettingsStopsEverySend)
{
    pushAndSend();
    // Removes the container, one level above the zone. Unlike a lost zone, this is taken as a wish
    // to have the copy gone, so nothing is made again.
    ASSERT_TRUE(QDir(server->path(Cloud::container)).removeRecursively());
    notes[0].body = text("milk");
    pushAndSend();
    EXPECT_EQ(sender->currentStatus().problem, CloudSender::deletedInSettings);
    EXPECT_TRUE(sender->currentStatus().deletedInSettings);
    EXPECT_EQ(sender->currentStatus().held, 0);
    // From here even the number of requests must stay the same: the sender may not so much as ask
    // the server, though a changed note is waiting.
    const qsizetype from = server->requests().size();
    notes[1].body = text("forest");
    pushAndSend();
    EXPECT_EQ(server->requests().size(), from);
    EXPECT_FALSE(QDir(server->path(Cloud::container)).exists());
}

TEST_F(CloudSyncTest, OfflineAtTheFirstSendThenSentAutomatically)
{
    makeSender(SyncEngine::Mode::automatic);
    server->stop();
    // Nothing calls send() in this test. In automatic mode the push alone leads to a send, and 1.5
    // seconds on the virtual clock take it past its delay.
    push();
    TestLoop::pass(clock, 1.5);
    ASSERT_TRUE(TestLoop::until([&] { return sender->currentStatus().problem.has_value(); }));
    EXPECT_EQ(sender->currentStatus().problem, text("Offline. Sends when you're back online."));
    server->start();
    ASSERT_TRUE(TestLoop::until(
        [&] {
            // Each look moves the virtual clock half a second, until the next try falls due.
            // Without it the retry would wait on a clock that stands still.
            clock.advance(0.5);
            return sender->currentStatus().held == 3;
        },
        20000));
    EXPECT_EQ(sender->currentStatus().problem, std::nullopt);
    EXPECT_EQ(zoneFiles().size(), 4);
}

TEST_F(CloudSyncTest, TurningOffOfflineRefusesAndKeepsTheQueue)
{
    push();
    server->stop();
    // Caught by hand rather than with EXPECT_THROW because the message the user will see is
    // checked too.
    try {
        TestLoop::awaitTask(sender->turnOff());
        ADD_FAILURE() << "turnOff did not throw";
    } catch (const CloudSender::ZoneDeleteRefused &refused) {
        EXPECT_EQ(refused.message(), text("Couldn't reach iCloud to remove the copy there. Try again when you're online."));
    }
    server->start();
    // Sends without a new push, so the three records can only come from the queue that the refused
    // turn-off left alone.
    send();
    EXPECT_EQ(sender->currentStatus().held, 3);
    EXPECT_EQ(zoneFiles().size(), 4);
}

TEST_F(CloudSyncTest, TurningOffRemovesTheZoneAndTheStateFilesButNotTheHold)
{
    pushAndSend();
    {
        // Written by hand, so that there is a hold for turnOff() to spare. It lies in the same
        // folder as the state files, which all have to go.
        QFile hold(CloudHold::url(folder));
        ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
        hold.write("{}");
    }
    TestLoop::awaitTask(sender->turnOff());
    EXPECT_FALSE(QDir(server->path(zone())).exists());
    for (const QString &file : CloudFiles{folder}.all())
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFile::exists(CloudHold::url(folder)));
    // Equal to a fresh status: nothing held, no problem and no time of a last send left over.
    EXPECT_EQ(sender->currentStatus(), CloudStatus{});
}

TEST_F(CloudSyncTest, TurningOffWithoutAnAccountAsksToSignIn)
{
    pushAndSend();
    // The server is still up, so the refusal can only come from the missing account, and the zone
    // has to survive it.
    ASSERT_TRUE(QFile::remove(CloudAccount::file()));
    try {
        TestLoop::awaitTask(sender->turnOff());
        ADD_FAILURE() << "turnOff did not throw";
    } catch (const CloudSender::ZoneDeleteRefused &refused) {
        EXPECT_EQ(refused.message(), text("Sign in to iCloud on this Mac, then turn this off again to remove the copy there."));
    }
    EXPECT_TRUE(QDir(server->path(zone())).exists());
}

TEST_F(CloudSyncTest, SigningOutAndInMakesANewZone)
{
    pushAndSend();
    const std::optional<QString> firstTag = generationFile();
    ASSERT_TRUE(QFile::remove(CloudAccount::file()));
    // The sender finds out about the missing account when it next tries to send, so this failing
    // call is what brings about the state checked below.
    EXPECT_THROW(send(), CloudError);
    CloudStatus status = sender->currentStatus();
    EXPECT_FALSE(status.signedIn);
    EXPECT_EQ(status.held, 0);
    EXPECT_EQ(generationFile(), std::nullopt);
    // The names stay and only the confirmations go: held falls to 0, yet the sender still knows
    // which records it may have left on a server.
    const CloudLedger onDisk = CloudLedger::load(CloudFiles{folder}.sent());
    EXPECT_EQ(onDisk.sent.size(), 3);
    EXPECT_EQ(onDisk.confirmed(), 0);

    signIn();
    // Sends with nothing newly pushed: the sender notices the account, starts a zone with another
    // tag and asks for a plan, which the push further down delivers.
    send();
    TestLoop::until([&] { return plansWanted > 0; });
    EXPECT_EQ(plansWanted, 1);
    ASSERT_TRUE(generationFile());
    EXPECT_NE(generationFile(), firstTag);
    pushAndSend();
    status = sender->currentStatus();
    EXPECT_TRUE(status.signedIn);
    EXPECT_EQ(status.held, 3);
}

// A notice still on its way to the main thread when its sender or receiver goes is dropped:
// whoever set the handler may have gone with it.
TEST_F(CloudSyncTest, NoNoticeArrivesAfterItsSenderOrReceiverWent)
{
    // Shared with the handlers by value, so the counter outlives the sender and the receiver, and
    // a notice that came too late would be counted.
    const auto calls = std::make_shared<int>(0);
    const auto account = [](CloudAccount::Change change) {
        SyncEvent event;
        event.kind = SyncEvent::Kind::accountChange;
        event.accountChange = change;
        return event;
    };
    sender->setOnStatus([calls](const CloudStatus &) { ++*calls; });
    sender->setOnWantsPlan([calls] { ++*calls; });
    // A sign-in tells the status and asks for a plan.
    const auto signIn = [&] {
        // handleEvent needs an engine to queue on. This one lives only for the call and, being in
        // manual mode, sends nothing by itself.
        SyncEngine queue(std::nullopt, *sender, SyncEngine::Mode::manual);
        sender->handleEvent(account(CloudAccount::Change::signIn), queue);
    };
    signIn();
    TestLoop::spin();
    ASSERT_EQ(*calls, 2);
    // The loop doesn't turn between this call and the reset, so both notices are still waiting
    // when the sender goes. The count must stay at 2.
    signIn();
    sender.reset();
    TestLoop::spin();
    EXPECT_EQ(*calls, 2);

    auto phone = std::make_unique<ReceiverHost>(dir.path() + text("/phone"));
    ASSERT_TRUE(phone->receiver);
    phone->receiver->onChange = [calls] { ++*calls; };
    // A sign-out clears the copy and says so.
    const auto signOut = [&] {
        SyncEngine engine(std::nullopt, *phone->receiver, SyncEngine::Mode::manual);
        phone->receiver->handleEvent(account(CloudAccount::Change::signOut), engine);
    };
    signOut();
    TestLoop::spin();
    ASSERT_EQ(*calls, 3);
    // The same for the receiver: its notice is waiting when the host goes, so the count stays at
    // 3, two from the sender and one from the first sign-out.
    signOut();
    phone.reset();
    TestLoop::spin();
    EXPECT_EQ(*calls, 3);
}

// A ledger writer that fails every write after the first `through`, as when the disk fills.
CloudSender::LedgerWriter failingAfter(int through)
{
    // Held by pointer because a std::function may be copied, and all copies have to share one
    // count.
    auto writes = std::make_shared<std::atomic<int>>(0);
    // Counts before comparing: with through = 1 the first call gives 1 <= 1 and saves, the second
    // 2 <= 1 and fails. A failing call never reaches save(), so the file keeps what the last good
    // write put there.
    return [writes, through](const CloudLedger &ledger, const QString &path) { return ++*writes <= through && ledger.save(path); };
}

TEST_F(CloudSyncTest, WhileTheLedgerCantBeWrittenNothingIsSent)
{
    makeSender(SyncEngine::Mode::manual, failingAfter(0));
    pushAndSend();
    EXPECT_EQ(sender->currentStatus().problem, CloudSender::cantSave);
    // Not even the generation record is there: the failed write stops the send before anything is
    // stored.
    EXPECT_EQ(zoneFiles(), QStringList());
}

TEST_F(CloudSyncTest, SavesGoIntoTheLedgerBeforeTheyLeaveSoALostLedgerLeavesNoOrphans)
{
    // The batch's unconfirmed entries are written; the confirmations after it are not.
    makeSender(SyncEngine::Mode::manual, failingAfter(1));
    pushAndSend();
    // All three notes and the generation record did arrive; only the news of it is missing from
    // the ledger on disk.
    EXPECT_EQ(zoneFiles().size(), 4);
    EXPECT_EQ(sender->currentStatus().problem, CloudSender::cantSave);

    // After a restart, making a note private deletes its record.
    makeSender();
    const CloudLedger restarted = sender->ledgerSnapshot();
    EXPECT_EQ(restarted.sent.size(), 3);
    EXPECT_EQ(restarted.confirmed(), 0);
    const Item madePrivate = notes.takeAt(1);
    // The entries read back are unconfirmed, so the two notes left are still owed a save, and the
    // entry without a note becomes a delete. Had the entries not been written ahead, no plan would
    // know of the third record and it would stay on the server.
    pushAndSend();
    EXPECT_FALSE(zoneFiles().contains(Cloud::recordName(madePrivate.id)));
    EXPECT_EQ(zoneFiles().size(), 3);
    EXPECT_EQ(sender->currentStatus().held, 2);
}

TEST_F(CloudSyncTest, ResumingWithoutALedgerStartsANewZone)
{
    pushAndSend();
    const std::optional<QString> firstTag = generationFile();
    makeSender();
    // Only the ledger goes; the generation file stays. The sender can then no longer tell what the
    // old zone holds, so it takes a new tag as soon as it is made, before any send.
    ASSERT_TRUE(QFile::remove(CloudFiles{folder}.sent()));
    makeSender();
    ASSERT_TRUE(generationFile());
    EXPECT_NE(generationFile(), firstTag);
    pushAndSend();
    EXPECT_EQ(zoneFiles().size(), 4);
    EXPECT_EQ(sender->currentStatus().held, 3);
}

TEST_F(CloudSyncTest, ANoteMadePrivateOfflineStaysPrivateAfterARebuild)
{
    pushAndSend();
    server->stop();
    const Item madePrivate = notes.takeAt(2);
    push();
    EXPECT_THROW(send(), CloudError);
    // The delete never reached the server, but the ledger already marks it as under way. That mark
    // is all that remembers the note was made private.
    EXPECT_EQ(sender->ledgerSnapshot().sent.value(Cloud::recordName(madePrivate.id)).digest, CloudLedger::deletingDigest);
    sender.reset();

    // The hold is drawn from the files the sender left behind, so this comes after the sender has
    // gone.
    CloudHold::begin(folder);
    std::optional<CloudHold> hold = CloudHold::load(folder);
    ASSERT_TRUE(hold);
    Index rebuilt(dir.path() + text("/rebuilt.db"), std::nullopt);
    // The rebuilt index gets all three notes back with no private marks, as if it had been read
    // afresh from the source.
    rebuilt.replace(Source::notes, notes + QList<Item>{madePrivate});
    const CloudHold::Marks marks{
        [&](Source source) { return ItemFactory::ids(rebuilt.all(source)); },
        [&] { return rebuilt.privateIDs(); },
        [&](const QString &id) { rebuilt.setPrivate(id, true); },
    };
    const CloudHold::Restored restored = hold->restore(marks, {Source::notes}, {Source::notes});
    // Just one of the three is marked: the note whose delete was pending. The other two had
    // ordinary entries and stay as they are.
    EXPECT_EQ(restored.items, 1);
    EXPECT_EQ(rebuilt.privateIDs(), QSet<QString>{madePrivate.id});
}

TEST_F(CloudSyncTest, AFlippedByteSkipsThatRecordOnly)
{
    pushAndSend();
    const QString damaged = server->path(zone() + Cloud::recordName(notes[1].id));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    QByteArray sealed = QByteArray::fromBase64(body.value(text("json")).toString().toLatin1());
    // One changed bit inside the sealed bytes. The JSON and the base64 around them are written
    // back well formed, so the record fails only when it is opened.
    sealed[20] = char(sealed[20] ^ 0x01);
    // Emptied first, so that no end of the old text is left behind the new one.
    file.resize(0);
    file.write(QJsonDocument(QJsonObject{{text("recordType"), text("Item")}, {text("json"), QString::fromLatin1(sealed.toBase64())}})
                   .toJson(QJsonDocument::Compact));
    file.close();

    ReceiverHost host(dir.path() + text("/phone"));
    host.fetch();
    EXPECT_EQ(ItemFactory::ids(host.index.all(Source::notes)).size(), 2);
    EXPECT_EQ(host.index.item(notes[1].id), std::nullopt);
    EXPECT_TRUE(host.index.item(notes[0].id));
}

TEST_F(CloudSyncTest, AStartOverBetweenTagCheckAndApplyLetsNoOldRecordIn)
{
    pushAndSend();
    ReceiverHost host(dir.path() + text("/phone"));
    // A second engine on the same receiver, so that the hook can hand in a rival batch while the
    // first engine's fetch is still being applied.
    SyncEngine other(std::nullopt, *host.receiver, SyncEngine::Mode::manual);
    std::atomic<bool> once{true};
    host.receiver->beforeApply = [&] {
        // exchange returns the old value: the first call gets true and goes on, and later ones,
        // the rival batch's own included, get false and leave. Without it the hook could call
        // itself again and again.
        if (!once.exchange(false))
            return;
        // Meanwhile the computer made a new generation without the first note, and another
        // batch carrying its tag starts the copy over.
        const CloudDatabase database = SyncEngine::database();
        const CloudRecord tag{Cloud::generationName, Cloud::recordType, QByteArray("NEWER-TAG"), std::nullopt};
        // The version just listed goes along with the save, so that the new tag replaces the
        // generation record that is there now.
        database.saveRecord(tag, database.listZone().value(Cloud::generationName));
        database.deleteRecord(Cloud::recordName(notes[0].id));
        SyncEvent event;
        event.kind = SyncEvent::Kind::fetchedRecordZoneChanges;
        event.modifications = {tag};
        // When this returns, the outer batch goes on with records read under the old tag, the
        // first note among them. Its tag check is already past, so the receiver has to notice the
        // change at the moment of applying.
        host.receiver->handleEvent(event, other);
    };
    host.fetch();
    // Three records are the new tag and the two notes left after the delete.
    ASSERT_TRUE(TestLoop::until([&] { return host.traced().contains(text("whole zone read: 3 records")); }))
        << host.traced().join(text("\n")).toStdString();
    // Only what the whole-zone read of the new generation found is in the copy.
    EXPECT_EQ(host.index.item(notes[0].id), std::nullopt);
    EXPECT_EQ(host.index.all(Source::notes).size(), 2);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
