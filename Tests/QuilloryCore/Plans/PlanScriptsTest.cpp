/*
 * Runs the scripts that PlanScripts builds and checks both what they answer and what they change.
 * A test sets up accounts, folders and notes in the store, runs a script by way of
 * Automation::osascript and then reads the store again. Answers with two parts are cut by
 * PlanScripts::split, which has a table of its own at the end. The folder id that moveNote answers
 * is the kind of id moveBack takes, which is what makes a move reversible.
 */
#include "Plans/PlanScripts.h"

#include "Connectors/Automation.h"
#include "Connectors/ReadError.h"
#include "Fixtures/Programs.h"
#include "TestLoop.h"

#include "NotesStore.h"
#include "ScriptHost.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

const QChar US(0x1F);

// Every script here goes through the real interpreter onto the stand-in Notes store of the
// test's scratch data folder.
class PlanScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = Fixtures::scriptInterpreter();
        // A fatal failure in SetUp keeps the test body from running, so no script is tried without
        // an interpreter.
        ASSERT_FALSE(path.isEmpty());
        ScriptHost::setInterpreterPath(path);
    }
    // The path is set through a static call, not on the fixture, so it is taken back after each
    // test.
    void TearDown() override { ScriptHost::setInterpreterPath(std::nullopt); }

    static QString run(const PlanScripts::Run &script)
    {
        // The script text and its arguments travel separately, so names and HTML need no quoting
        // inside the script.
        return TestLoop::awaitTask(Automation::osascript(script.script, script.arguments));
    }

    // The interpreter's error output of a script that fails; empty when it does not fail.
    static QString failure(const PlanScripts::Run &script)
    {
        // Only ReadError is turned into text; another exception would pass through and fail the
        // test.
        try {
            run(script);
        } catch (const ReadError &error) {
            return error.message();
        }
        return QString();
    }

    NotesStore store;
};

// A name no other test of this process uses, so tests sharing the store stay apart.
QString unique(const QString &name)
{
    // The counter lives as long as the process and goes up before use, so names start at 1 and do
    // not repeat.
    static int count = 0;
    return name + QStringLiteral(" %1").arg(++count);
}

} // namespace

TEST_F(PlanScriptsTest, CopyNoteMakesTheFolderOnceAndAnswersTheStoredPlainText)
{
    const NotesStore::Account account = store.defaultAccount();
    const QString name = unique(QStringLiteral("Copies"));
    const QString html = QStringLiteral("<div><b>a.txt</b></div><div>one &amp; two</div><ul><li>three</li></ul>");

    const std::optional<PlanScripts::Parts> first = PlanScripts::split(run(PlanScripts::copyNote(name, html)));
    ASSERT_TRUE(first);
    const std::optional<NotesStore::Folder> folder = store.folderNamed(account.id, name);
    ASSERT_TRUE(folder);
    const std::optional<NotesStore::Note> made = store.note(first->first);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->folder, folder->id);
    EXPECT_EQ(made->body, html);
    // Tags are gone, the entity is an ampersand again and each block stands on its own line, while
    // the store keeps the HTML as sent.
    EXPECT_EQ(first->second, QStringLiteral("a.txt\none & two\nthree"));

    // A second copy finds the folder, even when it sits inside another.
    const QString nestedName = unique(QStringLiteral("Nested"));
    const NotesStore::Folder nested = store.makeFolder(account.id, nestedName, folder->id);
    const std::optional<PlanScripts::Parts> second = PlanScripts::split(run(PlanScripts::copyNote(nestedName, QStringLiteral("<div>x</div>"))));
    ASSERT_TRUE(second);
    EXPECT_EQ(store.requireNote(second->first).folder, nested.id);
    // Counting the folders of that name shows that the nested one was used and no second one was
    // made at the top.
    int named = 0;
    for (const NotesStore::Folder &each : store.folders(account.id))
        named += each.name == nestedName ? 1 : 0;
    EXPECT_EQ(named, 1);
}

