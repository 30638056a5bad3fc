// The stand-in Notes replacing a note's body. The answer is the plain text of the body read back
// from the store, not of the HTML sent, so the app's check sees what Notes kept.

#include "Plans/PlanScripts.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

QString setBody(const QStringList &arguments)
{
    const QString id = runArgument(arguments, 0);
    const QString html = runArgument(arguments, 1);
    try {
        NotesStore store;
        store.setBody(id, html);
        return store.requireNote(id).plaintext();
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration registration(PlanScripts::setBodyScript(), setBody);

} // namespace QUILLORY_UNITY_ID
