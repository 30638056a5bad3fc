/*
 * Checks how a cloud plan is worked out from two inputs: the items each source lists now and the
 * ledger of what the server has confirmed. The helpers close the loop: make compares lists with a
 * ledger, confirm applies the resulting plan to that ledger, and the next make starts from there.
 * From this the tests pin which records are saved, deleted or held back. The last test covers the
 * ledger alone, its counts and its round trip through a file in a scratch folder.
 */
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudPlan.h"
#include "CloudSync/WireItem.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The id joins the source's raw value and the number, so item(Source::notes, 2) has the id
// "notes:2". The tests rely on that when they pass such literals to Cloud::recordName.
Item item(Source source, int number, const QString &title = QStringLiteral("title"))
{
    return Item{.id = rawValue(source) + QStringLiteral(":%1").arg(number), .source = source, .title = title};
}

// Numbers start at 1, and a count of 0 gives an empty list, which stands for a source that is
// present but reads empty.
QList<Item> items(Source source, int count)
{
    QList<Item> list;
    for (int i = 1; i <= count; ++i)
        list.append(item(source, i));
    return list;
}

// The ledger after the server confirmed every save and delete of the plan.
CloudLedger confirm(CloudLedger ledger, const CloudPlan &plan)
{
    // The ledger comes in by value, so the caller's stays as it was and can be planned against
    // again. A save under a name already in the ledger replaces the old entry.
    for (auto it = plan.saves.cbegin(); it != plan.saves.cend(); ++it)
        ledger.sent.insert(it.key(), it->entry);
    for (const QString &name : plan.deletes)
        ledger.sent.remove(name);
    return ledger;
}

// Goes through a real plan instead of writing entries by hand, so the digests match what make
// computes for the same items. Sources that never travel leave no entry.
CloudLedger sentOf(const QHash<Source, QList<Item>> &items)
{
    return confirm({}, CloudPlan::make(items, {}));
}

