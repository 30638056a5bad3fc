/*
 * Runs receivers, the phone's side of the sync, in three ways. The first fixture sends three notes
 * through a real sender to a test DAV server, then lets phones check the tag, fetch or probe while
 * the tests remove parts of the server's folders. The names test builds a receiver on a prepared
 * folder and index and looks at what survives. The events fixture skips the server and hands
 * events straight to the receiver. Results are read from the index, the files in the phone's
 * folder and the host's traced lines, so the exact trace wording is part of what is tested.
 */
#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudPlan.h"
#include "CloudSync/CloudReceiver.h"
#include "CloudSync/CloudSender.h"
#include "CloudSync/WireItem.h"
#include "CloudTestAccount.h"
#include "DavServer.h"
#include "Fixtures/ItemFactory.h"
#include "Index/Index.h"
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

// A file that can't be opened gives nullopt, which keeps a missing tag apart from an empty one.
std::optional<QByteArray> contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper, and the calling
// test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The lines traced since `from`.
QStringList tracedSince(ReceiverHost &host, qsizetype from)
{
    // Callers take traced().size() before an action and pass it here, so lines from earlier steps
    // don't count. With no new lines the result is an empty list.
    return host.traced().mid(from);
}

// Three notes on a live share, sent by the computer's sender; phones are made as needed.
class CloudReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sign-in comes before the sender is made, and the sender's folder must exist before
        // make gets it.
        signInTo(server.url(), keychain);
        const QString folder = dir.path() + text("/mac");
        QDir().mkpath(folder);
        sender = CloudSender::make(folder, SyncEngine::Mode::manual);
        ASSERT_TRUE(sender);
        notes = {ItemFactory::item(Source::notes, text("a"), text("Shopping list")),
                 ItemFactory::item(Source::notes, text("b"), text("Holiday plans")),
                 ItemFactory::item(Source::notes, text("c"), text("Tax notes"))};
        // Planned against the new sender's own ledger, so all three notes are saves. Once the send
        // is done the zone holds four records: the notes and the generation record.
        sender->push(CloudPlan::make({{Source::notes, notes}}, sender->ledgerSnapshot()));
        TestLoop::awaitTask(sender->send());
        // The tag the sender wrote on its side, kept so that tests can compare it with the file in
        // a phone's folder.
        macTag = contents(folder + text("/cloud-generation.txt"));
        ASSERT_TRUE(macTag);
    }

    // Each name gets its own folder under the scratch folder, so several phones can follow the
    // same server without sharing an index or a tag.
    std::unique_ptr<ReceiverHost> phone(const QString &name)
    {
        auto host = std::make_unique<ReceiverHost>(dir.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(host->receiver);
        return host;
    }
    void probe(ReceiverHost &host) { TestLoop::awaitTask(host.receiver->probe()); }
    // The zone is a plain folder on the test server, below the container and the environment.
    // Deleting the folder, or a file in it, is how the tests change the server behind the phone's
    // back.
    QString zone() const { return server.path(Cloud::container + QLatin1Char('/') + *Cloud::environment() + text("/Quillory")); }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The scoped clock and keychain need the objects they refer to, and the sender has to
    // go before the server and the folder it uses.
    VirtualClock clock{Date(760000000)};
    ScopedClock scopedClock{clock};
    MemoryKeychain keychain;
    ScopedKeychain scopedKeychain{keychain};
    QTemporaryDir dir{TestMain::scratch() + text("/receiver-XXXXXX")};
    DavServer server;
    std::shared_ptr<CloudSender> sender;
    QList<Item> notes;
    std::optional<QByteArray> macTag;
};

TEST_F(CloudReceiverTest, ATagCheckWithoutATagReadsTheWholeZone)
{
    const auto host = phone(text("phone"));
    // A new phone has no tag, which counts as a difference from the server's: the copy is cleared
    // first and then the whole zone is read.
    host->checkTag();
    const QStringList lines = host->traced();
    EXPECT_TRUE(lines.contains(text("server tag differs from ours: reading the whole zone"))) << lines.join(text("\n")).toStdString();
    EXPECT_TRUE(lines.contains(text("cleared")));
    // The generation record is one of the records read.
    EXPECT_TRUE(lines.contains(text("whole zone read: 4 records")));
    EXPECT_EQ(host->index.all(Source::notes).size(), 3);
    EXPECT_EQ(contents(host->folder + text("/cloud-generation.txt")), macTag);
    // This marker means that a whole-zone read is still owed. It must be gone once the read is
    // through, or the next receiver made on the folder would drop its copy.
    EXPECT_FALSE(QFile::exists(host->folder + text("/cloud-refetch")));

    // The same tag again: nothing to do.
    const qsizetype from = host->traced().size();
    // The tags now match, so the check ends without a trace and without touching the index.
    host->checkTag();
    EXPECT_EQ(tracedSince(*host, from), QStringList());
    EXPECT_EQ(host->index.all(Source::notes).size(), 3);
}

