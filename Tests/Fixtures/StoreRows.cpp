/*
 * Inserts through a connection opened for one statement and closed again, so each call commits on
 * its own. The type of each QVariant decides how its value is bound.
 */
#include "StoreRows.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

qint64 Fixtures::storeRow(const QString &path, const QString &sql, const QVariantList &arguments)
{
    sqlite3 *db = nullptr;
    // Without the CREATE flag a missing file fails the test instead of becoming an empty database.
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path.toStdString();
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sql.toStdString() << ": " << sqlite3_errmsg(db);
    // SQLite numbers its parameters from 1.
    int index = 1;
    for (const QVariant &argument : arguments) {
        switch (argument.typeId()) {
        case QMetaType::QString: {
            const QByteArray text = argument.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is gone before the
            // statement steps. The length counts UTF-8 bytes: "é" gives 2.
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = argument.toByteArray();
            sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Double: sqlite3_bind_double(statement, index, argument.toDouble()); break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong: sqlite3_bind_int64(statement, index, argument.toLongLong()); break;
        // Types not listed above, an invalid QVariant among them, become NULL.
        default: sqlite3_bind_null(statement, index);
        }
        ++index;
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    // The row id belongs to the connection, so it is read before closing.
    const qint64 row = sqlite3_last_insert_rowid(db);
    sqlite3_close_v2(db);
    return row;
}
