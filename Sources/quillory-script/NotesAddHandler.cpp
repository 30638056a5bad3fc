// The stand-in Notes making a new note: in a folder of the default account, made when the
// account has none of that name (at any depth, as Notes lists an account's folders), or in the
// account's default folder.

#include "Connectors/NotesAdd.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

QString inFolder(const QStringList &arguments)
{
    const QString name = runArgument(arguments, 0);
    const QString html = runArgument(arguments, 1);
    try {
        NotesStore store;
        const NotesStore::Account account = store.defaultAccount();
        const std::optional<NotesStore::Folder> found = store.folderNamed(account.id, name);
        const NotesStore::Folder folder = found ? *found : store.makeFolder(account.id, name);
        const NotesStore::Note made = store.makeNote(folder.id, html);
        // The plain text of the body as stored, which is what the app checks its copy against.
        const NotesStore::Note stored = store.requireNote(made.id);
        return stored.id + QChar(31) + stored.plaintext();
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

QString plain(const QStringList &arguments)
{
    const QString html = runArgument(arguments, 0);
    try {
        NotesStore store;
        const NotesStore::Folder folder = store.defaultFolder(store.defaultAccount().id);
        return store.makeNote(folder.id, html).id;
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration folderRegistration(NotesAdd::folderScript(), inFolder);
const ScriptHost::Registration plainRegistration(NotesAdd::plainScript(), plain);

} // namespace QUILLORY_UNITY_ID
