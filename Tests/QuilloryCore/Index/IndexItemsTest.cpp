/*
 * Checks how the index stores items: replacing a whole source, writing and removing single items,
 * merging changes, tracking whether a source is connected, and landing imports that arrive in
 * chunks. Tests write through one Index and read back through its own methods, and many also open
 * a second, raw connection to the same database file to count rows in the items and items_fts
 * tables. Those two tables must agree row by row after any write, which is what most of the raw
 * counts guard. A virtual clock makes import stamps exact, so they can be compared for equality.
 */
#include "Index/Index.h"

#include "Clock.h"
#include "Fixtures/ItemFactory.h"
#include "Fixtures/RawDatabase.h"
#include "IndexTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace QUILLORY_UNITY_ID {

using IndexTesting::freshPath;
using IndexTesting::key;

namespace {

// The tests rely on the id being the source, a colon and the key, so key "1" here is "notes:1" in
// their SQL and lookups.
Item note(const QString &key, const QString &title)
{
    return ItemFactory::item(Source::notes, key, title);
}

// Keeps the order of the items, so comparing titles also checks the order in which the index
// returned them.
QStringList titles(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names.append(item.title);
    return names;
}

// Members are built in the order declared: the index needs the path, and the scoped clock needs
// the clock it installs.
class IndexItemsTest : public ::testing::Test {
protected:
    QString path = freshPath();
    Index index{path, key()};
    // The half second matters: an import stamp only equals clock.now() if fractions of a second
    // survive being stored.
    VirtualClock clock{Date{800000000.5}};
    ScopedClock scoped{clock};

    // The condition is pasted into the SQL as it stands. Each call opens its own connection, so it
    // counts only what the index has committed.
    qint64 textRows(const QString &condition)
    {
        RawDatabase raw(path, key());
        return raw.number(QStringLiteral("SELECT count(*) FROM items_fts WHERE ") + condition);
    }
    // Full-text rows not under their own item's row number, and items without one: a text row
    // found by the number of another item's would be deleted or kept in its stead.
    qint64 textOutOfStep()
    {
        RawDatabase raw(path, key());
        // An orphaned text row joins to a NULL i.id. IS NOT counts it as different, where <> would
        // yield NULL and skip it. The second query finds the reverse case, items with no text row,
        // so a sum of 0 means the tables match one to one by row number.
        return raw.number(QStringLiteral("SELECT count(*) FROM items_fts f LEFT JOIN items i ON i.rowid=f.rowid "
                                         "WHERE i.id IS NOT f.id")) +
               raw.number(QStringLiteral("SELECT count(*) FROM items i LEFT JOIN items_fts f ON f.rowid=i.rowid "
                                         "WHERE f.rowid IS NULL"));
    }
};

} // namespace

// Covers both ends: an item with its fields filled in and one with the optional ones left out.
// Item equality compares the copy read back with the one written.
TEST_F(IndexItemsTest, ItemsReadBackAsTheyWereWritten)
{
    const Item full = ItemFactory::full(Source::notes, QStringLiteral("full"));
    const Item bare = ItemFactory::item(Source::mail, QStringLiteral("bare"), QStringLiteral("No dates"));
    index.replace(Source::notes, {full});
    index.upsert(bare);
    EXPECT_EQ(index.item(full.id), full);
    EXPECT_EQ(index.item(bare.id), bare);
    // An unknown id is an ordinary answer, an empty optional, and not an error.
    EXPECT_EQ(index.item(QStringLiteral("notes:none")), std::nullopt);

    RawDatabase raw(path, key());
    // Missing dates and colour must be stored as NULL. A 0 in their place would read back as a
    // real date.
    EXPECT_EQ(raw.number(QStringLiteral("SELECT count(*) FROM items WHERE id='mail:bare' AND start_at IS NULL AND "
                                        "end_at IS NULL AND due_at IS NULL AND modified_at IS NULL AND color IS NULL")),
              1);
    // Formatting with three decimals lets the number be compared as text and shows that the
    // quarter second was kept.
    EXPECT_EQ(raw.texts(QStringLiteral("SELECT printf('%.3f', start_at) FROM items WHERE id='notes:full'")),
              QStringList{QStringLiteral("1768307200.250")});
}

