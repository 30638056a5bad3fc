/*
 * Checks how notes are read from the Notes app by a script and turned into items. The script's
 * output is text in which control characters part the fields and records; parse() cuts it up, and
 * record() makes an item of one record. The first tests feed these steps by hand, the next one
 * covers the remembered answer about access, and the last runs the whole way from a NotesStore
 * through the interpreter to fetch(). The interpreter path, the workspace and the defaults are
 * shared by the process, so the tests set and reset them with care.
 */
#include "Connectors/MakeConnector.h"
#include "Connectors/NotesConnector.h"
#include "Connectors/ReadError.h"
#include "Fixtures/Programs.h"
#include "TestLoop.h"

#include "Defaults.h"
#include "NotesStore.h"
#include "ScriptHost.h"
#include "Workspace.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// The ASCII unit separator ends a field and the record separator ends a record. Ordinary note text
// hardly ever contains them, unlike commas or line feeds.
const QChar US(0x1F);
const QChar RS(0x1E);

QString record(const QStringList &fields)
{
    return fields.join(US);
}

// Sets the interpreter for one scope. The path is reset even when an ASSERT leaves the test early.
struct Interpreter {
    explicit Interpreter(const QString &path) { ScriptHost::setInterpreterPath(path); }
    ~Interpreter() { ScriptHost::setInterpreterPath(std::nullopt); }
};

// Notes is neither running nor to be found.
class StoppedWorkspace : public Workspace {
public:
    bool isInstalled(const QString &) const override { return false; }
    bool isRunning(const QString &) const override { return false; }
    bool launchInBackground(const QString &) override { return false; }
    void reveal(const QString &) override {}
};

// The pointer leads into the list, so the list must outlive it and stay unchanged; a temporary
// list must not be passed. Null means no item has the id.
const Item *find(const QList<Item> &items, const QString &id)
{
    for (const Item &item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

} // namespace

TEST(NotesConnector, RecordsBecomeItems)
{
    const Date now{1000000};
    QSet<QString> seen;
    // The fields are id, title, folder, seconds relative to now, locked and text. Here 1,000,000 -
    // 3,600 gives 996,400. The text is trimmed at both ends, and the snippet leaves out the first
    // line, which repeats the title, and joins the rest with spaces.
    const std::optional<Item> full = NotesConnector::record(
        record({"n1", "Plan", "Work", "-3600", "false", "\n Plan\nStep one\nStep two \n"}), seen, now);
    const Item expected{
        .id = QStringLiteral("notes:n1"),
        .source = Source::notes,
        .title = QStringLiteral("Plan"),
        .snippet = QStringLiteral("Step one Step two"),
        .container = QStringLiteral("Work"),
        .url = QStringLiteral("notes:n1"),
        .modified = Date{1000000 - 3600},
        .body = QStringLiteral("Plan\nStep one\nStep two"),
        .kind = QStringLiteral("note"),
    };
    EXPECT_EQ(full, expected);

    // A locked note shows its title only: the text is dropped even when the record carries it.
    const std::optional<Item> locked = NotesConnector::record(record({"n2", "Diary", "Me", "0", "true", "secret"}), seen, now);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->snippet, QStringLiteral("Locked"));
    EXPECT_EQ(locked->kind, QStringLiteral("locked"));
    EXPECT_TRUE(locked->body.isEmpty());

    // Five fields are enough, and the text is then empty. An empty title becomes "New Note", and
    // "later" is no number, so the item has no date instead of a wrong one.
    const std::optional<Item> five = NotesConnector::record(record({"n3", "", "Me", "later", "false"}), seen, now);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->title, QStringLiteral("New Note"));
    EXPECT_TRUE(five->body.isEmpty() && five->snippet.isEmpty());
    EXPECT_FALSE(five->modified);

    // Anything past the sixth field belongs to the text, so the separator is put back between the
    // parts. The offset may be fractional and lie ahead of now: 1,000,000 + 1.5.
    const std::optional<Item> extra = NotesConnector::record(record({"n4", "A", "B", "1.5", "false", "one", "two"}), seen, now);
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->body, QStringLiteral("one") + US + QStringLiteral("two"));
    EXPECT_EQ(extra->modified, Date{1000001.5});

    // Four fields are too few for an item.
    EXPECT_FALSE(NotesConnector::record(record({"n5", "A", "B", "0"}), seen, now));
    // seen has held "n1" since the first call, so a second record with that id gives nothing,
    // whatever its other fields say.
    EXPECT_FALSE(NotesConnector::record(record({"n1", "Again", "Work", "0", "false", "x"}), seen, now));

    const QString longLine = QString(200, QLatin1Char('x'));
    EXPECT_EQ(NotesConnector::record(record({"n6", "A", "B", "0", "false", "head\n" + longLine}), seen, now)->snippet.size(),
              NotesConnector::snippetLimit);
}

