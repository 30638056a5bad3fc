#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

// Whether a row's handles hold one of a set of person keys (Handles::key), tested inside the
// query. One bound value carries the whole set, so a query asks for as many people as it likes:
// a condition per key would stop at SQLite's limit on the depth of an expression.
namespace HandleMatch {

// The SQL value that carries the keys: a JSON array of them.
QString encoded(const QSet<QString> &keys);

// Registers shares_handle(handles, keys) on the connection: 1 when the stored handles text
// (handles joined by single spaces) holds a handle whose key is one of the JSON array `keys`,
// else 0. Returns SQLite's result code.
int install(sqlite3 *db);

} // namespace HandleMatch
