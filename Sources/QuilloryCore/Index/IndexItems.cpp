#include "Index/Index.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// An item's full-text row stands under the item's own row number, so it is found by that number:
// the full-text table has no index on any other column, and a lookup by id or source reads it
// whole. The text goes before its item, while the item still says where it is.
const QString deleteSourceItems = QStringLiteral("DELETE FROM items WHERE source=?");
const QString deleteSourceText =
    QStringLiteral("DELETE FROM items_fts WHERE rowid IN (SELECT rowid FROM items WHERE source=?)");
const QString deleteItem = QStringLiteral("DELETE FROM items WHERE id=?");
const QString anyOfSource = QStringLiteral("SELECT 1 FROM items WHERE source=? LIMIT 1");
const QString highestRow = QStringLiteral("SELECT max(rowid) FROM items");
const QString deleteText = QStringLiteral("DELETE FROM items_fts WHERE rowid=(SELECT rowid FROM items WHERE id=?)");
const QString textInsert =
    QStringLiteral("INSERT INTO items_fts(rowid,id,source,title,snippet,container,body) VALUES(?,?,?,?,?,?,?)");
const QString stamp = QStringLiteral("INSERT INTO connectors(id,enabled,imported_at,store) VALUES(?,1,?,?) "
                                     "ON CONFLICT(id) DO UPDATE SET imported_at=excluded.imported_at, store=excluded.store");
// Items written by anything but an import no longer match the store the last import read, so
// the next start reads that source again. An id begins with its source's key and a colon.
const QString forgetStore = QStringLiteral("UPDATE connectors SET store=NULL WHERE id=?");
const QString forgetStoreOf = QStringLiteral("UPDATE connectors SET store=NULL WHERE id=substr(?1,1,instr(?1,':')-1)");
const QString disconnectRow = QStringLiteral("INSERT INTO connectors(id,enabled,imported_at) VALUES(?,0,NULL) "
                                             "ON CONFLICT(id) DO UPDATE SET enabled=0, imported_at=NULL, store=NULL");
const QString enableRow = QStringLiteral("INSERT INTO connectors(id,enabled) VALUES(?,?) "
                                         "ON CONFLICT(id) DO UPDATE SET enabled=excluded.enabled");

const QString dropWaiting = QStringLiteral("DELETE FROM import_items WHERE import=?");
// The rows waiting for the import of the source bound as ?1, in the order they came.
const QString waiting = QStringLiteral(" FROM import_items WHERE import=?1 ORDER BY rowid");

QString itemInsert(const QString &verb)
{
    return verb + QStringLiteral(" INTO items(") + Index::itemColumns() + QStringLiteral(") VALUES(") + Index::itemSlots() +
           QStringLiteral(")");
}

// The full-text row of the item written last.
Index::Values textValues(sqlite3 *db, const Item &item)
{
    return {qint64(sqlite3_last_insert_rowid(db)), item.id, rawValue(item.source), item.title, item.snippet, item.container,
            item.body};
}

} // namespace

void Index::replace(Source source, const QList<Item> &items)
{
    transaction([&] { replaceUnlocked(source, items); });
}

std::optional<qint64> Index::clearUnlocked(Source source)
{
    const QString key = rawValue(source);
    handleRows.forget(source);
    // A source without rows (each of a new index's) has nothing to delete, and the full-text
    // table's delete is work even then.
    const bool holds = [&] {
        const Statement &any = kept(anyOfSource);
        bind(any, {key});
        const bool found = step(any);
        sqlite3_reset(any.get());
        return found;
    }();
    qint64 deleted = 0;
    if (holds) {
        writeUnlocked(deleteSourceText, {key});
        writeUnlocked(deleteSourceItems, {key});
        deleted = sqlite3_changes64(db.get());
    }
    // The new rows come above every row left; the substring index takes them once the import
    // has landed, so that this transaction writes nothing more than the rows.
    const Statement &highest = kept(highestRow);
    step(highest);
    const std::optional<qint64> left = sqlite3_column_type(highest.get(), 0) == SQLITE_NULL
                                           ? std::nullopt
                                           : std::optional<qint64>(sqlite3_column_int64(highest.get(), 0));
    sqlite3_reset(highest.get());
    substrings.lower(left, deleted);
    return left;
}