TEST_F(CloudReceiverTest, ATagCheckClearsTheCopyWhenTheZoneOrContainerWent)
{
    const auto zoneGone = phone(text("one"));
    const auto containerGone = phone(text("two"));
    // Two phones are filled while the zone is there, one for each kind of loss. The third is made
    // now but first checks when everything is gone.
    zoneGone->checkTag();
    containerGone->checkTag();
    const auto empty = phone(text("three"));

    ASSERT_TRUE(QDir(zone()).removeRecursively());
    qsizetype from = zoneGone->traced().size();
    zoneGone->checkTag();
    EXPECT_EQ(tracedSince(*zoneGone, from), QStringList{text("cleared")});
    EXPECT_TRUE(zoneGone->index.all(Source::notes).isEmpty());
    EXPECT_FALSE(QFile::exists(zoneGone->folder + text("/cloud-generation.txt")));

    // This removes the level above the zone too. The phone must treat a missing container just
    // like a missing zone.
    ASSERT_TRUE(QDir(server.path(Cloud::container)).removeRecursively());
    from = containerGone->traced().size();
    containerGone->checkTag();
    EXPECT_EQ(tracedSince(*containerGone, from), QStringList{text("cleared")});
    EXPECT_TRUE(containerGone->index.all(Source::notes).isEmpty());

    // A phone that holds nothing has nothing to clear.
    empty->checkTag();
    EXPECT_EQ(empty->traced(), QStringList());
}

TEST_F(CloudReceiverTest, ATagCheckWithoutAGenerationRecordChangesNothing)
{
    const auto host = phone(text("phone"));
    host->checkTag();
    // Only the tag's record goes, and the zone with its notes stays. A missing tag is no proof
    // that the data went, so the phone keeps its copy and its own tag.
    ASSERT_TRUE(QFile::remove(zone() + text("/generation")));
    const qsizetype from = host->traced().size();
    host->checkTag();
    EXPECT_EQ(tracedSince(*host, from), QStringList());
    EXPECT_EQ(host->index.all(Source::notes).size(), 3);
    EXPECT_EQ(contents(host->folder + text("/cloud-generation.txt")), macTag);
}

TEST_F(CloudReceiverTest, TheProbeTellsWhatTheServerAndThePhoneHold)
{
    const auto host = phone(text("phone"));
    // Fills the phone by an ordinary fetch instead of a tag check, and this sets the tag too, as
    // the probe's line shows.
    host->fetch();
    ASSERT_EQ(host->index.all(Source::notes).size(), 3);
    qsizetype from = host->traced().size();
    probe(*host);
    // The counts differ by one although nothing is missing: the server's four include the
    // generation record, which the phone keeps as its tag and not as an item.
    EXPECT_EQ(tracedSince(*host, from), (QStringList{text("server zones [\"Quillory\"]"),
                                                     text("server zone Quillory holds 4 records; this phone holds 3, tag set")}));

    ASSERT_TRUE(QDir(zone()).removeRecursively());
    from = host->traced().size();
    probe(*host);
    // Without zones there is no second line, since that line is written for a zone.
    EXPECT_EQ(tracedSince(*host, from), QStringList{text("server zones []")});

    // With the server stopped, the failure must end up as a traced line and not as an exception
    // out of the probe.
    server.stop();
    from = host->traced().size();
    probe(*host);
    EXPECT_EQ(tracedSince(*host, from), QStringList{text("probe failed 3")});
}