TEST_F(PlanScriptsTest, DeleteNoteGoesToTheTrashThenForGood)
{
    const NotesStore::Account account = store.addAccount(unique(QStringLiteral("Work")));
    const NotesStore::Folder folder = store.makeFolder(account.id, QStringLiteral("Notes"));
    const NotesStore::Note note = store.makeNote(folder.id, QStringLiteral("<div>Gone</div>"));

    // The script does not tell the cases apart in its answer, so the store is asked: the first
    // call moves the note to the account's trash, the second removes it there, and the third finds
    // no such id.
    EXPECT_EQ(run(PlanScripts::deleteNote(note.id)), QString());
    EXPECT_EQ(store.requireNote(note.id).folder, store.trash(account.id).id);
    EXPECT_EQ(run(PlanScripts::deleteNote(note.id)), QString());
    EXPECT_FALSE(store.note(note.id));
    EXPECT_EQ(failure(PlanScripts::deleteNote(note.id)), QStringLiteral("Notes got an error: Can’t get note id \"%1\".").arg(note.id));
}

TEST_F(PlanScriptsTest, MoveNoteStaysInTheNotesOwnAccount)
{
    const NotesStore::Account account = store.addAccount(unique(QStringLiteral("Cloud")));
    const NotesStore::Folder top = store.makeFolder(account.id, QStringLiteral("Projects"));
    const NotesStore::Note first = store.makeNote(top.id, QStringLiteral("<div>One</div>"));

    // The folder is made in the note's account, not the default one, and answers where it was.
    EXPECT_EQ(run(PlanScripts::moveNote(first.id, QStringLiteral("Archive"))), top.id);
    const std::optional<NotesStore::Folder> archive = store.folderNamed(account.id, QStringLiteral("Archive"));
    ASSERT_TRUE(archive);
    // The new folder has no parent: it is made at the top of the account, not inside Projects
    // where the note was.
    EXPECT_FALSE(archive->parent);
    EXPECT_EQ(store.requireNote(first.id).folder, archive->id);

    // A second note of that account, deep down, finds the same folder.
    std::optional<QString> parent = top.id;
    // Projects is level 1 and the loop adds levels 2 to 12, so the note lies twelve folders deep.
    // That is the deepest place these tests show moveNote working from; the failure test uses 13.
    NotesStore::Folder deep = top;
    for (int level = 2; level <= 12; ++level) {
        deep = store.makeFolder(account.id, QStringLiteral("Level %1").arg(level), parent);
        parent = deep.id;
    }
    const NotesStore::Note second = store.makeNote(deep.id, QStringLiteral("<div>Two</div>"));
    EXPECT_EQ(run(PlanScripts::moveNote(second.id, QStringLiteral("Archive"))), deep.id);
    EXPECT_EQ(store.requireNote(second.id).folder, archive->id);
    int archives = 0;
    for (const NotesStore::Folder &each : store.folders(account.id))
        archives += each.name == QStringLiteral("Archive") ? 1 : 0;
    EXPECT_EQ(archives, 1);
}

TEST_F(PlanScriptsTest, MoveNoteFailuresLeaveTheNoteWhereItWas)
{
    const NotesStore::Account account = store.addAccount(unique(QStringLiteral("Deep")));
    std::optional<QString> parent;
    NotesStore::Folder deepest;
    for (int level = 1; level <= 13; ++level) {
        deepest = store.makeFolder(account.id, QStringLiteral("Level %1").arg(level), parent);
        parent = deepest.id;
    }
    const NotesStore::Note note = store.makeNote(deepest.id, QStringLiteral("<div>Lost</div>"));

    // The three ways to fail are a note thirteen folders deep, whose account is not found, an
    // unknown id, and a call that lacks its second argument.
    const struct {
        PlanScripts::Run script;
        QString error;
    } cases[] = {
        {PlanScripts::moveNote(note.id, QStringLiteral("Archive")), QStringLiteral("Quillory couldn't find that note's account.")},
        {PlanScripts::moveNote(QStringLiteral("missing"), QStringLiteral("Archive")),
         QStringLiteral("Notes got an error: Can’t get note id \"missing\".")},
        {{PlanScripts::moveNoteScript(), {note.id}}, QStringLiteral("Can't get item 2 of argv. (-1728)")},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(failure(each.script), each.error);
        // Each failure has to come before any change: the note is still in place and no Archive
        // folder has been left behind.
        EXPECT_EQ(store.requireNote(note.id).folder, deepest.id);
        EXPECT_FALSE(store.folderNamed(account.id, QStringLiteral("Archive")));
    }
}