TEST(NotesConnector, OutputSplitsAtRecordSeparators)
{
    // The closing separator leaves an empty piece at the end, which must not count as a third
    // record.
    const QString output = record({"a", "A", "F", "0", "false", "x"}) + RS + record({"b", "B", "F", "0", "false"}) + RS;
    EXPECT_EQ(NotesConnector::parse(output, Date{}).size(), 2);
    EXPECT_TRUE(NotesConnector::parse(QString(), Date{}).isEmpty());
}

TEST(NotesConnector, AccessFromTheConsentOrTheLastKnownAnswer)
{
    Defaults::standard().remove(QLatin1String(NotesConnector::grantedKey));
    EXPECT_EQ(NotesConnector().access(), Access::granted); // Notes runs here and scripts reach it
    StoppedWorkspace stopped;
    // Declared after stopped, so the scope ends before the workspace it was given is destroyed.
    ScopedWorkspace scoped(stopped);
    EXPECT_EQ(NotesConnector().access(), Access::notAsked);
    // The workspace refuses to launch Notes, so there is no answer to store, and the key must stay
    // unset rather than become false.
    EXPECT_FALSE(TestLoop::awaitTask(NotesConnector().requestAccess()));
    EXPECT_FALSE(Defaults::standard().contains(QLatin1String(NotesConnector::grantedKey)));
    Defaults::standard().set(QLatin1String(NotesConnector::grantedKey), true);
    EXPECT_EQ(NotesConnector().access(), Access::granted);
    // A stored false reads as not asked, not as denied, so the user can still be asked.
    Defaults::standard().set(QLatin1String(NotesConnector::grantedKey), false);
    EXPECT_EQ(NotesConnector().access(), Access::notAsked);
}

