#include "Index/Index.h"

#include <sqlite3.h>

namespace {

const QString deleteSourceItems = QStringLiteral("DELETE FROM items WHERE source=?");
const QString deleteSourceText = QStringLiteral("DELETE FROM items_fts WHERE source=?");
const QString deleteItem = QStringLiteral("DELETE FROM items WHERE id=?");
const QString deleteText = QStringLiteral("DELETE FROM items_fts WHERE id=?");
const QString textInsert =
    QStringLiteral("INSERT INTO items_fts(id,source,title,snippet,container,body) VALUES(?,?,?,?,?,?)");
const QString stamp = QStringLiteral("INSERT INTO connectors(id,enabled,imported_at) VALUES(?,1,?) "
                                     "ON CONFLICT(id) DO UPDATE SET imported_at=excluded.imported_at");
const QString disconnectRow = QStringLiteral("INSERT INTO connectors(id,enabled,imported_at) VALUES(?,0,NULL) "
                                             "ON CONFLICT(id) DO UPDATE SET enabled=0, imported_at=NULL");
const QString enableRow = QStringLiteral("INSERT INTO connectors(id,enabled) VALUES(?,?) "
                                         "ON CONFLICT(id) DO UPDATE SET enabled=excluded.enabled");

QString itemInsert(const QString &verb)
{
    return verb + QStringLiteral(" INTO items(") + Index::itemColumns() + QStringLiteral(") VALUES(") + Index::itemSlots() +
           QStringLiteral(")");
}

Index::Values textValues(const Item &item)
{
    return {item.id, rawValue(item.source), item.title, item.snippet, item.container, item.body};
}

} // namespace

void Index::replace(Source source, const QList<Item> &items)
{
    transaction([&] { replaceUnlocked(source, items); });
}

bool Index::replaceIfEnabled(Source source, const QList<Item> &items)
{
    bool wrote = false;
    transaction([&] {
        // Read inside the write transaction, so a disconnect either lands before it (and
        // nothing is written) or waits until it has committed (and removes what it wrote).
        const Statement enabled = prepare(QStringLiteral("SELECT enabled FROM connectors WHERE id=?"));
        bind(enabled, {rawValue(source)});
        if (!step(enabled) || sqlite3_column_int64(enabled.get(), 0) != 1)
            return;
        replaceUnlocked(source, items);
        wrote = true;
    });
    return wrote;
}

void Index::replaceUnlocked(Source source, const QList<Item> &items)
{
    const QString key = rawValue(source);
    handleRows.forget(source);
    writeUnlocked(deleteSourceItems, {key});
    const qint64 deleted = sqlite3_changes64(db.get());
    writeUnlocked(deleteSourceText, {key});
    // The new rows come above every row left; the substring index takes them once the import
    // has landed, so that this transaction writes nothing more than the rows.
    const Statement highest = prepare(QStringLiteral("SELECT max(rowid) FROM items"));
    step(highest);
    substrings.lower(sqlite3_column_type(highest.get(), 0) == SQLITE_NULL
                         ? std::nullopt
                         : std::optional<qint64>(sqlite3_column_int64(highest.get(), 0)),
                     deleted);
    const Statement insert = prepare(itemInsert(QStringLiteral("INSERT")));
    const Statement text = prepare(textInsert);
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
        bind(text, textValues(item));
        step(text);
    }
    writeUnlocked(stamp, {key, Date::now().since1970()});
}

void Index::upsert(const Item &item)
{
    transaction([&] {
        handleRows.forget(item.source);
        writeUnlocked(deleteText, {item.id});
        writeUnlocked(itemInsert(QStringLiteral("INSERT OR REPLACE")), values(item));
        coverUnlocked(item);
        writeUnlocked(textInsert, textValues(item));
    });
}

void Index::merge(const QList<Item> &items, const QStringList &removing, const QSet<Source> &touching, Date at)
{
    transaction([&] {
        for (const QString &id : removing) {
            writeUnlocked(deleteItem, {id});
            deletedUnlocked();
            writeUnlocked(deleteText, {id});
        }
        const QString insert = itemInsert(QStringLiteral("INSERT OR REPLACE"));
        for (const Item &item : items) {
            handleRows.forget(item.source);
            writeUnlocked(deleteText, {item.id});
            writeUnlocked(insert, values(item));
            coverUnlocked(item);
            writeUnlocked(textInsert, textValues(item));
        }
        for (Source source : touching)
            writeUnlocked(stamp, {rawValue(source), at.since1970()});
    });
}

void Index::disconnect(Source source)
{
    const QString key = rawValue(source);
    transaction([&] {
        handleRows.forget(source);
        writeUnlocked(deleteSourceItems, {key});
        deletedUnlocked();
        writeUnlocked(deleteSourceText, {key});
        writeUnlocked(disconnectRow, {key});
    });
}

void Index::remove(const QString &id)
{
    locked([&] {
        try {
            writeUnlocked(deleteItem, {id});
            deletedUnlocked();
            writeUnlocked(deleteText, {id});
        } catch (const IndexError &) {
        }
    });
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