// What a phone's folder and index hold when a receiver is made on them, and what is left after.
TEST(CloudReceiverNamesTest, LoadingTheNamesDecidesWhetherTheCopyIsKept)
{
    const QString nameA = Cloud::recordName(text("notes:a"));
    const QString nameB = Cloud::recordName(text("notes:b"));
    // Builds the stored form of the names: a JSON object from record name to item id.
    const auto map = [](const QList<std::pair<QString, QString>> &entries) {
        QJsonObject object;
        for (const auto &[key, value] : entries)
            object.insert(key, value);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    };
    // The fields up to itemSource describe what is on disk and in the index before the receiver is
    // made. An empty optional or a false flag means that the file or preference isn't there at
    // all.
    struct Case {
        const char *name;
        std::optional<QByteArray> pref;
        std::optional<QByteArray> file;
        bool engineState;
        bool marker;
        Source itemSource;
        // Expected: the copy kept, and the names then in the preference.
        bool kept;
        QByteArray names;
    };
    // The copy is kept when its names can be trusted to match it. Where both stores have names
    // they are merged and the preference wins: {A: new} over {A: old, B: b} gives {A: new, B: b}.
    // An empty but readable "{}" is kept, while an engine state with no names at all is not.
    // Damage in either store drops the copy, even if the other one reads well.
    const QList<Case> table{
        {"the old file moves into the preference", std::nullopt, map({{nameA, text("notes:a")}}), true, false, Source::notes, true,
         map({{nameA, text("notes:a")}})},
        {"the preference wins over the old file", map({{nameA, text("notes:new")}}),
         map({{nameA, text("notes:old")}, {nameB, text("notes:b")}}), true, false, Source::notes, true,
         map({{nameA, text("notes:new")}, {nameB, text("notes:b")}})},
        {"an engine state without names", std::nullopt, std::nullopt, true, false, Source::notes, false, "{}"},
        {"neither engine state nor names", std::nullopt, std::nullopt, false, false, Source::notes, true, "{}"},
        {"names without a travelling item", map({{nameA, text("notes:a")}}), std::nullopt, true, false, Source::calendar, false, "{}"},
        {"a damaged preference", QByteArray("not json"), std::nullopt, true, false, Source::notes, false, "{}"},
        {"a damaged old file", map({{nameA, text("notes:a")}}), QByteArray("[1]"), true, false, Source::notes, false, "{}"},
        {"no names at all", QByteArray("{}"), std::nullopt, true, false, Source::notes, true, "{}"},
        {"a whole-zone read owed", map({{nameA, text("notes:a")}}), std::nullopt, true, true, Source::notes, false, "{}"},
    };
    for (const Case &row : table) {
        const QTemporaryDir dir(TestMain::scratch() + text("/names-XXXXXX"));
        const CloudFiles files{dir.path()};
        Index index(dir.filePath(text("copy.db")), std::nullopt);
        const Item item = ItemFactory::item(row.itemSource, text("a"), text("Kept"));
        const Item other = ItemFactory::item(Source::calendar, text("z"), text("Never travels"));
        // Here both items belong to calendar, so they go in together with one replace for that
        // source.
        if (row.itemSource == Source::calendar) {
            index.replace(Source::calendar, {item, other});
        } else {
            index.replace(row.itemSource, {item});
            index.replace(Source::calendar, {other});
        }
        if (row.pref)
            index.setPref(CloudReceiver::namesPref, QString::fromUtf8(*row.pref));
        if (row.file)
            write(files.names(), *row.file);
        if (row.engineState)
            write(files.engine(), "{}");
        // The marker has no content; that it exists is enough. Without it this row would be kept.
        if (row.marker)
            write(files.refetch(), {});

        const std::shared_ptr<CloudReceiver> receiver = CloudReceiver::make(dir.path(), index, SyncEngine::Mode::manual);
        ASSERT_TRUE(receiver) << row.name;
        // Clearing takes only items of sources that travel. In the calendar row the copy counts as
        // not kept, yet the calendar item must still be there.
        EXPECT_EQ(index.item(item.id).has_value(), row.kept || !Cloud::travels(row.itemSource)) << row.name;
        EXPECT_TRUE(index.item(other.id)) << row.name;
        const std::optional<QString> names = index.pref(CloudReceiver::namesPref);
        ASSERT_TRUE(names) << row.name;
        // Compared as parsed JSON, so the order of keys and the spacing don't matter.
        EXPECT_EQ(QJsonDocument::fromJson(names->toUtf8()), QJsonDocument::fromJson(row.names)) << row.name;
        // The engine state has to go together with the copy. If it stayed, the engine would take
        // the cleared records as already fetched and not bring them again.
        EXPECT_EQ(QFile::exists(files.engine()), row.engineState && row.kept) << row.name;
        // The old names file and the marker are used up in each row, whether the copy was kept or
        // not.
        EXPECT_FALSE(QFile::exists(files.names())) << row.name;
        EXPECT_FALSE(QFile::exists(files.refetch())) << row.name;
    }
}

// Events handed to a receiver the way its engine hands them.
class CloudReceiverEventsTest : public ::testing::Test {
protected:
    void handle(const SyncEvent &event) { host.receiver->handleEvent(event, engine); }
    // One fetched batch, with changed records and deleted names in the same event. The loop is
    // spun afterwards so that queued work has run before a test looks at the index or the change
    // count.
    void batch(const QList<CloudRecord> &records, const QStringList &deletions = {})
    {
        SyncEvent event;
        event.kind = SyncEvent::Kind::fetchedRecordZoneChanges;
        event.modifications = records;
        event.deletions = deletions;
        handle(event);
        TestLoop::spin();
    }
    static CloudRecord record(const QString &name, const QByteArray &json)
    {
        return {name, Cloud::recordType, json, std::nullopt};
    }
    static CloudRecord itemRecord(const Item &item) { return record(Cloud::recordName(item.id), WireItem::encode(item)); }
    std::optional<QByteArray> tag() const { return contents(host.folder + text("/cloud-generation.txt")); }

