#include "StandInBoards.h"

#include "Connectors/FreeformStore.h"
#include "Date.h"
#include "SqliteBind.h"
#include "ToolError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

struct Close {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

const char *const schema =
    "CREATE TABLE IF NOT EXISTS boards (board_identifier BLOB PRIMARY KEY, title TEXT, last_activity_time REAL, "
    "tombstoned INTEGER DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS boards_metadata (board_identifier BLOB PRIMARY KEY, is_favorite INTEGER DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS board_items (item_identifier BLOB PRIMARY KEY, board_identifier BLOB, tombstoned INTEGER DEFAULT 0);";

[[noreturn]] void fail(sqlite3 *db)
{
    throw ToolError(QStringLiteral("Freeform couldn't create the board: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

void execute(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db);
}

void insert(sqlite3 *db, const char *sql, const QByteArray &id, const QString *title, double time)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        fail(db);
    const std::unique_ptr<sqlite3_stmt, Finalize> statement(raw);
    SqliteBind::bind(raw, 1, id);
    if (title) {
        SqliteBind::bind(raw, 2, *title);
        SqliteBind::bind(raw, 3, time);
    }
    if (sqlite3_step(raw) != SQLITE_DONE)
        fail(db);
}

} // namespace

StandInBoards::Board StandInBoards::create(const QString &title)
{
    const QString path = FreeformPack::storePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw ToolError(QStringLiteral("Freeform couldn't create the board: the folder %1 can't be made.").arg(folder));
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::unique_ptr<sqlite3, Close> db(raw);
    if (opened != SQLITE_OK)
        fail(raw);
    sqlite3_busy_timeout(raw, 5000);

    const QUuid uuid = QUuid::createUuid();
    const QByteArray id = uuid.toRfc4122();
    const QString name = title.isEmpty() ? QStringLiteral("Untitled") : title;
    execute(raw, schema);
    execute(raw, "BEGIN IMMEDIATE");
    try {
        insert(raw, "INSERT INTO boards (board_identifier, title, last_activity_time, tombstoned) VALUES (?1, ?2, ?3, 0)", id, &name,
               Date::now().seconds);
        insert(raw, "INSERT INTO boards_metadata (board_identifier, is_favorite) VALUES (?1, 0)", id, nullptr, 0);
        execute(raw, "COMMIT");
    } catch (...) {
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return Board{uuid.toString(QUuid::WithoutBraces).toUpper(), name};
}

QString StandInBoards::link(const QString &id)
{
    return QStringLiteral("freeform://board?id=") + id.toLower();
}