void Index::replaceUnlocked(Source source, const QList<Item> &items)
{
    const QString key = rawValue(source);
    clearUnlocked(source);
    const Statement &insert = kept(itemInsert(QStringLiteral("INSERT")));
    const Statement &text = kept(textInsert);
    // Kept statements go back reset, holding nothing of the database.
    const auto reset = qScopeGuard([&] {
        sqlite3_reset(insert.get());
        sqlite3_reset(text.get());
    });
    Statement replacing;
    for (const Item &item : items) {
        const Values row = values(item);
        bind(insert, row);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            // The id is stored already: given twice in the list, or kept by another source.
            // The later item wins, and it must not leave its id with two full-text rows.
            // Only this rare case pays for the lookup of the old full-text row.
            if (sqlite3_extended_errcode(db.get()) != SQLITE_CONSTRAINT_PRIMARYKEY)
                throw IndexError(errorMessage());
            writeUnlocked(deleteText, {item.id});
            if (!replacing)
                replacing = prepare(itemInsert(QStringLiteral("INSERT OR REPLACE")));
            bind(replacing, row);
            step(replacing);
            substrings.deleted(1);
        }
        bind(text, textValues(db.get(), item));
        step(text);
    }
    writeUnlocked(stamp, {key, Date::now().since1970(), std::monostate()});
}

void Index::upsert(const Item &item)
{
    transaction([&] {
        handleRows.forget(item.source);
        writeUnlocked(deleteText, {item.id});
        writeUnlocked(itemInsert(QStringLiteral("INSERT OR REPLACE")), values(item));
        const Values text = textValues(db.get(), item);
        coverUnlocked(item);
        writeUnlocked(textInsert, text);
        writeUnlocked(forgetStore, {rawValue(item.source)});
    });
}

void Index::merge(const QList<Item> &items, const QStringList &removing, const QSet<Source> &touching, Date at)
{
    transaction([&] {
        for (const QString &id : removing) {
            writeUnlocked(deleteText, {id});
            writeUnlocked(deleteItem, {id});
            deletedUnlocked();
            writeUnlocked(forgetStoreOf, {id});
        }
        const QString insert = itemInsert(QStringLiteral("INSERT OR REPLACE"));
        for (const Item &item : items) {
            handleRows.forget(item.source);
            writeUnlocked(deleteText, {item.id});
            writeUnlocked(insert, values(item));
            const Values text = textValues(db.get(), item);
            coverUnlocked(item);
            writeUnlocked(textInsert, text);
            writeUnlocked(forgetStore, {rawValue(item.source)});
        }
        for (Source source : touching)
            writeUnlocked(stamp, {rawValue(source), at.since1970(), std::monostate()});
    });
}

void Index::disconnect(Source source)
{
    const QString key = rawValue(source);
    transaction([&] {
        handleRows.forget(source);
        writeUnlocked(deleteSourceText, {key});
        writeUnlocked(deleteSourceItems, {key});
        deletedUnlocked();
        writeUnlocked(dropWaiting, {key});
        writeUnlocked(disconnectRow, {key});
    });
}

void Index::remove(const QString &id)
{
    // One transaction, so the item never goes without its text or the other way round.
    try {
        transaction([&] {
            writeUnlocked(deleteText, {id});
            writeUnlocked(deleteItem, {id});
            deletedUnlocked();
            writeUnlocked(forgetStoreOf, {id});
        });
    } catch (const IndexError &) {
    }
}

void Index::setEnabled(Source source, bool enabled)
{
    write(enableRow, {rawValue(source), qint64(enabled ? 1 : 0)});
}

QSet<Source> Index::enabledSources() const
{
    const QStringList keys = query<QString>(QStringLiteral("SELECT id FROM connectors WHERE enabled=1"), {},
                                            [](const Row &row) { return row.text(0); });
    QSet<Source> sources;
    for (const QString &key : keys) {
        if (const std::optional<Source> source = SourceInfo::fromRaw(key))
            sources.insert(*source);
    }
    return sources;
}

