/*
 * Runs SQL against one SQLite file, which is created, switched to write-ahead logging and given
 * its schema when the first statement needs it. The statement methods lead to each, which takes
 * the lock, asks connection for the handle, then prepares, binds and steps. The lock is recursive
 * because calls nest on one thread: a row callback, a transaction's work and the schema statements
 * run during opening all come back into each. Failures to open or run a statement leave as
 * StoreError.
 */
#include "StoreFile.h"

#include "FileIdentity.h"
#include "SqliteBind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <memory>

#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

StoreFile::StoreFile(QString path, QStringList schema) : filePath(std::move(path)), schema(std::move(schema)) {}

StoreFile::~StoreFile()
{
    if (db)
        sqlite3_close_v2(db);
}

namespace {

// Set once before the stores are first used, so it needs no lock.
std::optional<QString> storeFolder;

// File systems keep modification times in ticks from a few milliseconds to two seconds long.
constexpr qint64 settleNs = qint64(3) * 1000000000;

} // namespace

std::optional<QString> StoreFile::stamp(const QString &path)
{
    const std::optional<FileIdentity> main = FileIdentity::ofFile(path);
    if (!main)
        return std::nullopt;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // With the clock at 100 s this is 97 s: a file changed at 98 s gets no stamp, one changed at
    // 96 s does. The margin exceeds the longest tick of two seconds.
    const qint64 settled = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - settleNs;
    if (main->modifiedNs > settled)
        return std::nullopt;
    QString text = main->text();
    // An empty log holds nothing, and every first opening makes it anew.
    if (const std::optional<FileIdentity> log = FileIdentity::ofFile(path + QStringLiteral("-wal")); log && log->size > 0) {
        // The log needs the same test, since a commit in write-ahead mode can change the log and
        // leave the main file untouched.
        if (log->modifiedNs > settled)
            return std::nullopt;
        text += QLatin1Char('+') + log->text();
    }
    return text;
}

QString StoreFile::defaultPath(const QString &name)
{
    if (storeFolder)
        return *storeFolder + u'/' + name;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillory-platform/") + name;
}

void StoreFile::setFolder(const std::optional<QString> &folder)
{
    storeFolder = folder;
}

void StoreFile::fail(const QString &what)
{
    // sqlite3_errmsg describes the latest call on the connection, so fail must directly follow the
    // failing one. The text is copied here, before unwinding finalizes the statement.
    throw StoreError(what + QStringLiteral(": ") + QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open"));
}

sqlite3 *StoreFile::connection()
{
    if (db)
        return db;
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Made 0600 before SQLite first writes to it.
    const QByteArray name = QFile::encodeName(filePath);
    // Without O_TRUNC an existing store keeps its contents. A new, empty file is a valid empty
    // database to SQLite, so the open below needs no create flag.
    const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw StoreError(QStringLiteral("The store %1 cannot be opened.").arg(filePath));
    ::close(descriptor);

    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close_v2(handle);
        throw StoreError(QStringLiteral("The store %1 cannot be opened.").arg(filePath));
    }
    // Set before the setup statements, because run comes back here through each and would open the
    // file again without end if db were still null.
    db = handle;
    sqlite3_busy_timeout(db, 5000);
    try {
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const QString &statement : std::as_const(schema))
            run(statement);
    } catch (...) {
        // Dropping the half-prepared connection makes the next call open the file and run the
        // whole schema again.
        sqlite3_close_v2(db);
        db = nullptr;
        throw;
    }
    return db;
}

QList<QVariantList> StoreFile::rows(const QString &sql, const QVariantList &arguments)
{
    QList<QVariantList> result;
    each(sql, arguments, [&result](const QVariantList &row) { result.append(row); });
    return result;
}

void StoreFile::each(const QString &sql, const QVariantList &arguments, const std::function<void(const QVariantList &)> &row)
{
    // Held for the whole read, callbacks included, so other threads wait until the last row is
    // done.
    std::lock_guard guard(lock);
    sqlite3 *handle = connection();
    sqlite3_stmt *prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    // SQLite compiles just the first statement in the text, so each schema entry must hold a
    // single one.
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, nullptr) != SQLITE_OK)
        fail(QStringLiteral("The store cannot run a statement"));
    // Finalized however the read ends, a throw from `row` included.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepared, sqlite3_finalize);
    if (SqliteBind::bindAll(prepared, arguments) != SQLITE_OK)
        fail(QStringLiteral("The store cannot run a statement"));
    QVariantList values;
    for (;;) {
        const int status = sqlite3_step(prepared);
        if (status == SQLITE_DONE)
            break;
        if (status != SQLITE_ROW)
            fail(QStringLiteral("The store cannot run a statement"));
        // The list is reused for the next row, so a callback that keeps a row must copy it, as
        // rows does by appending.
        values.clear();
        const int count = sqlite3_column_count(prepared);
        for (int column = 0; column < count; ++column) {
            switch (sqlite3_column_type(prepared, column)) {
            case SQLITE_INTEGER: values.append(qint64(sqlite3_column_int64(prepared, column))); break;
            case SQLITE_FLOAT: values.append(sqlite3_column_double(prepared, column)); break;
            case SQLITE_TEXT:
                values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, column)),
                                                sqlite3_column_bytes(prepared, column)));
                break;
            case SQLITE_BLOB:
                values.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(prepared, column)),
                                         sqlite3_column_bytes(prepared, column)));
                break;
            default: values.append(QVariant()); break;
            }
        }
        row(values);
    }
}

void StoreFile::run(const QString &sql, const QVariantList &arguments)
{
    rows(sql, arguments);
}

void StoreFile::setAccess(int kind, int status)
{
    // Replaces the earlier decision only if the schema makes kind a primary or unique key;
    // otherwise a second row is added.
    run(QStringLiteral("INSERT OR REPLACE INTO access VALUES(?, ?)"), {kind, status});
}

void StoreFile::transaction(const std::function<void()> &work)
{
    // Held from BEGIN to COMMIT, so statements from other threads cannot slip into this
    // transaction.
    std::lock_guard guard(lock);
    // Takes SQLite's write lock at once, so a competing writer shows up here and not halfway
    // through work. It stands outside the try because a failed BEGIN leaves nothing to roll back;
    // a nested transaction fails here too.
    run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        // Also reached when COMMIT fails. Called directly, since run could throw and replace the
        // error being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