TEST_F(IndexItemsTest, StoredFormQuirksReadBackAsDocumented)
{
    Item spaced = note(QStringLiteral("1"), QStringLiteral("Spaced"));
    // Handles are split at spaces when read back, so the two written here return as three: "555
    // 1234" becomes "555" and "1234".
    spaced.handles = {QStringLiteral("ann@example.com"), QStringLiteral("555 1234")};
    index.upsert(spaced);
    EXPECT_EQ(index.item(spaced.id)->handles,
              (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("555"), QStringLiteral("1234")}));

    RawDatabase raw(path, key());
    // This row is written behind the index's back with values it would not write itself. Reading
    // must still succeed: the unknown source name falls back to calendar and the unparsable file
    // list becomes empty.
    raw.exec(QStringLiteral("INSERT INTO items(id, source, title, files) VALUES('x:1', 'nosuchapp', 'Odd', 'not json')"));
    const std::optional<Item> odd = index.item(QStringLiteral("x:1"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->source, Source::calendar);
    EXPECT_TRUE(odd->files.isEmpty());
}

// A replace must clear the rows and text of its own source, leave other sources alone, and move
// the import stamp.
TEST_F(IndexItemsTest, ReplaceSwapsOneSourceAndStampsIt)
{
    const Item event = ItemFactory::item(Source::calendar, QStringLiteral("e"), QStringLiteral("Standup"));
    index.replace(Source::calendar, {event});
    QList<Item> five;
    // Five old rows against three new ones, under different ids, so any row left behind would show
    // in the count.
    for (int i = 1; i <= 5; ++i)
        five.append(note(QString::number(i), QStringLiteral("Old %1").arg(i)));
    index.replace(Source::notes, five);
    clock.advance(60);
    // Written as Gamma, Alpha, Beta but expected back as Alpha, Beta, Gamma: the order comes from
    // reading by title, not from writing.
    index.replace(Source::notes, {note(QStringLiteral("c"), QStringLiteral("Gamma")),
                                  note(QStringLiteral("a"), QStringLiteral("Alpha")),
                                  note(QStringLiteral("b"), QStringLiteral("Beta"))});

    EXPECT_EQ(titles(index.all(Source::notes)), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(index.count(Source::notes), 3);
    // The old titles must leave the full-text table too, or a search would still match items that
    // are gone.
    EXPECT_TRUE(index.search(QStringLiteral("Old"), 10).isEmpty());
    EXPECT_EQ(titles(index.search(QStringLiteral("gamma"), 10)), QStringList{"Gamma"});
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 3);
    EXPECT_EQ(index.all(Source::calendar), QList<Item>{event});
    // The stamp is that of the second replace, 60 seconds after the first.
    EXPECT_EQ(index.importedAt(Source::notes), clock.now());
    // Neither source was switched on by hand: a replace is enough to make its source count as
    // enabled.
    EXPECT_EQ(index.enabledSources(), (QSet<Source>{Source::calendar, Source::notes}));

    clock.advance(60);
    // An empty list is a valid import that found nothing. It empties the source and still moves
    // the stamp.
    index.replace(Source::notes, {});
    EXPECT_EQ(index.count(Source::notes), 0);
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 0);
    EXPECT_EQ(index.importedAt(Source::notes), clock.now());
}

// Two ways for an id to collide inside one replace: given twice in the batch, and already held by
// a row of another source. Either could leave a second text row behind for the same id.
TEST_F(IndexItemsTest, AnIdGivenTwiceOrKeptByAnotherSourceKeepsOneFullTextRow)
{
    index.upsert(ItemFactory::item(Source::mail, QStringLiteral("moved"), QStringLiteral("Before")));
    Item moved = ItemFactory::item(Source::mail, QStringLiteral("moved"), QStringLiteral("After"));
    // Only the source changes. The id stays "mail:moved", and the stored row with that id still
    // belongs to mail, so clearing the notes rows does not remove it.
    moved.source = Source::notes;
    // "notes:1" comes first and last in the batch, and the later one must win.
    index.replace(Source::notes, {note(QStringLiteral("1"), QStringLiteral("First")), moved,
                                  note(QStringLiteral("1"), QStringLiteral("Second"))});

    EXPECT_EQ(index.item(QStringLiteral("notes:1"))->title, QStringLiteral("Second"));
    EXPECT_EQ(textRows(QStringLiteral("id='notes:1'")), 1);
    EXPECT_EQ(textRows(QStringLiteral("id='mail:moved'")), 1);
    // The overwritten titles, one from this batch and one from the earlier mail row, must no
    // longer be found.
    EXPECT_EQ(titles(index.search(QStringLiteral("first"), 10)), QStringList());
    EXPECT_EQ(titles(index.search(QStringLiteral("before"), 10)), QStringList());
    EXPECT_EQ(titles(index.search(QStringLiteral("second"), 10)), QStringList{"Second"});
    EXPECT_EQ(textOutOfStep(), 0);
}

