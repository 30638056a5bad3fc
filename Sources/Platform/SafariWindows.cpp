/*
 * Keeps windows and their tabs in two SQLite tables, reached through one StoreFile. The window id
 * also gives the order, a higher id being further in front. Reading, opening and closing each run
 * their statements inside one transaction, so that a window and its tabs are read or changed
 * together.
 */
#include "SafariWindows.h"

#include "StoreFile.h"

namespace {

const QStringList schema = {
    // AUTOINCREMENT: a closed window's id never comes back, and the highest id is the newest.
    QStringLiteral("CREATE TABLE IF NOT EXISTS windows(id INTEGER PRIMARY KEY AUTOINCREMENT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS tabs(window INTEGER NOT NULL, position INTEGER NOT NULL, "
                   "title TEXT NOT NULL, url TEXT NOT NULL, PRIMARY KEY(window, position))"),
};

} // namespace

SafariWindows::SafariWindows(const QString &path) : file(std::make_unique<StoreFile>(path, schema)) {}

// Defined here because the unique_ptr can only delete a StoreFile where that type is complete.
SafariWindows::~SafariWindows() = default;

QString SafariWindows::defaultPath()
{
    return StoreFile::defaultPath(QStringLiteral("safari-windows.sqlite"));
}

QList<SafariWindows::Window> SafariWindows::windows() const
{
    QList<Window> result;
    file->transaction([&] {
        for (const QVariantList &row : file->rows(QStringLiteral("SELECT id FROM windows ORDER BY id DESC"))) {
            Window window{.id = row[0].toLongLong()};
            for (const QVariantList &tab : file->rows(
                     QStringLiteral("SELECT title, url FROM tabs WHERE window=? ORDER BY position"), {window.id}))
                window.tabs.append({tab[0].toString(), tab[1].toString()});
            result.append(window);
        }
    });
    return result;
}

std::optional<SafariWindows::Window> SafariWindows::front() const
{
    const QList<Window> all = windows();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

SafariWindows::Window SafariWindows::open(const QList<Tab> &tabs)
{
    Window made{.tabs = tabs};
    file->transaction([&] {
        // RETURNING gives the id that SQLite chose, which the tab rows below need as their window.
        made.id = file->rows(QStringLiteral("INSERT INTO windows DEFAULT VALUES RETURNING id")).value(0).value(0).toLongLong();
        // The index in the list is stored as the position, which windows() sorts by to give the
        // tabs back in the same order.
        for (qsizetype position = 0; position < tabs.size(); ++position)
            file->run(QStringLiteral("INSERT INTO tabs VALUES(?, ?, ?, ?)"),
                      {made.id, qint64(position), tabs[position].title, tabs[position].url});
    });
    return made;
}

bool SafariWindows::close(qint64 id)
{
    bool found = false;
    file->transaction([&] {
        // Asked before the deletes, as the row is gone afterwards. For an unknown id the deletes
        // match no window.
        found = !file->rows(QStringLiteral("SELECT 1 FROM windows WHERE id=?"), {id}).isEmpty();
        // The schema declares no foreign key, so the tabs do not go with their window and are
        // deleted by a statement of their own.
        file->run(QStringLiteral("DELETE FROM tabs WHERE window=?"), {id});
        file->run(QStringLiteral("DELETE FROM windows WHERE id=?"), {id});
    });
    return found;
}
