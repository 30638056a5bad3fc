/*
 * Checks how a hold is made from the files in a sync folder, worked off and removed.
 * CloudHold::begin merges an earlier hold, the ledger and the people list into a new hold file,
 * and load reads it back. restore then marks items private that the held ledger doesn't know and
 * notes which apps are back; end removes the file when the hold is done. The file cases use real
 * folders and a process-wide write limit to force failures, while the restoring cases run on an
 * index in memory. Damaged data is expected to give a blind hold, not a missing one.
 */
#include "CloudSync/Cloud.h"
#include "CloudSync/CloudHold.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace QUILLORY_UNITY_ID {

namespace {

// A sync folder of its own for one case.
class Folder {
public:
    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return QDir(path()).filePath(name); }

    // A failed ASSERT leaves just this helper, and the calling test goes on.
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A folder in the file's place: it exists but can't be read as a file.
    void block(const QString &name) const
    {
        // The inner folder keeps the outer one from being empty, so neither a file delete nor a
        // plain rmdir can clear it away.
        ASSERT_TRUE(QDir(path()).mkpath(name + QStringLiteral("/inside")));
    }
    // A blocked name gives none as well, since QFile doesn't open a folder.
    std::optional<QByteArray> bytes(const QString &name) const
    {
        QFile in(file(name));
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        return in.readAll();
    }

private:
    QTemporaryDir dir{TestMain::scratch() + QStringLiteral("/hold-XXXXXX")};
};

// Every write of this process fails while one exists, as on a full disk.
class FullDisk {
public:
    FullDisk()
    {
        // Going over the size limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the tested code can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        // Lowering the soft limit alone lets the destructor raise it again without privileges. The
        // limit holds for the whole process, so files that a case needs must be written before
        // this object exists.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved); }

private:
    rlimit saved{};
};

int mode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// These names are literals, so a changed file name in CloudHold makes tests fail instead of being
// followed silently.
const QString hold = QStringLiteral("cloud-hold.json");
const QString sent = QStringLiteral("cloud-sent.json");
const QString peopleName = QStringLiteral("cloud-people.json");

CloudLedger::Entry entry(const QString &itemID, const QString &digest = QStringLiteral("d1"))
{
    // The source word is the part before the first colon: "notes:1" gives "notes".
    return {digest, itemID, itemID.section(QLatin1Char(':'), 0, 0)};
}

// A ledger of the given item ids, each under its own source word.
CloudLedger ledger(const QStringList &itemIDs, const QString &digest = QStringLiteral("d1"))
{
    CloudLedger ledger;
    for (const QString &id : itemIDs)
        ledger.sent.insert(Cloud::recordName(id), entry(id, digest));
    return ledger;
}

QByteArray json(const CloudLedger &ledger)
{
    return QJsonDocument(ledger.toJson()).toJson(QJsonDocument::Compact);
}

QByteArray json(const CloudHold &value)
{
    return QJsonDocument(value.toJson()).toJson(QJsonDocument::Compact);
}

// The defaults give a paused hold with nothing restored and the people unknown. Unknown people
// (none) and an empty list are different answers throughout these tests.
CloudHold held(const CloudLedger &before, QSet<QString> restored = {},
               std::optional<QStringList> people = std::nullopt, bool blind = false)
{
    CloudHold value;
    value.before = before;
    value.restored = std::move(restored);
    value.people = std::move(people);
    value.blind = blind;
    return value;
}

} // namespace