// A replace is all or nothing: rows, text and stamp must be as before when one item fails.
TEST_F(IndexItemsTest, AFailureInsideReplaceLeavesTheIndexAsItWas)
{
    index.replace(Source::notes, {note(QStringLiteral("1"), QStringLiteral("Kept one")),
                                  note(QStringLiteral("2"), QStringLiteral("Kept two"))});
    const std::optional<Date> imported = index.importedAt(Source::notes);
    {
        RawDatabase raw(path, key());
        // The trigger becomes part of the database itself, so it also fires for inserts made
        // through the index's own connection.
        raw.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON items WHEN NEW.id='notes:bad' "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    }
    // Moves time on, so that a stamp wrongly updated by the failed replace would differ from the
    // one saved above.
    clock.advance(60);
    try {
        // The failing item sits in the middle, so a write that was not rolled back would show up
        // as "New" in the list.
        index.replace(Source::notes, {note(QStringLiteral("3"), QStringLiteral("New")),
                                      note(QStringLiteral("bad"), QStringLiteral("Bad")),
                                      note(QStringLiteral("4"), QStringLiteral("Newer"))});
        FAIL() << "the failure was not reported";
    } catch (const IndexError &error) {
        // The text raised inside SQLite reaches the caller unchanged as the error's message.
        EXPECT_EQ(error.message(), QStringLiteral("injected failure"));
    }
    EXPECT_EQ(titles(index.all(Source::notes)), (QStringList{"Kept one", "Kept two"}));
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 2);
    EXPECT_EQ(index.search(QStringLiteral("kept"), 10).size(), 2);
    EXPECT_EQ(index.importedAt(Source::notes), imported);

    // The connection is usable afterwards: no transaction was left open.
    EXPECT_NO_THROW(index.upsert(note(QStringLiteral("5"), QStringLiteral("Later"))));
    // The two items kept plus "Later"; the trigger only stops the id "notes:bad".
    EXPECT_EQ(index.count(Source::notes), 3);
}

TEST_F(IndexItemsTest, UpsertAndRemoveKeepBothTablesInStep)
{
    const Item first = note(QStringLiteral("1"), QStringLiteral("Draft"));
    index.upsert(first);
    Item changed = first;
    changed.title = QStringLiteral("Final");
    // The same id again, so this must update the one row and swap its text instead of adding a
    // second.
    index.upsert(changed);
    EXPECT_EQ(index.all(Source::notes), QList<Item>{changed});
    EXPECT_EQ(textRows(QStringLiteral("id='notes:1'")), 1);
    // Single writes are not an import: the source holds an item and still has no import date.
    EXPECT_EQ(index.importedAt(Source::notes), std::nullopt);
    index.upsert(note(QStringLiteral("2"), QStringLiteral("Other")));
    EXPECT_EQ(textOutOfStep(), 0);
    EXPECT_EQ(titles(index.search(QStringLiteral("final"), 10)), QStringList{"Final"});

    index.remove(first.id);
    // Removing an id that was never there does nothing and throws nothing.
    index.remove(QStringLiteral("notes:never"));
    EXPECT_EQ(index.count(Source::notes), 1);
    EXPECT_EQ(textRows(QStringLiteral("id='notes:1'")), 0);
    // The text row of "notes:2" must still sit under its own item's row number after its neighbour
    // is gone.
    EXPECT_EQ(textOutOfStep(), 0);
}

