#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;

// A stand-in app's own SQLite store, opened for writing as that app would: the file must
// exist, every value is bound, and the work of one script runs in one transaction.
class StandInStore {
public:
    // None when the file is missing or is not a database.
    static std::unique_ptr<StandInStore> open(const QString &path);
    ~StandInStore();
    StandInStore(const StandInStore &) = delete;
    StandInStore &operator=(const StandInStore &) = delete;

    // Runs one statement; throws ScriptHost::Failure when it fails.
    void run(const QString &sql, const QVariantList &arguments = {});
    // The first column of the first row; an invalid value when there is no row.
    QVariant value(const QString &sql, const QVariantList &arguments = {});
    // The first column of every row, as text.
    QStringList texts(const QString &sql, const QVariantList &arguments = {});
    qint64 lastRow() const;

    void begin() { run(QStringLiteral("BEGIN IMMEDIATE")); }
    void commit() { run(QStringLiteral("COMMIT")); }

private:
    explicit StandInStore(sqlite3 *db) : db(db) {}
    sqlite3 *db;
};