std::optional<Date> Index::importedAt(Source source) const
{
    const QList<std::optional<Date>> times =
        query<std::optional<Date>>(QStringLiteral("SELECT imported_at FROM connectors WHERE id=?"),
                                   {rawValue(source)}, [](const Row &row) { return row.optionalDate(0); });
    return times.isEmpty() ? std::nullopt : times.first();
}

int Index::count(Source source) const
{
    const QList<qint64> counts = query<qint64>(QStringLiteral("SELECT COUNT(*) FROM items WHERE source=?"),
                                               {rawValue(source)}, [](const Row &row) { return row.integer(0); });
    return counts.isEmpty() ? 0 : int(counts.first());
}

QList<Item> Index::all(Source source) const
{
    return listed(Listing{.source = source});
}

// Imports in chunks

void Index::addToImport(Source source, const QList<Item> &items, bool first)
{
    if (items.isEmpty() && !first)
        return;
    const QString key = rawValue(source);
    transaction([&] {
        if (first)
            writeUnlocked(dropWaiting, {key});
        const Statement insert = prepare(QStringLiteral("INSERT INTO import_items(import,") + itemColumns() +
                                         QStringLiteral(") VALUES(?,") + itemSlots() + QStringLiteral(")"));
        for (const Item &item : items) {
            bind(insert, Values{key} + values(item));
            step(insert);
        }
    });
}

bool Index::landImport(Source source, const std::optional<QString> &store)
{
    const QString key = rawValue(source);
    bool wrote = false;
    transaction([&] {
        // Read inside the write transaction, so a disconnect either lands before it (and
        // nothing is written) or waits until it has committed (and removes what it wrote).
        const Statement enabled = prepare(QStringLiteral("SELECT enabled FROM connectors WHERE id=?"));
        bind(enabled, {key});
        if (!step(enabled) || sqlite3_column_int64(enabled.get(), 0) != 1) {
            writeUnlocked(dropWaiting, {key});
            return;
        }
        const std::optional<qint64> left = clearUnlocked(source);
        // An id another source holds (a connector's mistake) moves to this one; its old
        // full-text row must go with it. Rare, so only then is that row looked for.
        const Statement taken = prepare(
            QStringLiteral("SELECT count(*) FROM import_items w JOIN items i ON i.id=w.id WHERE w.import=?"));
        bind(taken, {key});
        step(taken);
        const qint64 moved = sqlite3_column_int64(taken.get(), 0);
        if (moved > 0)
            writeUnlocked(QStringLiteral("DELETE FROM items_fts WHERE rowid IN "
                                         "(SELECT i.rowid FROM import_items w JOIN items i ON i.id=w.id WHERE w.import=?)"),
                          {key});
        // An id given twice: the later row wins, as it would written one by one.
        writeUnlocked(QStringLiteral("INSERT OR REPLACE INTO items(") + itemColumns() + QStringLiteral(") SELECT ") +
                          itemColumns() + waiting,
                      {key});
        const qint64 staged = sqlite3_changes64(db.get());
        const qint64 newest = left.value_or(0);
        writeUnlocked(QStringLiteral("INSERT INTO items_fts(rowid,id,source,title,snippet,container,body) "
                                     "SELECT rowid,id,source,title,snippet,container,body FROM items WHERE rowid>? ORDER BY rowid"),
                      {newest});
        const qint64 landed = sqlite3_changes64(db.get());
        substrings.deleted(staged - landed + moved);
        writeUnlocked(dropWaiting, {key});
        writeUnlocked(stamp, {key, Date::now().since1970(), store ? Value(*store) : Value()});
        wrote = true;
    });
    return wrote;
}

void Index::dropImport(Source source)
{
    try {
        write(dropWaiting, {rawValue(source)});
    } catch (const IndexError &) {
    }
}

std::optional<QString> Index::importedStore(Source source) const
{
    const QList<std::optional<QString>> stores =
        query<std::optional<QString>>(QStringLiteral("SELECT store FROM connectors WHERE id=? AND enabled=1"),
                                      {rawValue(source)}, [](const Row &row) { return row.optionalText(0); });
    return stores.isEmpty() ? std::nullopt : stores.first();
}
