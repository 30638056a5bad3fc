/*
 * Reads bookmarks from each Firefox profile by way of a temporary copy of its database. A read
 * first checks access and clears old copies, then handles the profiles one after another: make a
 * locked folder, copy the database and its log, open the copy, and build items from its rows.
 * Folder rows are loaded before the bookmarks, since each bookmark's container is found by walking
 * up its parents. The folder locks keep several readers, in this process or another, from deleting
 * each other's copies.
 */
#include "FirefoxConnector.h"

#include "Background.h"
#include "DiskAccess.h"
#include "FileWrite.h"
#include "ForeignDB.h"
#include "ReadError.h"
#include "TempFolder.h"
#include "WebHost.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy folder younger than this may be one whose reader has not locked it yet.
constexpr qint64 leftoverAgeSeconds = 60;

// Copies one of the browser's files into a new private file; false on any failure (a partial
// copy is removed).
bool copyFile(const QString &from, const QString &to)
{
    const std::unique_ptr<QFile> in = DiskAccess::openForReading(from);
    if (!in)
        return false;
    const QByteArray target = QFile::encodeName(to);
    // O_EXCL and O_NOFOLLOW make the open fail if anything, a symbolic link included, is already
    // at the target. Mode 0600 keeps the copied bookmarks from other users.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    bool ok = true;
    for (;;) {
        const QByteArray chunk = in->read(1 << 16);
        // An empty chunk means either the end of the file or a read error; only the error state
        // tells them apart.
        if (chunk.isEmpty()) {
            ok = in->error() == QFileDevice::NoError;
            break;
        }
        if (!FileWrite::writeAll(out, chunk)) {
            ok = false;
            break;
        }
    }
    // close can still report a write that failed late, so its result counts towards success.
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

// A copy folder held for as long as one profile is read: locked, so that a reader clearing
// leftovers leaves it alone, and removed with everything in it at the end.
class CopyFolder {
public:
    // A failure to make the folder is kept as text instead of thrown, so the caller must check
    // that path is not empty before using it.
    CopyFolder()
    {
        try {
            folder = TempFolder::createFolder(FirefoxConnector::copyPrefix);
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
            return;
        }
        lock = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A shared lock is enough: it makes the exclusive attempt in clearLeftovers fail for as
        // long as this descriptor stays open. The system drops the lock when the process dies,
        // which is how a crashed read's folder becomes removable.
        if (lock >= 0)
            ::flock(lock, LOCK_SH);
    }
    ~CopyFolder()
    {
        // The folder goes while the lock is still held, so a clearing reader cannot start on it
        // halfway through.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        if (lock >= 0)
            ::close(lock);
    }
    CopyFolder(const CopyFolder &) = delete;
    CopyFolder &operator=(const CopyFolder &) = delete;

    const QString &path() const { return folder; }
    // Why no folder could be made; empty when there is one.
    const QString &error() const { return failure; }

private:
    QString folder;
    QString failure;
    int lock = -1;
};

// Copies that a crashed or killed read left behind: unlocked and not brand new.
void clearLeftovers()
{
    QString base;
    try {
        base = TempFolder::ensurePath();
    } catch (const std::exception &) {
        // Clearing up is a side job: without a base folder it is skipped, and the read reports its
        // own failure later.
        return;
    }
    const QString pattern = FirefoxConnector::copyPrefix + QLatin1Char('*');
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString &name : QDir(base).entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString folder = base + QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(folder);
        const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // The age test covers the gap between making a folder and locking it: one changed 30
        // seconds ago is left alone, even if unlocked. LOCK_NB makes a held lock an instant
        // refusal instead of a wait, so a running read never blocks this one.
        if (::fstat(fd, &info) == 0 && now - info.st_mtim.tv_sec >= leftoverAgeSeconds &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(folder).removeRecursively();
        ::close(fd);
    }
}

} // namespace

QString FirefoxConnector::root()
{
    return DiskAccess::lib(QStringLiteral("Application Support/Firefox"));
}

QCoro::Task<QList<Item>> FirefoxConnector::fetch() const
{
    // The background work uses its own copy of the connector, so this object need not outlive the
    // wait.
    const FirefoxConnector self(*this);
    auto work = [self] { return self.read(); };
    QCoro::Task<QList<Item>> task = Background::run(std::move(work));
    QList<Item> items = co_await task;
    co_return items;
}

