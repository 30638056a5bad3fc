// The stand-in Notes moving a note into the folder with a given id, as undo puts a note back.

#include "Plans/PlanScripts.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

QString moveBack(const QStringList &arguments)
{
    const QString id = runArgument(arguments, 0);
    const QString folder = runArgument(arguments, 1);
    try {
        NotesStore store;
        store.moveNote(id, folder);
        return QString();
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration registration(PlanScripts::moveBackScript(), moveBack);

} // namespace QUILLORY_UNITY_ID
