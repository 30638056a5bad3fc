// The stand-in Notes keeping a mirrored project's folder in the default account: made when
// missing, renamed with the project, or made anew under the new name when it was deleted.

#include "Connectors/NotesMirror.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

QString folder(const QStringList &arguments)
{
    const QString name = runArgument(arguments, 0);
    try {
        NotesStore store;
        const NotesStore::Account account = store.defaultAccount();
        if (store.folderNamed(account.id, name))
            return QStringLiteral("there");
        store.makeFolder(account.id, name);
        return QStringLiteral("made");
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

QString rename(const QStringList &arguments)
{
    const QString oldName = runArgument(arguments, 0);
    const QString newName = runArgument(arguments, 1);
    try {
        NotesStore store;
        const NotesStore::Account account = store.defaultAccount();
        if (store.folderNamed(account.id, newName))
            return QStringLiteral("kept");
        if (const std::optional<NotesStore::Folder> old = store.folderNamed(account.id, oldName)) {
            store.renameFolder(old->id, newName);
            return QStringLiteral("renamed");
        }
        store.makeFolder(account.id, newName);
        return QStringLiteral("made");
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration folderRegistration(NotesMirror::folderScript(), folder);
const ScriptHost::Registration renameRegistration(NotesMirror::renameScript(), rename);

} // namespace QUILLORY_UNITY_ID
