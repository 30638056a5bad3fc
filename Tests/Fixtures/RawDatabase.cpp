#include "RawDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

namespace {

constexpr int busyWaitMs = 10000;

} // namespace

RawDatabase::RawDatabase(const QString &path, const std::optional<QByteArray> &key)
{
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    // The code under test may be writing at the same moment (an import stages its chunks on a
    // thread of its own): a statement here waits for the file's lock, up to a limit.
    sqlite3_busy_timeout(db, busyWaitMs);
    if (key)
        exec(QStringLiteral("PRAGMA key = \"x'") + QString::fromLatin1(key->toHex()) + QStringLiteral("'\""));
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(db);
}

bool RawDatabase::exec(const QString &sql)
{
    char *message = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << sql.toStdString() << ": " << (message ? message : "");
    sqlite3_free(message);
    return result == SQLITE_OK;
}

qint64 RawDatabase::number(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

QStringList RawDatabase::texts(const QString &sql)
{
    QStringList values;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    return values;
}
