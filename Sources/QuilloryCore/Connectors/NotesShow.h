#pragma once

#include <QString>

// The script that shows one note in Notes and brings Notes forward.
namespace NotesShow {

// Argument: the note's id. Fails when Notes has no note with that id; prints nothing.
const QString &script();

}
