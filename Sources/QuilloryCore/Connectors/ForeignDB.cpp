#include "ForeignDB.h"

#include "DiskAccess.h"
#include "SqliteBind.h"

#include <QFile>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

// SQLite opens the store, and beside it the log and the journal, itself and without
// O_NONBLOCK: a FIFO at any of them would hold the read up for good. So the store must open
// as a regular file first, and a log or journal that is there must be one too.
bool safeToOpen(const QString &path)
{
    if (!DiskAccess::openForReading(path))
        return false;
    for (const char *suffix : {"-wal", "-journal", "-shm"}) {
        struct stat info {};
        if (::stat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return false;
    }
    return true;
}

} // namespace

std::optional<double> ForeignDB::Row::num(const QString &key) const
{
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return std::nullopt;
    if (const auto *value = std::get_if<qint64>(&*found))
        return double(*value);
    if (const auto *value = std::get_if<double>(&*found))
        return *value;
    return std::nullopt;
}

qint64 ForeignDB::Row::integer(const QString &key) const
{
    const auto found = values.constFind(key);
    if (found != values.constEnd()) {
        if (const auto *value = std::get_if<qint64>(&*found))
            return *value;
    }
    const std::optional<double> value = num(key);
    if (!value || std::isnan(*value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond either end is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (*value >= limit)
        return std::numeric_limits<qint64>::max();
    if (*value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(*value));
}

QString ForeignDB::Row::str(const QString &key) const
{
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return QString();
    if (const auto *value = std::get_if<QString>(&*found))
        return *value;
    return QString();
}

std::unique_ptr<ForeignDB> ForeignDB::open(const QString &path)
{
    if (!safeToOpen(path))
        return nullptr;
    // Percent-encoded as a URL path, so "?", "#", "%" and blanks in the name stay part of it.
    const QByteArray encoded = QFile::encodeName(path).toPercentEncoding("/!$&'()*+,;=:@-._~");
    const QByteArray uri = "file:" + encoded + "?mode=ro";
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return nullptr;
    }
    // Views and triggers of a file we did not write must not call functions with side effects.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    if (sqlite3_exec(handle, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return nullptr;
    }
    return std::unique_ptr<ForeignDB>(new ForeignDB(handle));
}

ForeignDB::~ForeignDB()
{
    sqlite3_close_v2(db);
}

QList<ForeignDB::Row> ForeignDB::rows(const QString &sql, const QVariantList &arguments) const
{
    QList<Row> result;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return result;
    }
    // A value that does not bind leaves its parameter NULL; the statement still runs.
    SqliteBind::bindAll(statement, arguments);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        const int count = sqlite3_column_count(statement);
        for (int column = 0; column < count; ++column) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement, column));
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                row.values.insert(name, qint64(sqlite3_column_int64(statement, column)));
                break;
            case SQLITE_FLOAT:
                row.values.insert(name, sqlite3_column_double(statement, column));
                break;
            case SQLITE_TEXT:
                row.values.insert(name, QString::fromUtf8(
                                            reinterpret_cast<const char *>(sqlite3_column_text(statement, column))));
                break;
            case SQLITE_BLOB: {
                const int size = sqlite3_column_bytes(statement, column);
                if (size > 0) {
                    row.values.insert(name, QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)), size));
                } else {
                    row.values.remove(name);
                }
                break;
            }
            default:
                row.values.remove(name);
            }
        }
        result.append(row);
    }
    sqlite3_finalize(statement);
    return result;
}

QSet<QString> ForeignDB::columns(const QString &table) const
{
    QSet<QString> names;
    for (const Row &row : rows(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table)))) {
        if (row.values.contains(QStringLiteral("name")) && std::holds_alternative<QString>(row.values[QStringLiteral("name")]))
            names.insert(row.str(QStringLiteral("name")));
    }
    return names;
}

bool ForeignDB::hasTable(const QString &table) const
{
    return !rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"), {table}).isEmpty();
}

QString ForeignDB::quote(const QString &identifier)
{
    QString doubled = identifier;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}