QStringList names(const QList<Item> &list)
{
    QStringList result;
    for (const Item &each : list)
        result.append(Cloud::recordName(each.id));
    // Sorted because the result is compared with a plan's deletes, which come in name order.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

TEST(CloudPlanTest, SavesWhatIsNewOrChangedAndNothingElse)
{
    const QHash<Source, QList<Item>> notes{{Source::notes, items(Source::notes, 3)}};
    const CloudPlan first = CloudPlan::make(notes, {});
    EXPECT_EQ(first.saves.size(), 3);
    EXPECT_TRUE(first.deletes.isEmpty());
    EXPECT_TRUE(first.held.isEmpty());
    for (const Item &note : notes[Source::notes]) {
        const CloudPlan::Save save = first.saves.value(Cloud::recordName(note.id));
        EXPECT_EQ(save.data, WireItem::encode(note));
        EXPECT_EQ(save.entry, (CloudLedger::Entry{Cloud::digest(save.data), note.id, QStringLiteral("notes")}));
    }

    const CloudLedger ledger = confirm({}, first);
    // Planning the same items against the confirmed ledger must give nothing, or every run would
    // send everything again.
    EXPECT_TRUE(CloudPlan::make(notes, ledger).isEmpty());

    // One note changed, one moved to another app's list, one gone.
    const QHash<Source, QList<Item>> later{{Source::notes, {item(Source::notes, 1, QStringLiteral("new title"))}},
                                           {Source::textedit, {item(Source::notes, 2)}}};
    // Item 1 has a new title and so a new digest. Item 2 is the same item, but under the textedit
    // key, and that alone must cause a save. Item 3 is in no list and is deleted.
    const CloudPlan second = CloudPlan::make(later, ledger);
    EXPECT_EQ(QSet<QString>(second.saves.keyBegin(), second.saves.keyEnd()),
              (QSet<QString>{Cloud::recordName("notes:1"), Cloud::recordName("notes:2")}));
    EXPECT_EQ(second.saves.value(Cloud::recordName("notes:2")).entry.source, QStringLiteral("textedit"));
    EXPECT_EQ(second.deletes, QStringList{Cloud::recordName("notes:3")});

    // After an account change every record goes again; the gone one is still deleted.
    const CloudPlan again = CloudPlan::make(later, ledger.unconfirmed());
    // Unconfirmed entries still carry their names, which is how the plan knows that notes:3 has to
    // be deleted.
    EXPECT_EQ(again.saves.size(), 2);
    EXPECT_EQ(again.deletes, QStringList{Cloud::recordName("notes:3")});
}

TEST(CloudPlanTest, KeepsTheRecordsOfAnAppThatSuddenlyReadsEmpty)
{
    struct Case {
        const char *name;
        int sent;
        std::optional<int> readNow; // none: the app is absent (not connected or off for the phone)
        int deletes;
        QList<Source> held;
    };
    // The limit lies between 9 and 10 sent records: with 10, an empty list holds the source and
    // deletes nothing, while with 9 all nine go. Reading 11 of 12 is an ordinary single delete.
    const Case cases[] = {
        {"12 sent, reads empty", 12, 0, 0, {Source::notes}},
        {"exactly 10 sent, reads empty", 10, 0, 0, {Source::notes}},
        {"9 sent, reads empty", 9, 0, 9, {}},
        {"12 sent, reads 11", 12, 11, 1, {}},
        {"12 sent, absent", 12, std::nullopt, 12, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CloudLedger ledger = sentOf({{Source::notes, items(Source::notes, c.sent)}});
        // The one safari item is new in each case, so the single save shows that holding notes
        // doesn't stop other sources.
        QHash<Source, QList<Item>> now{{Source::safari, items(Source::safari, 1)}};
        // An absent app has no key at all, while a count of 0 inserts an empty list. Only the
        // second can be held.
        if (c.readNow)
            now.insert(Source::notes, items(Source::notes, *c.readNow));
        const CloudPlan plan = CloudPlan::make(now, ledger);
        EXPECT_EQ(plan.deletes.size(), c.deletes);
        EXPECT_EQ(plan.held, c.held);
        EXPECT_EQ(plan.saves.size(), 1);
    }
}

TEST(CloudPlanTest, DeletesWhatMayNotOrCanNotTravelInNameOrder)
{
    CloudLedger ledger = sentOf({{Source::mail, items(Source::mail, 12)},
                                 {Source::books, items(Source::books, 10)},
                                 {Source::safari, items(Source::safari, 3)}});
    // Put in by hand, because a plan makes no save for calendar and so sentOf could not produce
    // such an entry.
    ledger.sent.insert(Cloud::recordName("walkman:1"), CloudLedger::Entry{"d", "walkman:1", "walkman"});
    ledger.sent.insert(Cloud::recordName("calendar:1"), CloudLedger::Entry{"d", "calendar:1", "calendar"});

    const CloudPlan plan = CloudPlan::make({{Source::mail, {}},
                                            {Source::books, {}},
                                            {Source::calendar, items(Source::calendar, 2)},
                                            {Source::photos, items(Source::photos, 2)}},
                                           ledger);
    EXPECT_TRUE(plan.saves.isEmpty()) << "calendar and photos never travel";
    // Books comes before mail although the hash has no order of its own, so held must be sorted.
    EXPECT_EQ(plan.held, (QList<Source>{Source::books, Source::mail}));
    QStringList expected = names(items(Source::safari, 3));
    expected << Cloud::recordName("walkman:1") << Cloud::recordName("calendar:1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(plan.deletes, expected);
}

TEST(CloudLedgerTest, CountsLoadsAndSaves)
{
    CloudLedger ledger = sentOf({{Source::notes, items(Source::notes, 3)}, {Source::mail, items(Source::mail, 2)}});
    // One of the five entries loses its confirmation: notes still counts 3, but only 4 are
    // confirmed.
    ledger.sent[Cloud::recordName("notes:1")].digest = CloudLedger::unconfirmedDigest;
    EXPECT_EQ(ledger.count(Source::notes), 3);
    EXPECT_EQ(ledger.count(Source::safari), 0);
    EXPECT_EQ(ledger.confirmed(), 4);
    EXPECT_EQ(ledger.unconfirmed().confirmed(), 0);
    EXPECT_EQ(ledger.unconfirmed().count(Source::mail), 2);

    QTemporaryDir dir(TestMain::scratch() + QStringLiteral("/ledger-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("cloud-sent.json"));
    EXPECT_EQ(CloudLedger::load(path), CloudLedger{});
    ASSERT_TRUE(ledger.save(path));
    EXPECT_EQ(CloudLedger::load(path), ledger);
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Valid JSON of the wrong shape, text that isn't JSON, and an entry whose source is a number
    // all load as an empty ledger.
    for (const QByteArray &other : {QByteArray(R"({"names":{}})"), QByteArray("[]"), QByteArray("nonsense"),
                                    QByteArray(R"({"sent":{"ab":{"digest":"d","itemID":"notes:1","source":3}}})")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
        file.close();
        EXPECT_EQ(CloudLedger::load(path), CloudLedger{}) << other.toStdString();
    }

    // A ledger that can't be written leaves the old file as it was.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    // A folder with something in it stands at the target path, so no file can take its place.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    EXPECT_FALSE(ledger.save(blocked));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}
} // namespace QUILLORY_UNITY_ID
