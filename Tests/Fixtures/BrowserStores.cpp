/*
 * Produces browser profile files for tests: Chromium's bookmarks and profile names as JSON, and
 * Firefox's places database through SQLite. The small builders return JSON nodes or SQL statements
 * and touch no file; chromeBookmarks(), chromeLocalState() and firefoxPlaces() take those pieces
 * and write them out. Failures are reported through GoogleTest, so these functions belong inside a
 * running test.
 */
#include "BrowserStores.h"

#include "Support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

void writeJson(const QString &path, const QJsonObject &object)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    // A failed ASSERT leaves only this function: the test is marked as failed, but the caller
    // carries on.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(object).toJson());
}

// Runs one statement and reports an error without stopping, so the later statements still run.
void exec(sqlite3 *db, const QString &statement)
{
    char *error = nullptr;
    const int status = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(status, SQLITE_OK) << statement.toStdString() << ": " << (error ? error : "");
    // SQLite allocated the message, so SQLite must free it; a null pointer is fine here.
    sqlite3_free(error);
}

QString quoted(const QString &text)
{
    // Works on a copy, as replace() changes the string in place. O'Neil becomes 'O''Neil', which
    // SQL reads back as one value.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

QJsonObject Fixtures::chromeFolder(const QString &name, const QJsonArray &children)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("folder")},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("children"), children}};
}

QJsonObject Fixtures::chromeBookmark(const QString &name, const QString &url, const QString &guid, const QString &added)
{
    QJsonObject node{{QStringLiteral("type"), QStringLiteral("url")},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("url"), url},
                     {QStringLiteral("date_added"), added}};
    // An empty guid leaves the key out altogether instead of writing an empty string.
    if (!guid.isEmpty())
        node.insert(QStringLiteral("guid"), guid);
    return node;
}

void Fixtures::chromeBookmarks(const QString &root, const QString &folder, const QJsonObject &bar, const QJsonObject &other,
                               const QJsonObject &synced)
{
    // The bar is written even when empty, while the other two roots appear only if they have
    // content.
    QJsonObject roots{{QStringLiteral("bookmark_bar"), bar}};
    if (!other.isEmpty())
        roots.insert(QStringLiteral("other"), other);
    if (!synced.isEmpty())
        roots.insert(QStringLiteral("synced"), synced);
    writeJson(root + QLatin1Char('/') + folder + QStringLiteral("/Bookmarks"),
              QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("roots"), roots}});
}

void Fixtures::chromeLocalState(const QString &root, const QHash<QString, QString> &names)
{
    // With Default mapped to Work the file holds {"profile": {"info_cache": {"Default": {"name":
    // "Work"}}}}.
    QJsonObject cache;
    for (auto it = names.begin(); it != names.end(); ++it)
        cache.insert(it.key(), QJsonObject{{QStringLiteral("name"), it.value()}});
    writeJson(root + QStringLiteral("/Local State"),
              QJsonObject{{QStringLiteral("profile"), QJsonObject{{QStringLiteral("info_cache"), cache}}}});
}

void Fixtures::firefoxPlaces(const QString &profileFolder, const QStringList &statements, bool inWal)
{
    // Built aside and copied while still open, so that an un-checkpointed log travels along.
    const QString aside = TestMain::scratch() + QStringLiteral("/places-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(aside);
    const QString built = aside + QStringLiteral("/places.sqlite");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(built).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    // Without this SQLite could move the log into the main file by itself once it grew long
    // enough, and inWal would no longer hold.
    exec(db, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    exec(db, QStringLiteral("CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url TEXT, title TEXT)"));
    exec(db, QStringLiteral("CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER, "
                            "position INTEGER, title TEXT, dateAdded INTEGER, guid TEXT)"));
    // These rows take ids 1 to 6 in moz_bookmarks, so the statements passed in must use ids from 7
    // up or the primary key clashes. The null title makes the root's title NULL.
    exec(db, firefoxFolder(1, QStringLiteral("root________"), QString(), 0));
    exec(db, firefoxFolder(2, QStringLiteral("menu________"), QStringLiteral("menu"), 1));
    exec(db, firefoxFolder(3, QStringLiteral("toolbar_____"), QStringLiteral("toolbar"), 1));
    exec(db, firefoxFolder(4, QStringLiteral("tags________"), QStringLiteral("tags"), 1));
    exec(db, firefoxFolder(5, QStringLiteral("unfiled_____"), QStringLiteral("unfiled"), 1));
    exec(db, firefoxFolder(6, QStringLiteral("mobile______"), QStringLiteral("mobile"), 1));
    // Everything so far goes into the main file; with inWal the statements stay in the log.
    if (!inWal) {
        for (const QString &statement : statements)
            exec(db, statement);
    }
    // TRUNCATE also cuts the log to zero bytes, so without inWal there is no log content left to
    // copy.
    exec(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (inWal) {
        for (const QString &statement : statements)
            exec(db, statement);
    }
    QDir().mkpath(profileFolder);
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        // QFile::copy does not overwrite, and an old log left beside a new main file would not
        // belong to it.
        QFile::remove(profileFolder + QStringLiteral("/places.sqlite") + suffix);
        if (QFileInfo(built + suffix).size() > 0 || suffix.isEmpty()) {
            EXPECT_TRUE(QFile::copy(built + suffix, profileFolder + QStringLiteral("/places.sqlite") + suffix));
        }
    }
    // Closing comes after the copy because the last connection to close checkpoints the log and
    // deletes it.
    sqlite3_close_v2(db);
    QDir(aside).removeRecursively();
}

QStringList Fixtures::firefoxBookmark(int id, const QString &guid, const QString &title, const QString &url, int parent,
                                      qint64 addedMicros)
{
    // The id serves both rows: it is the key in moz_places, and in moz_bookmarks both the key and
    // fk. URL and title go in through one arg() call, which fills both places in a single pass, so
    // a %20 in the URL is not taken for a placeholder.
    return {QStringLiteral("INSERT INTO moz_places(id, url, title) VALUES (%1, %2, %3)").arg(id).arg(quoted(url), quoted(title)),
            QStringLiteral("INSERT INTO moz_bookmarks(id, type, fk, parent, title, dateAdded, guid) VALUES (%1, 1, %1, %2, %3, %4, %5)")
                .arg(id)
                .arg(parent)
                .arg(quoted(title))
                .arg(addedMicros)
                .arg(quoted(guid))};
}

QString Fixtures::firefoxFolder(int id, const QString &guid, const QString &title, int parent)
{
    // Type 2 marks a folder, where firefoxBookmark() writes 1. A null title becomes SQL NULL, but
    // an empty one that is not null becomes ''.
    return QStringLiteral("INSERT INTO moz_bookmarks(id, type, parent, title, guid) VALUES (%1, 2, %2, %3, %4)")
        .arg(id)
        .arg(parent)
        .arg(title.isNull() ? QStringLiteral("NULL") : quoted(title), quoted(guid));
}