// One merge deletes ids, writes items and stamps sources. The sources to stamp are listed
// separately, so one can be stamped without any item of its own changing.
TEST_F(IndexItemsTest, MergeRemovesWritesAndStampsTheTouchedSources)
{
    index.replace(Source::notes, {note(QStringLiteral("1"), QStringLiteral("Gone")),
                                  note(QStringLiteral("2"), QStringLiteral("Stays"))});
    // Gives the three stamped sources different starting points: notes is on through its replace,
    // reminders is switched off, and mail has no state yet.
    index.setEnabled(Source::reminders, false);
    // Differs from the virtual clock on purpose, to show that the stamp is the time passed in and
    // not the current one.
    const Date at{700000000};
    // "notes:3" is new, "notes:2" is overwritten, "notes:1" goes, and the unknown id is passed
    // over without an error.
    index.merge({note(QStringLiteral("3"), QStringLiteral("Arrived")), note(QStringLiteral("2"), QStringLiteral("Edited"))},
                {QStringLiteral("notes:1"), QStringLiteral("notes:unknown")}, {Source::notes, Source::reminders, Source::mail},
                at);

    EXPECT_EQ(titles(index.all(Source::notes)), (QStringList{"Arrived", "Edited"}));
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 2);
    EXPECT_EQ(textOutOfStep(), 0);
    for (Source source : {Source::notes, Source::reminders, Source::mail})
        EXPECT_EQ(index.importedAt(source), at) << rawValue(source).toStdString();
    // A stamp never switches a source on or off.
    EXPECT_EQ(index.enabledSources(), (QSet<Source>{Source::notes, Source::mail}));
}

// Walks a source through never connected, enabled, imported, switched off, on again and
// disconnected, checking items and stamp as it goes.
TEST_F(IndexItemsTest, ConnectorRowsMoveThroughTheirStates)
{
    EXPECT_EQ(index.importedAt(Source::safari), std::nullopt);
    // Disconnecting a source that was never connected is allowed and must not leave it looking
    // imported or enabled.
    index.disconnect(Source::safari);
    EXPECT_EQ(index.importedAt(Source::safari), std::nullopt);
    EXPECT_FALSE(index.enabledSources().contains(Source::safari));

    // Being enabled and having been imported are separate: switching on gives no import date.
    index.setEnabled(Source::notes, true);
    EXPECT_EQ(index.importedAt(Source::notes), std::nullopt);
    index.replace(Source::notes, {note(QStringLiteral("1"), QStringLiteral("One"))});
    // Switching off keeps the items and the stamp, so switching on again needs no new import.
    index.setEnabled(Source::notes, false);
    EXPECT_EQ(index.count(Source::notes), 1);
    EXPECT_EQ(index.importedAt(Source::notes), clock.now());
    EXPECT_TRUE(index.enabledSources().isEmpty());
    index.setEnabled(Source::notes, true);
    EXPECT_EQ(index.importedAt(Source::notes), clock.now());

    // Unlike switching off, disconnecting also deletes the items, their text and the stamp.
    index.disconnect(Source::notes);
    EXPECT_EQ(index.count(Source::notes), 0);
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 0);
    EXPECT_EQ(index.importedAt(Source::notes), std::nullopt);
    EXPECT_TRUE(index.enabledSources().isEmpty());
    EXPECT_EQ(index.count(Source::mail), 0);
}

