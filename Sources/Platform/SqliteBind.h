#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

struct sqlite3_stmt;

// The one way a value reaches a SQLite statement: yes/no and whole numbers as integers, reals,
// text with its length (an embedded NUL is kept), bytes as a blob, anything else as NULL.
// Positions count from 1, as SQLite's do.
namespace SqliteBind {

int bind(sqlite3_stmt *statement, int position, std::nullopt_t);
int bind(sqlite3_stmt *statement, int position, bool value);
int bind(sqlite3_stmt *statement, int position, qint64 value);
int bind(sqlite3_stmt *statement, int position, double value);
int bind(sqlite3_stmt *statement, int position, const QString &value);
int bind(sqlite3_stmt *statement, int position, const QByteArray &value);
// A QVariant by its type: bool, the integer types, double and float, QString, QByteArray;
// an invalid or null variant and any other type bind NULL.
int bind(sqlite3_stmt *statement, int position, const QVariant &value);

// Binds values to positions 1, 2, ...; answers SQLite's first failure code, or SQLITE_OK.
int bindAll(sqlite3_stmt *statement, const QVariantList &values);

} // namespace SqliteBind
