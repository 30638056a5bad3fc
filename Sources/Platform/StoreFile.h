#pragma once

#include "TextError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <mutex>
#include <optional>

struct sqlite3;

// The failure of a platform store: its file could not be opened or a statement failed. The
// text is the store's own sentence, shown where the platform's error would be.
class StoreError : public TextError {
public:
    explicit StoreError(QString message) : TextError(std::move(message)) {}
};

// The SQLite file that backs one of our platform stores (events, contacts, photos, notes): a
// plain database without a key, opened on first use in serialised mode, so any thread may use
// it. Our folder is 0700 and the file 0600.
class StoreFile {
public:
    // schema runs once per opening, so it must be idempotent (CREATE ... IF NOT EXISTS).
    StoreFile(QString path, QStringList schema);
    ~StoreFile();
    StoreFile(const StoreFile &) = delete;
    StoreFile &operator=(const StoreFile &) = delete;

    const QString &path() const { return filePath; }

    // Values bind by position: null, booleans and whole numbers as integers, reals, text,
    // bytes. Rows hold the columns by position; NULL is an invalid QVariant.
    QList<QVariantList> rows(const QString &sql, const QVariantList &arguments = {});
    // The same rows handed over one at a time as they are stepped, so a read of a whole table
    // never holds all of it. `row` may run statements of its own on this store; a throw from it
    // ends the read and goes on to the caller.
    void each(const QString &sql, const QVariantList &arguments, const std::function<void(const QVariantList &)> &row);
    void run(const QString &sql, const QVariantList &arguments = {});
    // Runs work in one transaction, rolled back when it throws.
    void transaction(const std::function<void()> &work);

    // The access decision kept per kind of data in the store's `access` table, read back as
    // the store's own status type: `undecided` while none was made, `refused` for a stored
    // value beyond `last`.
    template <typename Status>
    Status access(int kind, Status undecided, Status refused, Status last)
    {
        const QList<QVariantList> found = rows(QStringLiteral("SELECT status FROM access WHERE kind=?"), {kind});
        if (found.isEmpty())
            return undecided;
        const int status = found.first()[0].toInt();
        return status < 0 || status > int(last) ? refused : Status(status);
    }
    void setAccess(int kind, int status);

    // What tells the state of the SQLite file at path apart from any later one: the identity of
    // the file and of its write-ahead log, as text. None when the file is missing, or when it or
    // its log changed so recently that a write later in the same tick of the file system's clock
    // could leave the identity as it is.
    static std::optional<QString> stamp(const QString &path);

    // "$XDG_DATA_HOME/quillory-platform/" + name, or name in the folder set in its place.
    static QString defaultPath(const QString &name);
    // Every store found by its default path from now on lies in that folder (the first-run
    // check keeps its stand-ins in its scratch folder); none goes back to the usual one.
    static void setFolder(const std::optional<QString> &folder);

private:
    sqlite3 *connection();
    [[noreturn]] void fail(const QString &what);

    QString filePath;
    QStringList schema;
    sqlite3 *db = nullptr;
    std::recursive_mutex lock;
};
