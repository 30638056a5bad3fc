#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <variant>

struct sqlite3;

// A read-only connection to another app's plain SQLite database, for one read. The owning
// app's locks and write-ahead log are honoured; nothing in the file is ever changed, and the
// database's own schema is not trusted to run functions.
class ForeignDB {
public:
    using Value = std::variant<qint64, double, QString, QByteArray>;

    // One result row: column name (the AS name where given) to value; NULL and empty BLOB
    // columns have no entry. When two columns share a name the later one wins.
    struct Row {
        QHash<QString, Value> values;

        // The value as a number: integers converted, reals as they are, none for anything else.
        std::optional<double> num(const QString &key) const;
        // num truncated toward zero (clamped to the 64-bit range), 0 when num gives none.
        qint64 integer(const QString &key) const;
        // The text value, else the empty text.
        QString str(const QString &key) const;
        bool has(const QString &key) const { return values.contains(key); }

        bool operator==(const Row &) const = default;
    };

    // None when the file is missing, unreadable, not a regular file (nor its log or journal),
    // not a plain database or locked for longer than the busy time-out; no file is ever
    // created.
    static std::unique_ptr<ForeignDB> open(const QString &path);
    ~ForeignDB();
    ForeignDB(const ForeignDB &) = delete;
    ForeignDB &operator=(const ForeignDB &) = delete;

    // Runs the first statement of sql with arguments bound by position (text whole, integers,
    // floating numbers, yes/no as 1/0, bytes as a blob; anything else binds NULL). A statement
    // that does not prepare gives no rows; an error while stepping ends the list with the rows
    // read so far.
    QList<Row> rows(const QString &sql, const QVariantList &arguments = {}) const;
    // The table's column names; empty when the table is missing.
    QSet<QString> columns(const QString &table) const;
    // Whether the database has a table of that name.
    bool hasTable(const QString &table) const;

    // An identifier as SQL text: in double quotes, embedded double quotes doubled. Names read
    // from another app's database go into statements only this way.
    static QString quote(const QString &identifier);

    static constexpr int busyTimeoutMs = 2000;

private:
    explicit ForeignDB(sqlite3 *db) : db(db) {}
    sqlite3 *db;
};