TEST_F(PlanScriptsTest, ReadNoteAnswersTheAttachmentsAndTheStoredBody)
{
    const NotesStore::Folder folder = store.defaultFolder(store.defaultAccount().id);
    // The body contains the separator itself, so the answer has two of them and only a cut at the
    // first gives the body back whole.
    NotesStore::Note note{.folder = folder.id, .body = QStringLiteral("<div>a</div><div>b").append(US).append(QStringLiteral("c</div>")),
                          .attachments = 2};
    store.addNote(note);

    const QString answer = run(PlanScripts::readNote(note.id));
    EXPECT_EQ(answer, QStringLiteral("2") + US + note.body);
    EXPECT_EQ(PlanScripts::split(answer), (PlanScripts::Parts{QStringLiteral("2"), note.body}));
    EXPECT_EQ(failure(PlanScripts::readNote(QStringLiteral("missing"))), QStringLiteral("Notes got an error: Can’t get note id \"missing\"."));
}

TEST_F(PlanScriptsTest, SetBodyAnswersThePlainTextOfTheStoredBody)
{
    const NotesStore::Folder folder = store.defaultFolder(store.defaultAccount().id);
    const NotesStore::Note note = store.makeNote(folder.id, QStringLiteral("<div>Before</div>"));
    // The block with just a br turns into the empty line of the answer, and the entities come back
    // as angle brackets.
    const QString html = QStringLiteral("<div>Kept</div><div><br></div><div>Merged &lt;text&gt;</div>");

    EXPECT_EQ(run(PlanScripts::setBody(note.id, html)), QStringLiteral("Kept\n\nMerged <text>"));
    EXPECT_EQ(store.requireNote(note.id).body, html);

    NotesStore::Note locked{.folder = folder.id, .body = QStringLiteral("<div>Secret</div>"), .locked = true};
    store.addNote(locked);
    EXPECT_EQ(failure(PlanScripts::setBody(locked.id, html)), QStringLiteral("Notes got an error: The note is locked."));
    EXPECT_EQ(store.requireNote(locked.id).body, locked.body);
    EXPECT_EQ(failure(PlanScripts::setBody(QStringLiteral("missing"), html)), QStringLiteral("Notes got an error: Can’t get note id \"missing\"."));
}

TEST_F(PlanScriptsTest, MoveBackPutsTheNoteIntoTheFolderWithThatID)
{
    const NotesStore::Account account = store.addAccount(unique(QStringLiteral("Home")));
    const NotesStore::Folder was = store.makeFolder(account.id, QStringLiteral("Recipes"));
    const NotesStore::Folder archive = store.makeFolder(account.id, QStringLiteral("Archive"));
    const NotesStore::Note note = store.makeNote(archive.id, QStringLiteral("<div>Soup</div>"));

    EXPECT_EQ(failure(PlanScripts::moveBack(note.id, QStringLiteral("missing"))), QStringLiteral("Notes got an error: Can’t get folder id \"missing\"."));
    EXPECT_EQ(store.requireNote(note.id).folder, archive.id);
    EXPECT_EQ(failure(PlanScripts::moveBack(QStringLiteral("missing"), was.id)), QStringLiteral("Notes got an error: Can’t get note id \"missing\"."));

    // Success answers nothing, so the store has to show that the note is back.
    EXPECT_EQ(run(PlanScripts::moveBack(note.id, was.id)), QString());
    EXPECT_EQ(store.requireNote(note.id).folder, was.id);
}

TEST(PlanScripts, SplitsAtTheFirstSeparatorOnly)
{
    const QString us(US);
    // A lone separator is valid and gives two empty parts, whereas text without one, empty text
    // included, gives no parts. With two separators the second stays in the second part: a, then b
    // and c still joined.
    const struct {
        QString answer;
        std::optional<PlanScripts::Parts> parts;
    } cases[] = {
        {QStringLiteral("id") + us + QStringLiteral("text"), PlanScripts::Parts{QStringLiteral("id"), QStringLiteral("text")}},
        {us, PlanScripts::Parts{}},
        {QStringLiteral("a") + us + QStringLiteral("b") + us + QStringLiteral("c"), PlanScripts::Parts{QStringLiteral("a"), QStringLiteral("b") + us + QStringLiteral("c")}},
        {QStringLiteral("no separator"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &each : cases)
        EXPECT_EQ(PlanScripts::split(each.answer), each.parts) << each.answer.toStdString();
}
} // namespace QUILLORY_UNITY_ID
