// The stand-in Notes moving a note into a named folder of its own account. The account is
// found as the script finds it: from the note's folder up through the containers, at most 12
// steps; a note deeper than that fails with the script's own error and stays where it is. The
// folder is made at the account's top when the account has none of that name at any depth.

#include "Plans/PlanScripts.h"

#include "NotesStore.h"
#include "RunArgument.h"
#include "ScriptHost.h"
#include "StoreFile.h"

namespace QUILLORY_UNITY_ID {

// Steps the script takes up from the note's folder looking for its account.
constexpr int levels = 12;

// The account holding the folder, or none when it is more than the script's steps away.
std::optional<QString> accountOf(const NotesStore &store, NotesStore::Folder place)
{
    for (int step = 0; step < levels; ++step) {
        if (!place.parent)
            return place.account;
        place = store.requireFolder(*place.parent);
    }
    return std::nullopt;
}

QString moveNote(const QStringList &arguments)
{
    const QString id = runArgument(arguments, 0);
    const QString target = runArgument(arguments, 1);
    try {
        NotesStore store;
        const NotesStore::Note note = store.requireNote(id);
        const NotesStore::Folder oldFolder = store.requireFolder(note.folder);
        const std::optional<QString> account = accountOf(store, oldFolder);
        if (!account)
            throw ScriptHost::Failure(QStringLiteral("Quillory couldn't find that note's account."));
        const std::optional<NotesStore::Folder> found = store.folderNamed(*account, target);
        const NotesStore::Folder folder = found ? *found : store.makeFolder(*account, target);
        store.moveNote(id, folder.id);
        return oldFolder.id;
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration registration(PlanScripts::moveNoteScript(), moveNote);

} // namespace QUILLORY_UNITY_ID
