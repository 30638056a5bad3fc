#pragma once

#include "Date.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class StoreFile;

// The stand-in for the Notes app's own store, which the script interpreter reads and changes
// when the app sends Notes a script: accounts, folders within them (nested to any depth) and
// notes with an HTML body. A SQLite file of its own (notes.sqlite under the platform data
// folder), shared by every process of the user. Failures throw StoreError (StoreFile.h) with
// the sentence Notes would give.
class NotesStore {
public:
    struct Account {
        QString id;
        QString name;
        bool operator==(const Account &) const = default;
    };

    struct Folder {
        QString id;
        QString name;
        QString account;
        std::optional<QString> parent; // the folder it sits in; none at the account's top
        bool trash = false;            // the account's folder of recently deleted notes
        bool operator==(const Folder &) const = default;
    };

    struct Note {
        QString id;
        QString folder;
        QString body; // HTML
        Date created;
        Date modified;
        bool locked = false; // password protected
        int attachments = 0;
        bool operator==(const Note &) const = default;

        // The plain text as Notes derives it from the body.
        QString plaintext() const { return NotesStore::plaintext(body); }
        // The first line of the plain text, as Notes names a note.
        QString name() const;
    };

    explicit NotesStore(const QString &path = defaultPath());
    ~NotesStore();
    NotesStore(const NotesStore &) = delete;
    NotesStore &operator=(const NotesStore &) = delete;

    static QString defaultPath();

    // In the order they were added; a new store has one account, "On My Mac", with the folders
    // "Notes" and "Recently Deleted".
    QList<Account> accounts() const;
    // The first account.
    Account defaultAccount() const;
    Account addAccount(const QString &name);

    // Every folder of the account at any depth, in the order they were made.
    QList<Folder> folders(const QString &account) const;
    // The folders directly inside a folder.
    QList<Folder> subfolders(const QString &folder) const;
    std::optional<Folder> folder(const QString &id) const;
    // The first folder of the account with exactly that name, at any depth.
    std::optional<Folder> folderNamed(const QString &account, const QString &name) const;
    Folder makeFolder(const QString &account, const QString &name, const std::optional<QString> &parent = std::nullopt);
    // Gives the folder another name; its notes and subfolders stay in it.
    void renameFolder(const QString &id, const QString &name);
    // The account's folder of recently deleted notes, made when missing.
    Folder trash(const QString &account);
    // The account's first folder that is not the trash, made when missing: where a note made
    // without a folder goes.
    Folder defaultFolder(const QString &account);

    QList<Note> notes(const QString &folder) const;
    std::optional<Note> note(const QString &id) const;
    Note makeNote(const QString &folder, const QString &html);
    // Adds a note as given (dates, lock and attachments kept); a new id when it has none.
    void addNote(Note &note);
    void setBody(const QString &id, const QString &html);
    void moveNote(const QString &id, const QString &folder);
    // Moves the note to its account's trash; a note already there is removed for good.
    void deleteNote(const QString &id);

    // The plain text of an HTML body: tags dropped, entities decoded, a line break for <br>
    // and between blocks (div, p, headings, list items, table rows), runs of white space in
    // the source read as one blank, and no break at either end.
    static QString plaintext(const QString &html);

    // The note or folder with that id; throws StoreError with Notes' sentence when there is none.
    Note requireNote(const QString &id) const;
    Folder requireFolder(const QString &id) const;

private:
    QString newId(const QString &entity);

    std::unique_ptr<StoreFile> file;
};
