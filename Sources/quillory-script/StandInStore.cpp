/*
 * Wraps one SQLite connection: open checks the file and hands out the owning object, and run,
 * value and texts each prepare, bind and step a statement of their own. Errors from these three
 * become script failures with SQLite's message, whereas open answers null and leaves the wording
 * to its caller.
 */
#include "StandInStore.h"

#include "ScriptHost.h"
#include "SqliteBind.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace {

// Finalizes the statement on every way out, also when fail throws; finalizing a null handle does
// nothing.
struct Statement {
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

[[noreturn]] void fail(sqlite3 *db)
{
    throw ScriptHost::Failure(QStringLiteral("quillory-script: store error: ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// Fills the caller's Statement, so a handle whose binding fails is still finalized by its owner.
void prepare(sqlite3 *db, const QString &sql, const QVariantList &arguments, Statement &statement)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement.handle, nullptr) != SQLITE_OK)
        fail(db);
    if (SqliteBind::bindAll(statement.handle, arguments) != SQLITE_OK)
        fail(db);
}

} // namespace

std::unique_ptr<StandInStore> StandInStore::open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it must be closed
        // too.
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Waits up to 2 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(handle, 2000);
    // SQLite opens lazily and reads the file at the first query, so this probe is what exposes a
    // file that is no database.
    if (sqlite3_exec(handle, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return nullptr;
    }
    return std::unique_ptr<StandInStore>(new StandInStore(handle));
}

StandInStore::~StandInStore()
{
    // An open transaction here means the script failed half-way: nothing of it stays.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

void StandInStore::run(const QString &sql, const QVariantList &arguments)
{
    Statement statement;
    prepare(db, sql, arguments, statement);
    const int status = sqlite3_step(statement.handle);
    // A statement that yields a row counts as a success; it is stepped once and further rows are
    // not fetched.
    if (status != SQLITE_DONE && status != SQLITE_ROW)
        fail(db);
}

QVariant StandInStore::value(const QString &sql, const QVariantList &arguments)
{
    Statement statement;
    prepare(db, sql, arguments, statement);
    const int status = sqlite3_step(statement.handle);
    if (status == SQLITE_DONE)
        return QVariant();
    if (status != SQLITE_ROW)
        fail(db);
    switch (sqlite3_column_type(statement.handle, 0)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(statement.handle, 0)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement.handle, 0));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement.handle, 0))));
    // NULL and blob columns also come back invalid, so callers can't tell them from a missing row.
    default: return QVariant();
    }
}

QStringList StandInStore::texts(const QString &sql, const QVariantList &arguments)
{
    Statement statement;
    prepare(db, sql, arguments, statement);
    QStringList result;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement.handle)) == SQLITE_ROW)
        result << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement.handle, 0)));
    // The loop ends on an error as well as at the last row, so a partial list is never returned.
    if (status != SQLITE_DONE)
        fail(db);
    return result;
}

qint64 StandInStore::lastRow() const
{
    return sqlite3_last_insert_rowid(db);
}