// Chunks can be added at any time, but landing them checks the connection, so an import that ends
// after a disconnect cannot bring the items back.
TEST_F(IndexItemsTest, AnImportLandsOnlyWhileTheSourceIsConnected)
{
    const QList<Item> items{note(QStringLiteral("1"), QStringLiteral("One")), note(QStringLiteral("2"), QStringLiteral("Two"))};
    // Never connected, then connected, then off again after a write.
    index.addToImport(Source::notes, items, true);
    // The refusal is a false return, not an error, and it must not create any state for the
    // source.
    EXPECT_FALSE(index.landImport(Source::notes, QStringLiteral("s1")));
    EXPECT_EQ(index.count(Source::notes), 0);
    EXPECT_EQ(index.importedAt(Source::notes), std::nullopt);
    EXPECT_FALSE(index.enabledSources().contains(Source::notes));

    index.setEnabled(Source::notes, true);
    // Nothing has been added since the refusal, so this lands an empty import. Had the refused
    // chunks been kept, the count below would be 2.
    EXPECT_TRUE(index.landImport(Source::notes, QStringLiteral("s1")));
    EXPECT_EQ(index.count(Source::notes), 0) << "the refused chunks are gone";
    index.addToImport(Source::notes, items, true);
    EXPECT_TRUE(index.landImport(Source::notes, QStringLiteral("s1")));
    EXPECT_EQ(index.count(Source::notes), 2);
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 2);
    EXPECT_EQ(index.importedAt(Source::notes), clock.now());
    // The second argument of landImport is remembered with the source until something else writes
    // to it.
    EXPECT_EQ(index.importedStore(Source::notes), QStringLiteral("s1"));

    index.disconnect(Source::notes);
    // Adding is accepted even now that the source is disconnected; only the landing below refuses.
    index.addToImport(Source::notes, items, true);
    EXPECT_FALSE(index.landImport(Source::notes, QStringLiteral("s1")));
    EXPECT_EQ(index.count(Source::notes), 0);
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 0);
    EXPECT_EQ(index.importedAt(Source::notes), std::nullopt);
    EXPECT_EQ(index.importedStore(Source::notes), std::nullopt);
    EXPECT_EQ(textOutOfStep(), 0);
}

