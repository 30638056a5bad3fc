#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// A second, bare SQLCipher connection to a database file, for tests that look at or tamper
// with what the code under test stored. Failures fail the current test.
class RawDatabase {
public:
    // With a key, the key is given raw (32 bytes) as the index does.
    explicit RawDatabase(const QString &path, const std::optional<QByteArray> &key = std::nullopt);
    ~RawDatabase();
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    // Runs SQL text; false (and the test fails) when SQLite refuses it.
    bool exec(const QString &sql);
    // The first column of the first row as an integer; -1 when there is no row or the statement
    // fails.
    qint64 number(const QString &sql);
    // The first column of every row as text.
    QStringList texts(const QString &sql);

private:
    sqlite3 *db = nullptr;
};
