/*
 * Runs a list of SQL statements, in order, on a database file it opens and closes itself.
 */
#include "SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

void Fixtures::sqliteFile(const QString &path, const QStringList &statements)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    // ASSERT_EQ returns from the function on failure, so no statement runs without an open
    // database.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    for (const QString &statement : statements) {
        char *error = nullptr;
        const int status = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error);
        // A refused statement fails the test, yet the later ones still run.
        EXPECT_EQ(status, SQLITE_OK) << statement.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close_v2(db);
}
