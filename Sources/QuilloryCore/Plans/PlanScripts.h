#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The scripts plan steps and their undo send Notes, each with a builder of its run arguments.
// Notes ids (of notes and folders) are passed through unchanged; HTML goes in as an argument,
// never inside a script text.
namespace PlanScripts {

// One script with its run arguments, as Automation::osascript takes them.
struct Run {
    QString script;
    QStringList arguments;
    bool operator==(const Run &) const = default;
};

// Makes a note with the HTML in the default account's folder of that name, making the folder
// when missing. Answers the new note's id, the character with code 31 and its plain text.
const QString &copyNoteScript();
// Deletes the note. Answers nothing.
const QString &deleteNoteScript();
// Moves the note into the folder of that name in the note's own account (found within 12
// levels up), making the folder when missing. Answers the id of the folder the note was in.
const QString &moveNoteScript();
// Answers the note's number of attachments, the character with code 31 and its HTML body.
const QString &readNoteScript();
// Replaces the note's HTML body. Answers the note's plain text after the change.
const QString &setBodyScript();
// Moves the note into the folder with that id. Answers nothing.
const QString &moveBackScript();

Run copyNote(const QString &folderName, const QString &html);
Run deleteNote(const QString &noteID);
Run moveNote(const QString &noteID, const QString &folderName);
Run readNote(const QString &noteID);
Run setBody(const QString &noteID, const QString &html);
Run moveBack(const QString &noteID, const QString &folderID);

// Whether a script's error says Notes has no note with that id (deleted for good).
bool noteIsGone(const QString &error, const QString &noteID);

// The character between the two parts of a two-part answer.
inline constexpr char16_t separator = 0x1F;

struct Parts {
    QString first;
    QString second;
    bool operator==(const Parts &) const = default;
};

// A two-part answer split at its first separator, either part possibly empty; none when the
// answer holds no separator.
std::optional<Parts> split(const QString &answer);

}