// Until landImport is called, chunks are invisible to listing and search; then they replace the
// source's items in one step, with the same id rules as a replace.
TEST_F(IndexItemsTest, ChunksWaitUnseenUntilTheyLandTogether)
{
    index.setEnabled(Source::notes, true);
    index.replace(Source::notes, {note(QStringLiteral("old"), QStringLiteral("Old walnut"))});
    index.upsert(ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Mail")));
    // The last argument marks the first chunk of a read, which clears whatever was still waiting
    // for the source. Later chunks pass false and are added to it.
    index.addToImport(Source::notes, {note(QStringLiteral("1"), QStringLiteral("First juniper")),
                                      note(QStringLiteral("2"), QStringLiteral("Second"))}, true);
    // The second chunk gives "1" again (the later one wins) and takes over the id of a mail.
    Item taken = note(QStringLiteral("m"), QStringLiteral("Taken"));
    // note() made the id "notes:m". Changing it to the mail item's id makes the landing take over
    // a row owned by another source.
    taken.id = QStringLiteral("mail:m");
    index.addToImport(Source::notes, {note(QStringLiteral("1"), QStringLiteral("First again")), taken}, false);

    EXPECT_EQ(titles(index.all(Source::notes)), QStringList{QStringLiteral("Old walnut")});
    EXPECT_EQ(index.search(QStringLiteral("juniper"), 10).size(), 0);

    ASSERT_TRUE(index.landImport(Source::notes, std::nullopt));
    // Four items were added but "notes:1" came twice, so three land, and "First juniper" is not
    // among them.
    EXPECT_EQ(titles(index.all(Source::notes)),
              (QStringList{QStringLiteral("First again"), QStringLiteral("Second"), QStringLiteral("Taken")}));
    // The mail source loses its only item, because that row now belongs to notes.
    EXPECT_EQ(index.count(Source::mail), 0);
    EXPECT_EQ(textRows(QStringLiteral("source='notes'")), 3);
    EXPECT_EQ(textRows(QStringLiteral("id='notes:1'")), 1);
    EXPECT_EQ(textRows(QStringLiteral("id='mail:m'")), 1);
    EXPECT_EQ(index.search(QStringLiteral("walnut"), 10).size(), 0);
    EXPECT_EQ(index.search(QStringLiteral("again"), 10).size(), 1);
    EXPECT_EQ(textOutOfStep(), 0);
    // Landed chunks are gone: landing again empties the source.
    ASSERT_TRUE(index.landImport(Source::notes, std::nullopt));
    // The landing succeeds with nothing waiting, which counts as an import of no items.
    EXPECT_EQ(index.count(Source::notes), 0);
}

TEST_F(IndexItemsTest, ChunksThatNeverLandLeaveTheOldItemsWhole)
{
    index.setEnabled(Source::notes, true);
    index.replace(Source::notes, {note(QStringLiteral("old"), QStringLiteral("Old"))});
    // A read that failed drops its chunks; one that ended with the program leaves them, and the
    // next read's first chunk clears them.
    index.addToImport(Source::notes, {note(QStringLiteral("1"), QStringLiteral("Failed read"))}, true);
    index.dropImport(Source::notes);
    index.addToImport(Source::notes, {note(QStringLiteral("2"), QStringLiteral("Ended read"))}, true);
    // One read was dropped and another is still waiting, and neither has touched the stored items.
    EXPECT_EQ(titles(index.all(Source::notes)), QStringList{QStringLiteral("Old")});
    // Being a first chunk, this clears "Ended read", so only "Whole read" lands.
    index.addToImport(Source::notes, {note(QStringLiteral("3"), QStringLiteral("Whole read"))}, true);
    ASSERT_TRUE(index.landImport(Source::notes, std::nullopt));
    EXPECT_EQ(titles(index.all(Source::notes)), QStringList{QStringLiteral("Whole read")});

    // So does an empty first chunk, for a read that found nothing.
    index.addToImport(Source::notes, {note(QStringLiteral("4"), QStringLiteral("Ended read"))}, true);
    // A read that finds nothing must still send an empty first chunk. Without it the landing would
    // bring in the leftover "Ended read".
    index.addToImport(Source::notes, {}, true);
    ASSERT_TRUE(index.landImport(Source::notes, std::nullopt));
    EXPECT_EQ(index.count(Source::notes), 0);
}

// The store stamp says which store the items were landed from. Once anything else changes them
// that no longer holds, so each such write must clear it.
TEST_F(IndexItemsTest, AnyOtherWriteOfASourceForgetsItsStoreStamp)
{
    // Each entry changes notes by another route. The merge names no sources to stamp, so there the
    // removed id alone must be enough to forget the stamp.
    const std::vector<std::pair<const char *, std::function<void(Index &)>>> writes = {
        {"replace", [](Index &index) { index.replace(Source::notes, {}); }},
        {"upsert", [](Index &index) { index.upsert(note(QStringLiteral("new"), QStringLiteral("New"))); }},
        {"remove", [](Index &index) { index.remove(QStringLiteral("notes:1")); }},
        {"merge", [](Index &index) { index.merge({}, {QStringLiteral("notes:1")}, {}, Date{1}); }},
        {"disconnect", [](Index &index) { index.disconnect(Source::notes); }},
    };
    for (const auto &[name, write] : writes) {
        // Needed before landing, since landImport refuses a source that is not connected.
        index.setEnabled(Source::notes, true);
        index.addToImport(Source::notes, {note(QStringLiteral("1"), QStringLiteral("One"))}, true);
        ASSERT_TRUE(index.landImport(Source::notes, QStringLiteral("stamp")));
        // The counter-check: a write to mail must leave the stamp of notes alone.
        index.upsert(ItemFactory::item(Source::mail, QStringLiteral("m"), QStringLiteral("Other source")));
        ASSERT_EQ(index.importedStore(Source::notes), QStringLiteral("stamp")) << name;
        write(index);
        EXPECT_EQ(index.importedStore(Source::notes), std::nullopt) << name;
    }
}

// One thread replaces the source over and over while another counts it, both through the same
// Index object.
TEST_F(IndexItemsTest, ThreadsShareTheIndexWithoutSeeingHalfAnImport)
{
    QList<Item> batch;
    for (int i = 0; i < 200; ++i)
        batch.append(note(QString::number(i), QStringLiteral("Batch item %1").arg(i)));
    std::atomic<bool> torn = false;
    std::thread writer([&] {
        // Even rounds write the first 100 items and odd rounds all 200, so complete states differ
        // clearly in size.
        for (int round = 0; round < 20; ++round)
            index.replace(Source::notes, round % 2 ? batch : batch.mid(0, 100));
    });
    std::thread reader([&] {
        for (int round = 0; round < 200; ++round) {
            const int n = index.count(Source::notes);
            // 0 is the count before the first replace. Any number other than these three would
            // mean the reader saw a replace half done.
            if (n != 0 && n != 100 && n != 200)
                torn = true;
        }
    });
    writer.join();
    reader.join();
    EXPECT_FALSE(torn);
    // The last round is number 19, which is odd, so the full batch is what remains.
    EXPECT_EQ(index.count(Source::notes), 200);
}
} // namespace QUILLORY_UNITY_ID
