#pragma once

#include <QString>

// The scripts that make a new note in Notes' default account. The HTML goes in as a run
// argument, never inside the script text.
namespace NotesAdd {

// Arguments: the folder name, the note's HTML. Makes the folder when the account has none of
// that name and prints the new note's id, the character with code 31 and its plain text.
const QString &folderScript();
// Argument: the note's HTML; the note goes to the default folder. Prints the new note's id.
const QString &plainScript();

}
