/*
 * Keeps two AppleScripts that make or rename a folder in Notes, each answering with one word that
 * tells the caller which case applied.
 */
#include "NotesMirror.h"

const QString &NotesMirror::folderScript()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    set folderName to item 1 of argv\n"
        "    tell application \"Notes\"\n"
        "        set acc to default account\n"
        "        if exists folder folderName of acc then return \"there\"\n"
        "        make new folder at acc with properties {name:folderName}\n"
        "        return \"made\"\n"
        "    end tell\n"
        "end run");
    return script;
}

const QString &NotesMirror::renameScript()
{
    // The new name is tested first, so a rename never runs into a folder that already has it. With
    // only the old folder the answer is "renamed", with neither "made", and with both "kept", the
    // old folder staying as it is.
    static const QString script = QStringLiteral(
        "on run argv\n"
        "    set oldName to item 1 of argv\n"
        "    set newName to item 2 of argv\n"
        "    tell application \"Notes\"\n"
        "        set acc to default account\n"
        "        if exists folder newName of acc then return \"kept\"\n"
        "        if exists folder oldName of acc then\n"
        "            set name of folder oldName of acc to newName\n"
        "            return \"renamed\"\n"
        "        end if\n"
        "        make new folder at acc with properties {name:newName}\n"
        "        return \"made\"\n"
        "    end tell\n"
        "end run");
    return script;
}
