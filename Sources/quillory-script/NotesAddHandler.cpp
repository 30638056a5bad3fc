// The stand-in Notes making a new note: in a folder of the default account, made when the
// account has none of that name (at any depth, as Notes lists an account's folders), or in the
// account's default folder.

#include "Connectors/NotesAdd.h"

#include "NotesStore.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace {

QString argument(const QStringList &arguments, int index)
{
    if (index >= arguments.size())
        throw ScriptHost::Failure(QStringLiteral("Can't get item %1 of argv. (-1728)").arg(index + 1));
    return arguments[index];
}

QString inFolder(const QStringList &arguments)
{
    const QString name = argument(arguments, 0);
    const QString html = argument(arguments, 1);
    try {
        NotesStore store;
        const NotesStore::Account account = store.defaultAccount();
        const std::optional<NotesStore::Folder> found = store.folderNamed(account.id, name);
        const NotesStore::Folder folder = found ? *found : store.makeFolder(account.id, name);
        const NotesStore::Note note = store.makeNote(folder.id, html);
        return note.id + QChar(31) + note.plaintext();
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

QString plain(const QStringList &arguments)
{
    const QString html = argument(arguments, 0);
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

} // namespace