QList<Item> FirefoxConnector::read() const
{
    if (!DiskAccess::canRead(path()))
        throw ReadError::noAccess();
    clearLeftovers();

    const QString profilesFolder = root() + QStringLiteral("/Profiles");
    QStringList profiles = QDir(profilesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Compares by code point. Plain QString order goes by UTF-16 unit, which would put characters
    // beyond U+FFFF before some that have lower code points.
    std::sort(profiles.begin(), profiles.end(), [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    // Entries without a database are dropped before the count below, so they do not make a single
    // real profile look like one of several.
    profiles.removeIf([&](const QString &name) {
        return !DiskAccess::exists(profilesFolder + QLatin1Char('/') + name + QStringLiteral("/places.sqlite"));
    });

    QList<Item> items;
    // With just one profile a label would tell nothing apart, so it stays empty and place leaves
    // it out of the path.
    for (const QString &profile : profiles)
        items += readProfile(profile, profiles.size() == 1 ? QString() : label(profile));
    return items;
}

QList<Item> FirefoxConnector::readProfile(const QString &profile, const QString &label) const
{
    const CopyFolder copy;
    // No place to copy to is a read that failed, never an empty profile.
    if (copy.path().isEmpty())
        throw ReadError::failed(copy.error());
    const QString from = root() + QStringLiteral("/Profiles/") + profile + QStringLiteral("/places.sqlite");
    const QString to = copy.path() + QStringLiteral("/places.sqlite");
    // A database that is there but cannot be copied is a read that failed, not an empty
    // profile. Without its log the copy is an older but whole database.
    if (!copyFile(from, to))
        throw ReadError::noAccess();
    // SQLite looks for the log beside the database under the same name plus "-wal", so the copy
    // must keep that pairing. Recent changes may exist only in the log.
    if (DiskAccess::exists(from + QStringLiteral("-wal")))
        copyFile(from + QStringLiteral("-wal"), to + QStringLiteral("-wal"));
    // Closed before the copy folder goes.
    const std::unique_ptr<ForeignDB> db = ForeignDB::open(to);
    // A copy that does not open as a database, or lacks either table, yields no items and does not
    // stop the other profiles from being read.
    if (!db || !db->hasTable(QStringLiteral("moz_bookmarks")) || !db->hasTable(QStringLiteral("moz_places")))
        return {};
    return readCopy(*db, profile, label);
}

QList<Item> FirefoxConnector::readCopy(const ForeignDB &db, const QString &profile, const QString &label)
{
    QHash<qint64, Folder> folders;
    // Rows of type 2 are folders and rows of type 1 are bookmarks. All folders are loaded at once
    // so that place can climb the tree without a query per step.
    for (const ForeignDB::Row &row : db.rows(QStringLiteral("SELECT id, title, parent, guid FROM moz_bookmarks WHERE type = 2"))) {
        const qint64 id = row.integer(QStringLiteral("id"));
        if (!folders.contains(id))
            folders.insert(id, Folder{row.str(QStringLiteral("title")), row.integer(QStringLiteral("parent")), row.str(QStringLiteral("guid"))});
    }

    QList<Item> items;
    // The join drops bookmarks that have no address row, and the pattern admits both http and
    // https. The row limit applies before tag entries are skipped below, so a profile can give
    // fewer items than rows.
    const QList<ForeignDB::Row> rows = db.rows(QStringLiteral(
        "SELECT b.guid AS guid, b.title AS title, b.parent AS parent, b.dateAdded AS added, p.url AS url "
        "FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk WHERE b.type = 1 AND p.url LIKE 'http%' "
        "ORDER BY b.dateAdded DESC LIMIT 1200"));
    for (const ForeignDB::Row &row : rows) {
        const std::optional<QString> container = place(row.integer(QStringLiteral("parent")), folders, label);
        if (!container)
            continue;
        const QString url = row.str(QStringLiteral("url"));
        const QString title = row.str(QStringLiteral("title"));
        Item item;
        // The profile is part of the id, so the same guid in two profiles still gives two
        // different items.
        item.id = QStringLiteral("firefox:bm:") + profile + QLatin1Char(':') + row.str(QStringLiteral("guid"));
        item.source = Source::firefox;
        item.title = title.isEmpty() ? url : title;
        item.snippet = webHost(url);
        item.container = *container;
        item.url = url;
        // dateAdded counts microseconds: 1700000000000000 becomes 1700000000 seconds. A row
        // without a numeric value leaves the item undated.
        if (const std::optional<double> added = row.num(QStringLiteral("added")))
            item.modified = Date::fromSince1970(*added / 1000000.0);
        item.kind = QStringLiteral("bookmark");
        items.append(item);
    }
    return items;
}

QString FirefoxConnector::label(const QString &folder)
{
    // "ab12.default-release" gives "default-release", "ab12." gives "ab12", and a name without a
    // dot is used whole.
    const qsizetype dot = folder.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return folder;
    const QString before = folder.left(dot), after = folder.mid(dot + 1);
    if (!after.isEmpty())
        return after;
    if (!before.isEmpty())
        return before;
    return folder;
}

std::optional<QString> FirefoxConnector::place(qint64 parent, const QHash<qint64, Folder> &folders, const QString &label)
{
    // The built-in folders are known by their fixed guids and get these names, whatever title the
    // database stores for them.
    static const QHash<QString, QString> rootNames{
        {QStringLiteral("menu________"), QStringLiteral("Bookmarks Menu")},
        {QStringLiteral("toolbar_____"), QStringLiteral("Bookmarks Toolbar")},
        {QStringLiteral("unfiled_____"), QStringLiteral("Other Bookmarks")},
        {QStringLiteral("mobile______"), QStringLiteral("Mobile Bookmarks")},
    };
    QStringList names;
    qint64 id = parent;
    // Climbs from the bookmark's folder towards the root. The step limit ends the walk if damaged
    // data makes folders each other's parents; an unknown parent ends it too, keeping the names
    // found so far.
    for (int step = 0; step < 32; ++step) {
        const auto found = folders.constFind(id);
        if (found == folders.constEnd())
            break;
        // Tags are stored as folders below this one, so an entry reached through it repeats a
        // bookmark that is filed elsewhere.
        if (found->guid == QLatin1String("tags________"))
            return std::nullopt;
        if (found->guid == QLatin1String("root________"))
            break;
        names.prepend(rootNames.value(found->guid, found->title));
        id = found->parent;
    }
    // For a bookmark in Recipes on the toolbar of a profile labelled work, the parts are work,
    // Bookmarks Toolbar and Recipes. Empty parts, such as a missing label or an untitled folder,
    // are removed so that no doubled separator appears.
    names.prepend(label);
    names.removeAll(QString());
    return names.join(folderSeparator);
}
