/*
 * Keeps one AppleScript that shows a note before activating Notes, so an unknown id fails first.
 */
#include "NotesShow.h"

const QString &NotesShow::script()
{
    static const QString script = QStringLiteral(
        "on run argv\n"
        "tell application \"Notes\"\n"
        "show note id (item 1 of argv)\n"
        "activate\n"
        "end tell\n"
        "end run");
    return script;
}