    QTemporaryDir dir{TestMain::scratch() + text("/events-XXXXXX")};
    ReceiverHost host{dir.path()};
    // Built on the host's receiver, so it must be declared after the host. It is also destroyed
    // first.
    SyncEngine engine{std::nullopt, *host.receiver, SyncEngine::Mode::manual};
};

TEST_F(CloudReceiverEventsTest, ABatchAppliesOnlyItemsOfItsOwnNames)
{
    batch({record(Cloud::generationName, "TAG-1")});
    EXPECT_EQ(tag(), QByteArray("TAG-1"));
    EXPECT_EQ(host.changes, 0) << "a tag alone changes no copy";

    const Item note = ItemFactory::item(Source::notes, text("a"), text("Shopping list"));
    const Item misnamed = ItemFactory::item(Source::notes, text("b"), text("Under another name"));
    const Item event = ItemFactory::item(Source::calendar, text("c"), text("Stays on the computer"));
    CloudRecord otherType = itemRecord(ItemFactory::item(Source::notes, text("d")));
    otherType.recordType = text("Other");
    // Of these records only the first note may reach the index. The others each fail on one point:
    // a name that doesn't belong to the item's id, a source that never travels, content that isn't
    // JSON, and another record type. The bad ones must not stop the good one.
    batch({record(Cloud::generationName, "TAG-1"), itemRecord(note), record(Cloud::recordName(text("notes:x")), WireItem::encode(misnamed)),
           itemRecord(event), record(QString(64, QLatin1Char('e')), "not json"), otherType});
    EXPECT_EQ(ItemFactory::ids(host.index.all(Source::notes)), QStringList{note.id});
    EXPECT_EQ(host.index.all(Source::calendar), QList<Item>());
    // Counted once for the batch, not once for each record.
    EXPECT_EQ(host.changes, 1);

    // "generation" and names the phone never held delete nothing.
    batch({}, {Cloud::generationName, QString(64, QLatin1Char('f'))});
    EXPECT_EQ(tag(), QByteArray("TAG-1"));
    EXPECT_EQ(host.changes, 1);
    // A deletion brings only the record name, a digest-like key, so the receiver has to find the
    // item through the names it stored with the earlier batch.
    batch({}, {Cloud::recordName(note.id)});
    EXPECT_EQ(host.index.all(Source::notes), QList<Item>());
    EXPECT_EQ(host.changes, 2);
}

TEST_F(CloudReceiverEventsTest, SigningOutOrLosingTheZoneClearsTheCopy)
{
    struct Case {
        const char *name;
        SyncEvent event;
        bool clears;
    };
    const auto account = [](CloudAccount::Change change) {
        SyncEvent event;
        event.kind = SyncEvent::Kind::accountChange;
        event.accountChange = change;
        return event;
    };
    // Puts both lists in one event, because a zone that is deleted and also listed as modified was
    // made again and must not clear the copy.
    const auto zones = [](const QStringList &modified, const QString &deleted) {
        SyncEvent event;
        event.kind = SyncEvent::Kind::fetchedDatabaseChanges;
        event.modifiedZones = modified;
        event.deletedZones = {{deleted, text("deleted")}};
        return event;
    };
    const QList<Case> table{
        {"sign-in", account(CloudAccount::Change::signIn), false},
        {"sign-out", account(CloudAccount::Change::signOut), true},
        {"switch", account(CloudAccount::Change::switchAccounts), true},
        {"zone deleted", zones({}, Cloud::zoneName), true},
        {"zone deleted and made again", zones({Cloud::zoneName}, Cloud::zoneName), false},
        {"another zone deleted", zones({}, text("Other")), false},
    };
    const Item note = ItemFactory::item(Source::notes, text("a"), text("Shopping list"));
    for (const Case &row : table) {
        // Filled again for each row, since the row before may have cleared both the note and the
        // tag.
        batch({record(Cloud::generationName, "TAG-1"), itemRecord(note)});
        ASSERT_TRUE(host.index.item(note.id)) << row.name;
        handle(row.event);
        // Checked straight after the event with no spin between, so the clearing has to be
        // finished when handleEvent returns. The copy and the tag go together: a tag left behind
        // would match the server's and hide that the notes are missing.
        EXPECT_EQ(!host.index.item(note.id), row.clears) << row.name;
        EXPECT_EQ(!tag(), row.clears) << row.name;
    }
    // Only the "zone deleted" row gives this exact text. The row with the zone made again has a
    // modified zone in its line, and the last row names another zone.
    EXPECT_EQ(host.traced().filter(text("zones changed [], deleted [\"Quillory deleted\"]")).size(), 1);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
