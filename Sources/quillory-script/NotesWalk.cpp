// The Notes reader's walk: every note of every folder of every account, as records of fields.
// Notes lists an account's folders at every depth and the walk also descends into each, so a
// note in a sub-folder is printed twice; the reader keeps the first.

#include "Connectors/NotesConnector.h"

#include "NotesStore.h"
#include "ScriptHost.h"
#include "StoreFile.h"
#include "Text.h"

#include <cmath>

namespace QUILLORY_UNITY_ID {

QString clean(QString text)
{
    text.remove(QChar(NotesConnector::recordSeparator));
    text.remove(QChar(NotesConnector::fieldSeparator));
    return text;
}

// Whether the folder is the trash or lies inside it, looking at most 12 folders up.
bool gone(const NotesStore &store, NotesStore::Folder folder)
{
    for (int step = 0; step < 12; ++step) {
        if (folder.trash)
            return true;
        if (!folder.parent)
            return false;
        const std::optional<NotesStore::Folder> parent = store.folder(*folder.parent);
        if (!parent)
            return false;
        folder = *parent;
    }
    return false;
}

void walk(const NotesStore &store, const NotesStore::Folder &folder, double start, QStringList &records)
{
    if (gone(store, folder))
        return;
    const QString separator(QChar(NotesConnector::fieldSeparator));
    const QString folderName = clean(folder.name);
    for (const NotesStore::Note &note : store.notes(folder.id)) {
        QString text;
        if (!note.locked)
            text = Text::prefix(note.plaintext(), NotesConnector::textLimit);
        // Script dates have whole seconds, so their difference is a whole number.
        const auto seconds = qint64(std::floor(note.modified.seconds) - start);
        records.append(clean(note.id) + separator + clean(note.name()) + separator + folderName + separator
                       + QString::number(seconds) + separator
                       + (note.locked ? QStringLiteral("true") : QStringLiteral("false")) + separator + clean(text));
    }
    for (const NotesStore::Folder &sub : store.subfolders(folder.id))
        walk(store, sub, start, records);
}

QString notesWalk(const QStringList &)
{
    try {
        const NotesStore store;
        const double start = std::floor(Date::now().seconds);
        QStringList records;
        for (const NotesStore::Account &account : store.accounts()) {
            for (const NotesStore::Folder &folder : store.folders(account.id))
                walk(store, folder, start, records);
        }
        return records.join(QChar(NotesConnector::recordSeparator));
    } catch (const StoreError &error) {
        throw ScriptHost::Failure(error.message());
    }
}

const ScriptHost::Registration registration(NotesConnector::walkScript(), notesWalk);

} // namespace QUILLORY_UNITY_ID
