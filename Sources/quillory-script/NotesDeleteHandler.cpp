// The stand-in Notes deleting a note: it goes to its account's trash, and a note already in the
// trash is removed for good.

#include "Agent/Agent.h"
#include "Plans/PlanScripts.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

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

// A plan's copy taken back, and a note an agent added taken back.
const ScriptHost::Registration registration(PlanScripts::deleteNoteScript(), deleteNote);
const ScriptHost::Registration agentRegistration(Agent::deleteNoteScript(), deleteNote);

} // namespace QUILLORY_UNITY_ID
