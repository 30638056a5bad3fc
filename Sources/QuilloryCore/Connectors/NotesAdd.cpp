/*
 * Keeps two AppleScripts that create a note from HTML, one in a named folder and one in the
 * default place, each built once and returned by reference.
 */
#include "NotesAdd.h"

const QString &NotesAdd::folderScript()
{
    // The separator splits the id from a text that may span lines, so cut at its first occurrence.
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    set folderName to item 1 of argv\n"
        "    set theHTML to item 2 of argv\n"
        "    tell application \"Notes\"\n"
        "        set acc to default account\n"
        "        if not (exists folder folderName of acc) then make new folder at acc with properties {name:folderName}\n"
        "        set n to make new note at folder folderName of acc with properties {body:theHTML}\n"
        "        return (id of n) & (character id 31) & (plaintext of n)\n"
        "    end tell\n"
        "end run");
    return script;
}

const QString &NotesAdd::plainScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "tell application \"Notes\"\n"
        "set n to make new note with properties {body:(item 1 of argv)}\n"
        "return id of n\n"
        "end tell\n"
        "end run");
    return script;
}
