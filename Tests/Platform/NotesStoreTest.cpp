/*
 * Checks turning a note's HTML into plain text, and the life of notes in a store on a scratch
 * database file. Notes and folders are found again by id, and operations on a missing note or
 * folder, or on the body of a locked note, throw StoreError.
 */
#include "NotesStore.h"
#include "StoreFile.h"

#include "TestMain.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(NotesStore, PlainTextOfABody)
{
    // Blocks and br end a line, but a br that closes the text adds none, and a div holding just a
    // br gives one empty line. Runs of blanks shrink to one, numeric references are decoded (233
    // is é, hex 41 is A), and an unknown entity stays as written.
    const struct {
        const char *html;
        const char *text;
    } cases[] = {
        {"<div><b>Title</b></div><div>First line</div>", "Title\nFirst line"},
        {"<div>a</div>\n<div><br></div>\n<div>b</div>", "a\n\nb"},
        {"<h1>Head</h1><ul><li>one</li><li>two</li></ul>", "Head\none\ntwo"},
        {"Fish &amp; chips &lt;3 &#233;&#x41; &bogus; &", "Fish & chips <3 éA &bogus; &"},
        {"  many   spaces\n here ", "many spaces here"},
        {"<html><head><style>p{}</style></head><body><p>Hi</p><!-- note --></body></html>", "Hi"},
        {"line<br>break<br>", "line\nbreak"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NotesStore::plaintext(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

TEST(NotesStore, MakingMovingAndDeletingNotes)
{
    NotesStore store(TestMain::scratch() + QStringLiteral("/notes-ops.sqlite"));
    const NotesStore::Account account = store.defaultAccount();
    const NotesStore::Folder notes = store.defaultFolder(account.id);
    EXPECT_EQ(notes.name, QStringLiteral("Notes"));
    EXPECT_EQ(store.folders(account.id).size(), 2);

    const NotesStore::Note made = store.makeNote(notes.id, QStringLiteral("<div><b>Plan</b></div><div>Step one</div>"));
    EXPECT_TRUE(made.id.startsWith(QLatin1String("x-coredata://")));
    // The name is the first line of the body's plain text, which is why setBody() below also
    // renames the note.
    EXPECT_EQ(made.name(), QStringLiteral("Plan"));
    EXPECT_EQ(store.note(made.id)->plaintext(), QStringLiteral("Plan\nStep one"));

    const NotesStore::Folder archive = store.makeFolder(account.id, QStringLiteral("Archive"), notes.id);
    EXPECT_EQ(store.subfolders(notes.id), QList<NotesStore::Folder>{archive});
    EXPECT_EQ(store.folderNamed(account.id, QStringLiteral("Archive")), archive);
    store.moveNote(made.id, archive.id);
    EXPECT_EQ(store.notes(archive.id).size(), 1);
    store.setBody(made.id, QStringLiteral("<div>Renamed</div>"));
    EXPECT_EQ(store.note(made.id)->name(), QStringLiteral("Renamed"));

    // The first delete moves the note to the account's trash. The second, from there, removes it
    // for good, and the third finds nothing and throws.
    store.deleteNote(made.id);
    const NotesStore::Folder trash = store.trash(account.id);
    EXPECT_EQ(store.note(made.id)->folder, trash.id);
    store.deleteNote(made.id);
    EXPECT_FALSE(store.note(made.id));
    EXPECT_THROW(store.deleteNote(made.id), StoreError);
    EXPECT_THROW(store.moveNote(made.id, notes.id), StoreError);
    EXPECT_THROW(store.makeNote(QStringLiteral("no folder"), QString()), StoreError);

    NotesStore::Note locked{.folder = notes.id, .body = QStringLiteral("secret"), .locked = true};
    store.addNote(locked);
    // The refused change must leave the stored body as it was.
    EXPECT_THROW(store.setBody(locked.id, QStringLiteral("changed")), StoreError);
    EXPECT_EQ(store.note(locked.id)->body, QStringLiteral("secret"));
}
} // namespace QUILLORY_UNITY_ID
