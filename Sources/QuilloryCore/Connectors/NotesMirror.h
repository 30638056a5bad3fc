#pragma once

#include <QString>

// The scripts that keep a mirrored project's folder in Notes' default account. Names go in as
// run arguments, never inside the script text.
namespace NotesMirror {

// Argument: the folder name. Makes the folder when the account has none of that name; prints
// "there" or "made".
const QString &folderScript();
// Arguments: the old name, the new name. Renames the old folder, or makes the new one when the
// old one is gone; leaves everything alone when a folder of the new name exists. Prints "kept",
// "renamed" or "made".
const QString &renameScript();

}
