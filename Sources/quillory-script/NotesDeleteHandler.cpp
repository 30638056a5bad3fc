// The stand-in Notes deleting a note: it goes to its account's trash, and a note already in the
// trash is removed for good.

#include "Plans/PlanScripts.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace {

QString deleteNote(const QStringList &arguments)
{
    const QString id = runArgument(arguments, 0);
    try {
        NotesStore store;
        store.deleteNote(id);
        return QString();
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration registration(PlanScripts::deleteNoteScript(), deleteNote);

} // namespace