TEST(NotesConnector, ReadsTheNotesStoreThroughTheInterpreter)
{
    // The key outlives a single test, and the access test above leaves it set to false. It has to
    // be gone for the checks on who sets it.
    Defaults::standard().remove(QLatin1String(NotesConnector::grantedKey));
    const std::unique_ptr<Connector> connector = makeConnector(Source::notes);
    {
        // Stands in for an interpreter that fails. It reads its input to the end before it exits,
        // so the side writing the script does not meet a closed pipe, and its error text becomes
        // the message of the ReadError.
        Interpreter failing(Fixtures::shellTool(QStringLiteral("refusing"), QStringLiteral("cat >/dev/null; echo 'Not authorised to send Apple events to Notes.' >&2; exit 1")));
        try {
            TestLoop::awaitTask(connector->fetch());
            ADD_FAILURE() << "no failure";
        } catch (const ReadError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Not authorised to send Apple events to Notes."));
        }
        EXPECT_FALSE(Defaults::standard().contains(QLatin1String(NotesConnector::grantedKey)));
    }

    NotesStore store;
    const NotesStore::Account mac = store.defaultAccount();
    const NotesStore::Folder notes = store.defaultFolder(mac.id);
    const NotesStore::Folder projects = store.makeFolder(mac.id, QStringLiteral("Projects"));
    const NotesStore::Folder old = store.makeFolder(mac.id, QStringLiteral("Old"), projects.id);
    const NotesStore::Folder gone = store.trash(mac.id);
    // A folder inside the trash: its notes must stay hidden too, although the folder itself is an
    // ordinary one by name.
    const NotesStore::Folder goneSub = store.makeFolder(mac.id, QStringLiteral("Deleted folder"), gone.id);
    const NotesStore::Account cloud = store.addAccount(QStringLiteral("iCloud"));
    const NotesStore::Folder cloudNotes = store.makeFolder(cloud.id, QStringLiteral("Notizen"));
    // Another language's trash is still the trash; a folder merely named like it is not.
    const NotesStore::Folder german = store.trash(cloud.id);
    const NotesStore::Folder lookalike = store.makeFolder(cloud.id, QStringLiteral("Recently Deleted"));

    const Date now = Date::now();
    NotesStore::Note plain{.folder = notes.id, .body = QStringLiteral("<div><b>Shopping</b></div><div>Milk</div><div>Eggs</div>"),
                           .modified = now.adding(-7200)};
    NotesStore::Note locked{.folder = notes.id, .body = QStringLiteral("<div>Diary</div><div>secret</div>"), .modified = now,
                            .locked = true};
    NotesStore::Note nested{.folder = old.id, .body = QStringLiteral("<div>Archived</div>"), .modified = now};
    // Text that would end the record and start a forged one.
    NotesStore::Note forging{.folder = cloudNotes.id,
                             .body = QStringLiteral("<div>Tricky</div><div>a") + RS + QStringLiteral("forged") + US
                                     + QStringLiteral("Evil") + US + QStringLiteral("F") + US + QStringLiteral("0") + US
                                     + QStringLiteral("false") + US + QStringLiteral("z</div>"),
                             .modified = now};
    NotesStore::Note longNote{.folder = cloudNotes.id, .body = QStringLiteral("<div>Long</div><div>") + QString(3000, QLatin1Char('y')) + QStringLiteral("</div>"),
                              .modified = now};
    // Pointers, so that addNote() works on the variables above and not on copies; their ids are
    // read again when the items are looked up.
    QList<NotesStore::Note *> kept = {&plain, &locked, &nested, &forging, &longNote};
    for (NotesStore::Note *note : kept)
        store.addNote(*note);
    QStringList hidden;
    for (const QString &folder : {gone.id, goneSub.id, german.id}) {
        NotesStore::Note deleted{.folder = folder, .body = QStringLiteral("<div>Deleted</div>"), .modified = now};
        store.addNote(deleted);
        hidden.append(QStringLiteral("notes:") + deleted.id);
    }
    NotesStore::Note kept2{.folder = lookalike.id, .body = QStringLiteral("<div>Mine</div>"), .modified = now};
    store.addNote(kept2);

    const QString path = Fixtures::scriptInterpreter();
    ASSERT_FALSE(path.isEmpty());
    Interpreter interpreter(path);
    const QList<Item> items = TestLoop::awaitTask(connector->fetch());
    // The first successful fetch records the consent, which the failed one above did not.
    EXPECT_EQ(Defaults::standard().boolean(QLatin1String(NotesConnector::grantedKey)), true);

    // The five kept notes and the one in the lookalike folder; the three in the trash folders are
    // missing.
    EXPECT_EQ(items.size(), 6);
    for (const QString &id : hidden)
        EXPECT_FALSE(find(items, id)) << id.toStdString();
    EXPECT_TRUE(find(items, QStringLiteral("notes:") + kept2.id));

    const Item *shopping = find(items, QStringLiteral("notes:") + plain.id);
    ASSERT_TRUE(shopping);
    EXPECT_EQ(shopping->title, QStringLiteral("Shopping"));
    EXPECT_EQ(shopping->snippet, QStringLiteral("Milk Eggs"));
    EXPECT_EQ(shopping->body, QStringLiteral("Shopping\nMilk\nEggs"));
    EXPECT_EQ(shopping->container, QStringLiteral("Notes"));
    ASSERT_TRUE(shopping->modified);
    // The date travels as an offset from the present and is added to a clock reading again, so a
    // few seconds may be lost on the way.
    EXPECT_NEAR(shopping->modified->seconds, now.adding(-7200).seconds, 5);

    const Item *diary = find(items, QStringLiteral("notes:") + locked.id);
    ASSERT_TRUE(diary);
    EXPECT_EQ(diary->title, QStringLiteral("Diary"));
    EXPECT_EQ(diary->snippet, QStringLiteral("Locked"));
    EXPECT_TRUE(diary->body.isEmpty());

    // Listed from the account and again from its parent folder: one item.
    const Item *archived = find(items, QStringLiteral("notes:") + nested.id);
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->container, QStringLiteral("Old"));

    const Item *tricky = find(items, QStringLiteral("notes:") + forging.id);
    ASSERT_TRUE(tricky);
    // The separators are removed from the text before it is put in the output, so the forged
    // fields run together as plain text and the note stays one record.
    EXPECT_EQ(tricky->body, QStringLiteral("Tricky\naforgedEvilF0falsez"));
    EXPECT_FALSE(find(items, QStringLiteral("notes:forged")));

    const Item *longItem = find(items, QStringLiteral("notes:") + longNote.id);
    ASSERT_TRUE(longItem);
    // The text has over 3,000 characters and is cut to exactly the limit.
    EXPECT_EQ(longItem->body.size(), NotesConnector::textLimit);
}
} // namespace QUILLORY_UNITY_ID
