// The stand-in Notes showing a note: Notes has no window here, so there is nothing to bring
// forward, but a note that is not in the store fails as Notes fails for it.

#include "Connectors/NotesShow.h"

#include "NotesStore.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

QString show(const QStringList &arguments)
{
    if (arguments.isEmpty())
        throw ScriptHost::Failure(QStringLiteral("Can't get item 1 of argv. (-1728)"));
    try {
        const NotesStore store;
        if (!store.note(arguments[0]))
            throw ScriptHost::Failure(QStringLiteral("Notes got an error: Can’t get note id \"%1\". (-1728)").arg(arguments[0]));
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
    return QString();
}

const ScriptHost::Registration registration(NotesShow::script(), show);

} // namespace QUILLORY_UNITY_ID
