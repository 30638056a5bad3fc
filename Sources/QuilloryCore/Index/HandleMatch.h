#pragma once

#include <QSet>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// Whether a row's handles hold one of a set of person keys (Handles::key), tested inside the
// query, and the keys of a row's handles as the index stores them. One bound value carries the
// whole set, so a query asks for as many people as it likes: a condition per key would stop at
// SQLite's limit on the depth of an expression.
namespace HandleMatch {

// The SQL value that carries the keys: a JSON array of them.
QString encoded(const QSet<QString> &keys);

// The key (Handles::key) of every handle of a stored handles text, in order; empty keys are
// left out, a key held twice is given twice.
std::vector<std::string> keys(std::string_view handles);

// Registers shares_handle(handles, keys) on the connection: 1 when the stored handles text
// (handles joined by single spaces) holds a handle whose key is one of the JSON array `keys`,
// else 0. Returns SQLite's result code.
int install(sqlite3 *db);

} // namespace HandleMatch
