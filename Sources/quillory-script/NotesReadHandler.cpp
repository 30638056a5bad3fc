// The stand-in Notes reading a note: its number of attachments and its HTML body as stored.

#include "Plans/PlanScripts.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

QString readNote(const QStringList &arguments)
{
    const QString id = runArgument(arguments, 0);
    try {
        const NotesStore store;
        const NotesStore::Note note = store.requireNote(id);
        return QString::number(note.attachments) + QChar(PlanScripts::separator) + note.body;
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration registration(PlanScripts::readNoteScript(), readNote);

} // namespace QUILLORY_UNITY_ID