TEST(CloudHoldTest, BeginsFromTheFilesItFinds)
{
    const CloudLedger notes = ledger({QStringLiteral("notes:1"), QStringLiteral("notes:2")});
    const CloudLedger oldMixed = ledger({QStringLiteral("notes:1"), QStringLiteral("mail:1"), QStringLiteral("calendar:1")});
    // Shares safari:1 with oldSafari but under digest d2, so the merged hold shows which side the
    // entry came from.
    const CloudLedger newer = ledger({QStringLiteral("safari:1"), QStringLiteral("notes:3")}, QStringLiteral("d2"));
    const CloudLedger oldSafari = ledger({QStringLiteral("safari:1"), QStringLiteral("notes:1")});
    // B before A shows what happens to the order: without an old hold the list is kept as read.
    // Merged with a readable old hold it comes out sorted and without duplicates, so C, A, C
    // becomes A, C. If that old hold has no people list, or today's file is gone, the people are
    // unknown afterwards.
    const QByteArray peopleAB = R"(["contacts:B","contacts:A"])";
    const QStringList oldB{QStringLiteral("contacts:B")};

    struct Case {
        const char *name;
        std::optional<QByteArray> holdFile;
        std::optional<QByteArray> sentFile;
        std::optional<QByteArray> peopleFile;
        std::optional<CloudHold> expected; // none: no hold file afterwards
    };
    // The new hold starts with nothing restored. From an old hold it takes the entries of apps not
    // yet back: with notes restored, oldMixed leaves mail:1, and calendar:1 goes too although
    // calendar isn't marked restored. The current ledger is laid over that, so the d2 entry for
    // safari:1 replaces the d1 one.
    const Case cases[] = {
        {"nothing ever sent", std::nullopt, std::nullopt, peopleAB, std::nullopt},
        {"only a ledger", std::nullopt, json(notes), std::nullopt, held(notes)},
        {"people as read", std::nullopt, json(notes), peopleAB,
         held(notes, {}, QStringList{QStringLiteral("contacts:B"), QStringLiteral("contacts:A")})},
        {"people file not a list", std::nullopt, json(notes), R"({"contacts:A":1})", held(notes)},
        {"damaged ledger", std::nullopt, "[]", std::nullopt, held({}, {}, std::nullopt, true)},
        {"unfinished hold, no ledger: its unrestored entries carry over",
         json(held(oldMixed, {QStringLiteral("notes")})), std::nullopt, std::nullopt,
         held(ledger({QStringLiteral("mail:1")}))},
        {"unfinished hold and a ledger: the ledger wins on equal names",
         json(held(oldSafari, {QStringLiteral("notes")})), json(newer), std::nullopt, held(newer)},
        {"damaged hold", "not json", json(notes), peopleAB,
         held(notes, {}, QStringList{QStringLiteral("contacts:B"), QStringLiteral("contacts:A")}, true)},
        {"blind hold stays blind", json(held(notes, {}, std::nullopt, true)), std::nullopt, std::nullopt,
         held(notes, {}, std::nullopt, true)},
        {"people not back join today's list", json(held(notes, {}, oldB)), std::nullopt, R"(["contacts:A"])",
         held(notes, {}, QStringList{QStringLiteral("contacts:A"), QStringLiteral("contacts:B")})},
        {"people back: today's list alone", json(held(notes, {QStringLiteral("contacts")}, oldB)), std::nullopt,
         R"(["contacts:C","contacts:A","contacts:C"])",
         held(notes, {}, QStringList{QStringLiteral("contacts:A"), QStringLiteral("contacts:C")})},
        {"old hold never knew the people", json(held(notes)), std::nullopt, R"(["contacts:A"])", held(notes)},
        {"people file gone", json(held(notes, {}, oldB)), std::nullopt, std::nullopt, held(notes)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (c.holdFile)
            folder.put(hold, *c.holdFile);
        if (c.sentFile)
            folder.put(sent, *c.sentFile);
        if (c.peopleFile)
            folder.put(peopleName, *c.peopleFile);
        ASSERT_NO_THROW(CloudHold::begin(folder.path()));
        EXPECT_EQ(CloudHold::load(folder.path()), c.expected);
        if (c.expected) {
            EXPECT_EQ(mode(CloudHold::url(folder.path())), 0600);
        }
    }
}

TEST(CloudHoldTest, BeginFailsWithoutWritingAnything)
{
    // The hold knows notes:1 and the ledger notes:2, so a begin that wrote its merge would change
    // the hold's bytes.
    const QByteArray oldHold = json(held(ledger({QStringLiteral("notes:1")})));
    const QByteArray notes = json(ledger({QStringLiteral("notes:2")}));
    struct Case {
        const char *name;
        bool blockHold;
        bool blockSent;
        bool fullDisk;
        QString reason;
    };
    const Case cases[] = {
        {"hold unreadable", true, false, false, QStringLiteral("the sync hold can't be read")},
        {"ledger unreadable", false, true, false, QStringLiteral("the sync ledger can't be read")},
        {"hold unwritable", false, false, true, QStringLiteral("the sync hold can't be written")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        c.blockHold ? folder.block(hold) : folder.put(hold, oldHold);
        c.blockSent ? folder.block(sent) : folder.put(sent, notes);
        try {
            // The limit is set after the files are in place. When begin throws, unwinding destroys
            // this object before the handler runs, so the checks below work under the normal limit
            // again.
            std::optional<FullDisk> full;
            if (c.fullDisk)
                full.emplace();
            CloudHold::begin(folder.path());
            ADD_FAILURE() << "begin did not throw";
        } catch (const CloudHold::Failure &failure) {
            EXPECT_EQ(failure.reason(), c.reason);
            EXPECT_EQ(QString::fromUtf8(failure.what()), c.reason);
        }
        // A blocked hold is a folder and has no bytes to compare.
        if (!c.blockHold) {
            EXPECT_EQ(folder.bytes(hold), oldHold);
        }
        // The exact list also rules out a temporary file left over from the failed write.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  (QStringList{hold, sent}));
    }
}

TEST(CloudHoldTest, LoadsWhatTheFileSaysAndFailsClosed)
{
    // What a damaged file must load as: blind, with the other fields at their defaults. Readable
    // parts don't survive, so {"paused":false} without a ledger still loads as paused.
    CloudHold unknown;
    unknown.blind = true;
    // The people list is empty but known, and has to survive the round trip without turning into
    // unknown.
    CloudHold restored = held(ledger({QStringLiteral("notes:1")}), {QStringLiteral("notes")}, QStringList{}, false);
    restored.paused = false;
    restored.unfound = 2;

    struct Case {
        const char *name;
        std::optional<QByteArray> file; // none: no file
        std::optional<CloudHold> expected;
    };
    // A missing or null optional field falls back to its default. A field of the wrong type makes
    // the whole hold unknown, and so does one incomplete ledger entry.
    const Case cases[] = {
        {"no hold", std::nullopt, std::nullopt},
        {"only before", R"({"before":{"sent":{}}})", CloudHold{}},
        {"nulls read as defaults", R"({"before":{"sent":{}},"paused":null,"people":null,"blind":null})", CloudHold{}},
        {"every field", json(restored), restored},
        {"not JSON", "{", unknown},
        {"no before", R"({"paused":false})", unknown},
        {"paused of the wrong type", R"({"before":{"sent":{}},"paused":"no"})", unknown},
        {"ledger entry without its source", R"({"before":{"sent":{"ab":{"digest":"d","itemID":"notes:1"}}}})", unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        if (c.file)
            folder.put(hold, *c.file);
        EXPECT_EQ(CloudHold::load(folder.path()), c.expected);
    }

    Folder folder;
    // load answers a blocked file with a blind hold, where begin throws.
    folder.block(hold);
    EXPECT_EQ(CloudHold::load(folder.path()), unknown);
}

TEST(CloudHoldTest, SavesAndEnds)
{
    Folder folder;
    // Z comes before A because save must keep the given order, unlike savePeople, which sorts.
    const CloudHold value = held(ledger({QStringLiteral("mail:7")}), {QStringLiteral("contacts")},
                                 QStringList{QStringLiteral("contacts:Z"), QStringLiteral("contacts:A")});
    ASSERT_TRUE(value.save(folder.path()));
    EXPECT_EQ(CloudHold::load(folder.path()), value);
    EXPECT_TRUE(CloudHold::end(folder.path()));
    EXPECT_FALSE(QFile::exists(CloudHold::url(folder.path())));
    EXPECT_EQ(CloudHold::load(folder.path()), std::nullopt);
    // Ending without a file counts as success, so end can be repeated.
    EXPECT_TRUE(CloudHold::end(folder.path()));

    folder.block(hold);
    // The blocked name can't be removed, and end must say so, since load would still report a
    // hold.
    EXPECT_FALSE(CloudHold::end(folder.path()));
}

TEST(CloudHoldTest, SavesThePeopleSortedAndNeverLeavesAStaleList)
{
    Folder folder;
    // Neither folder exists yet, so savePeople has to create the path itself.
    const QString nested = folder.file(QStringLiteral("support/cloud"));
    EXPECT_EQ(CloudHold::savePeople({QStringLiteral("contacts:B"), QStringLiteral("contacts:A")}, nested),
              CloudHold::PeopleSave::saved);
    QFile saved(CloudHold::peopleFile(nested));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray(R"(["contacts:A","contacts:B"])"));

    {
        FullDisk full;
        // The limit stops writing but not deleting, so the old list of A and B goes away. If it
        // stayed, a later begin would take outdated people for today's.
        EXPECT_EQ(CloudHold::savePeople({QStringLiteral("contacts:C")}, nested), CloudHold::PeopleSave::removed);
    }
    EXPECT_FALSE(QFile::exists(CloudHold::peopleFile(nested)));

    folder.block(peopleName);
    // Here neither the write nor the delete can succeed, and stale tells the caller that something
    // old is still in place.
    EXPECT_EQ(CloudHold::savePeople({QStringLiteral("contacts:C")}, folder.path()), CloudHold::PeopleSave::stale);
}

namespace {

// The little of the index that restoring uses.
struct FakeIndex {
    QHash<Source, QStringList> items;
    QSet<QString> privateIDs;
    // Ids whose marking fails.
    QSet<QString> refused;

    // The functions capture this, so the index must outlive the Marks. The marking function
    // returns nothing: a refused id shows only by its absence when the private ids are read again.
    CloudHold::Marks marks()
    {
        return {[this](Source source) { return items.value(source); },
                [this] { return privateIDs; },
                [this](const QString &id) {
                    if (!refused.contains(id))
                        privateIDs.insert(id);
                }};
    }
};

QSet<Source> all()
{
    const QList<Source> sources = SourceInfo::allCases();
    return QSet<Source>(sources.cbegin(), sources.cend());
}

} // namespace

TEST(CloudHoldTest, RestoresOnlyAppsReadInFullAndOnlyWhenEveryMarkHolds)
{
    CloudHold value = held(ledger({"notes:1", "notes:2", "safari:1", "textedit:1", "pages:1", "keynote:1",
                                   "stickies:1", "calendar:1"}));
    FakeIndex index;
    // An item missing from the held ledger has to be private before its app counts as back. So
    // notes:3 gets marked, while notes:1 and notes:2 stay as they are.
    index.items = {{Source::notes, {"notes:1", "notes:3", "notes:2"}},
                   {Source::safari, {"safari:1"}},
                   {Source::pages, {"pages:1", "pages:9"}},
                   {Source::keynote, {"keynote:1", "keynote:5"}},
                   {Source::stickies, {"stickies:4"}},
                   {Source::calendar, {"calendar:2"}}};
    index.privateIDs = {"keynote:5"};
    index.refused = {"pages:9"};
    QSet<Source> readInFull = all();
    readInFull.remove(Source::stickies);

    const CloudHold::Restored result = value.restore(index.marks(), all(), readInFull);

    // notes:3 is new since the rebuild; keynote:5 was private already; textedit has no items
    // yet, pages could not be marked, and stickies was not read in full.
    EXPECT_EQ(result, (CloudHold::Restored{1, 0, true}));
    // Of the three apps that are back, notes needed one mark, which is the 1 in the result; safari
    // and keynote needed none. stickies:4 stays unmarked, because an app not read in full is
    // skipped.
    EXPECT_EQ(value.restored, (QSet<QString>{"notes", "safari", "keynote"}));
    EXPECT_EQ(index.privateIDs, (QSet<QString>{"notes:3", "keynote:5"}));
    // The expected order is not the one in which the ledger was filled, and the comparison is
    // sensitive to it. calendar is absent although its entry is in the ledger.
    EXPECT_EQ(value.unrestored(), (QList<Source>{Source::stickies, Source::textedit, Source::pages}));

    // Nothing left that it can do: the hold is unchanged.
    const CloudHold before = value;
    // pages:9 is refused again, so a repeated call has to report nothing and must not mark pages
    // as back.
    EXPECT_EQ(value.restore(index.marks(), all(), readInFull), CloudHold::Restored{});
    EXPECT_EQ(value, before);
}

TEST(CloudHoldTest, PeopleComeBackBeforeTheAppsThatBelongToThem)
{
    CloudHold value = held(ledger({"mail:1", "notes:1"}), {}, QStringList{"contacts:A", "contacts:B", "contacts:C"});
    FakeIndex index;
    // contacts:C is on the hold's list but not in the index. contacts:X is the reverse, and gets
    // no mark.
    index.items = {{Source::mail, {"mail:1", "mail:2"}},
                   {Source::notes, {"notes:1"}},
                   {Source::contacts, {"contacts:B", "contacts:X", "contacts:A"}}};

    // Contacts not read in full yet: the people are known, so mail is waited for, but it is
    // not restored before them.
    QSet<Source> readInFull = all();
    readInFull.remove(Source::contacts);
    EXPECT_EQ(value.waiting({}), (QList<Source>{Source::notes, Source::mail}));
    // notes had nothing to mark, so both counts are 0, yet true reports that the hold changed.
    EXPECT_EQ(value.restore(index.marks(), all(), readInFull), (CloudHold::Restored{0, 0, true}));
    EXPECT_EQ(value.restored, QSet<QString>{"notes"});
    EXPECT_EQ(value.waiting({}), QList<Source>{Source::mail});

    // Two of three people found: marked, but while paused the people are not back, and mail
    // now waits on Contacts.
    EXPECT_EQ(value.restore(index.marks(), all(), all()), (CloudHold::Restored{0, 2, true}));
    // Three people on the list less the two found, A and B, leaves C.
    EXPECT_EQ(value.unfound, 1);
    EXPECT_FALSE(value.peopleBack());
    EXPECT_EQ(value.unrestored(), QList<Source>{Source::mail});
    EXPECT_TRUE(value.waiting({}).isEmpty());

    // The user unmarks the missing person; the next restore settles the people and then mail.
    EXPECT_FALSE(value.forget("contacts:nobody"));
    EXPECT_TRUE(value.forget("contacts:C"));
    EXPECT_EQ(value.people, (QStringList{"contacts:A", "contacts:B"}));
    // forget shortens the list here but leaves the count; the next restore works it out anew.
    EXPECT_EQ(value.unfound, 1);
    // A and B are private by now, so no person is counted. With both found the people are settled
    // first and mail follows in the same call, where mail:2 is the one item marked.
    EXPECT_EQ(value.restore(index.marks(), all(), all()), (CloudHold::Restored{1, 0, true}));
    EXPECT_EQ(value.unfound, 0);
    EXPECT_TRUE(value.peopleBack());
    EXPECT_EQ(value.restored, (QSet<QString>{"notes", "contacts", "mail"}));
    EXPECT_TRUE(index.privateIDs.contains("mail:2"));
}

TEST(CloudHoldTest, PeopleEdgeCases)
{
    FakeIndex noContacts;
    CloudHold unread = held(ledger({"notes:1"}), {}, QStringList{"contacts:A"});
    // Contacts is passed as read in full but has no items. That counts as not ready yet, so the
    // people stay not back and the hold doesn't change.
    EXPECT_EQ(unread.restore(noContacts.marks(), all(), all()), CloudHold::Restored{});
    EXPECT_FALSE(unread.peopleBack());

    // Once resumed, the people count as back even with some never found.
    FakeIndex index;
    index.items = {{Source::contacts, {"contacts:A"}}};
    CloudHold resumed = held(ledger({"notes:1"}), {}, QStringList{"contacts:A", "contacts:B"});
    resumed.paused = false;
    // The 1 is contacts:A, newly marked; contacts:B stays counted in unfound.
    EXPECT_EQ(resumed.restore(index.marks(), all(), all()), (CloudHold::Restored{0, 1, true}));
    EXPECT_TRUE(resumed.restored.contains(CloudHold::peopleEntry));
    EXPECT_EQ(resumed.unfound, 1);

    CloudHold one = held(ledger({"calls:1"}), {}, QStringList{"contacts:A"});
    one.unfound = 1;
    // Forgetting the last person leaves a known, empty list. That counts as back at once, without
    // another restore, so calls can be waited for.
    EXPECT_TRUE(one.forget("contacts:A"));
    EXPECT_EQ(one.people, QStringList{});
    EXPECT_EQ(one.unfound, 0);
    EXPECT_TRUE(one.peopleBack());
    EXPECT_TRUE(one.peopleToMark().isEmpty());
    EXPECT_EQ(one.waiting({}), QList<Source>{Source::calls});

    // With the people unknown there is nobody to forget, and unknown doesn't count as back, unlike
    // the empty list above.
    CloudHold unknown = held(ledger({"calls:1"}));
    EXPECT_FALSE(unknown.forget("contacts:A"));
    EXPECT_FALSE(unknown.peopleBack());
}

TEST(CloudHoldTest, AnswersWhatItHoldsAndWaitsFor)
{
    CloudHold value = held(ledger({"calendar:1", "notes:1", "mail:1", "calls:1", "safari:1"}));
    value.before.sent.insert(Cloud::recordName("notes:2"), CloudLedger::Entry{"d1", "notes:2", "safari"});

    // calendar:1 is in the ledger, but calendar is not reported as held.
    EXPECT_EQ(value.unrestored(), (QList<Source>{Source::notes, Source::safari, Source::mail, Source::calls}));
    EXPECT_EQ(value.heldByPerson(), (QList<Source>{Source::mail, Source::calls}));
    // safari is missing because the caller names it, mail and calls because the people they depend
    // on are unknown.
    EXPECT_EQ(value.waiting({Source::safari}), QList<Source>{Source::notes});
    // The recorded source decides, not the prefix of the id. notes:1 was sent under notes and is
    // left out; notes:2 is recorded under safari, so for notes it counts as not sent. The result
    // keeps the order given.
    EXPECT_EQ(value.keepPrivate(Source::notes, {"notes:2", "notes:1", "notes:3"}), (QStringList{"notes:2", "notes:3"}));

    value.restored = {"notes", "safari", "mail", "calls"};
    EXPECT_FALSE(value.finished()) << "a paused hold never finishes";
    value.paused = false;
    EXPECT_TRUE(value.finished()) << "people unknown leaves nobody to mark";
    // Once there are people to mark, their own entry must be in restored besides those of the
    // apps.
    value.people = QStringList{"contacts:A"};
    EXPECT_FALSE(value.finished());
    value.restored.insert(CloudHold::peopleEntry);
    EXPECT_TRUE(value.finished());
}

TEST(CloudHoldTest, TurnsOffAtResumeWhatIsNotBack)
{
    const QSet<Source> enabled{Source::notes, Source::safari, Source::stickies, Source::calendar};
    // pages and mail are held and not back. stickies has no ledger entry but is marked restored,
    // which keeps it on.
    CloudHold value = held(ledger({"notes:1", "pages:1", "mail:1"}), {"notes", "stickies"});
    // People unknown: the by-person apps go off even when restored; unrestored apps go off when
    // switched on or held; restored ones stay.
    EXPECT_EQ(value.turnOffAtResume(enabled, {Source::calls}),
              (QList<Source>{Source::pages, Source::safari, Source::messages, Source::mail}));

    // An empty list means the people are known, so messages, neither held nor switched on, drops
    // out. mail stays because its entry isn't back.
    value.people = QStringList{};
    EXPECT_EQ(value.turnOffAtResume(enabled, {}), (QList<Source>{Source::pages, Source::safari, Source::mail}));

    // For a blind hold the answer is the full travelling list less the apps passed in, whatever
    // restored says.
    value.blind = true;
    QList<Source> expected = Cloud::travelling();
    expected.removeAll(Source::dropbox);
    EXPECT_EQ(value.turnOffAtResume(enabled, {Source::dropbox}), expected);
}

TEST(CloudHoldTest, FinishesAndIsRemovedOnceEveryAppIsBackAndTheUserResumes)
{
    Folder folder;
    folder.put(sent, json(ledger({"notes:1", "mail:1"})));
    folder.put(peopleName, R"(["contacts:A"])");
    CloudHold::begin(folder.path());
    std::optional<CloudHold> value = CloudHold::load(folder.path());
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->paused);
    EXPECT_EQ(value->waiting({}), (QList<Source>{Source::notes, Source::mail}));

    FakeIndex index;
    index.items = {{Source::notes, {"notes:1", "notes:2"}},
                   {Source::mail, {"mail:1"}},
                   {Source::contacts, {"contacts:A", "contacts:B"}}};
    // One pass is enough: contacts:A is marked, which lets mail come back in the same call, and
    // notes:2 is the one new item. contacts:B isn't on the people list and stays unmarked.
    EXPECT_EQ(value->restore(index.marks(), all(), all()), (CloudHold::Restored{1, 1, true}));
    EXPECT_EQ(index.privateIDs, (QSet<QString>{"notes:2", "contacts:A"}));
    EXPECT_TRUE(value->unrestored().isEmpty());
    // The apps and people are back, so paused alone keeps the hold open.
    EXPECT_FALSE(value->finished());
    ASSERT_TRUE(value->save(folder.path()));

    // Reading the file again makes the finish rest on what save stored, not on the object in
    // memory. Clearing paused stands for the user resuming.
    value = CloudHold::load(folder.path());
    value->paused = false;
    ASSERT_TRUE(value->finished());
    EXPECT_TRUE(CloudHold::end(folder.path()));
    EXPECT_EQ(CloudHold::load(folder.path()), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
