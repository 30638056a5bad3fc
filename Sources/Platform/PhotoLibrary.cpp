/*
 * Keeps the photo library's assets and the user's consent in one SQLite store and answers fetches
 * according to that consent. A fetch first meets the failure set for tests, then the stored
 * status, and then builds its query, to which limited access adds a condition on picked assets.
 * Writes go straight to the store and emit changed once the statement has returned, so listeners
 * that fetch again see the new rows. The library in use is a process-wide atomic pointer that a
 * scope can swap; it is not owned, so an installed library must outlive its installation.
 */
#include "PhotoLibrary.h"

#include "StoreFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>

#include <atomic>

namespace {

std::atomic<PhotoLibrary *> installedPhotoLibrary{nullptr};

const QStringList photoLibrarySchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS access(kind INTEGER PRIMARY KEY, status INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS assets(id TEXT PRIMARY KEY, media INTEGER NOT NULL, duration REAL NOT NULL, "
                   "favorite INTEGER NOT NULL, created REAL, files TEXT NOT NULL, picked INTEGER NOT NULL)"),
};

// assetOf reads these by position, and addAsset binds its values in the table's own column order,
// which is the same. A change of order has to be made in all of these places.
const QString columns = QStringLiteral("id, media, duration, favorite, created, files, picked");

// One row of the columns above.
PhotoLibrary::Asset assetOf(const QVariantList &row)
{
    PhotoLibrary::Asset asset{
        .localIdentifier = row[0].toString(),
        .mediaType = PhotoLibrary::MediaType(row[1].toInt()),
        .duration = row[2].toDouble(),
        .favorite = row[3].toBool(),
        .picked = row[6].toBool(),
    };
    // An asset without a date stays without one; converting regardless would date it at 0 seconds.
    if (row[4].isValid())
        asset.creationDate = Date{row[4].toDouble()};
    for (const QJsonValue &path : QJsonDocument::fromJson(row[5].toString().toUtf8()).array())
        asset.files.append(path.toString());
    return asset;
}

// The other three statuses, notDetermined among them, make a fetch return an empty list rather
// than throw.
bool grants(PhotoLibrary::AuthorizationStatus status)
{
    return status == PhotoLibrary::AuthorizationStatus::authorized || status == PhotoLibrary::AuthorizationStatus::limited;
}

} // namespace

PhotoLibrary &PhotoLibrary::current()
{
    if (PhotoLibrary *library = installedPhotoLibrary.load())
        return *library;
    static LinuxPhotoLibrary machine;
    return machine;
}

void PhotoLibrary::install(PhotoLibrary *library)
{
    installedPhotoLibrary.store(library);
}

LinuxPhotoLibrary::LinuxPhotoLibrary(const QString &path, QObject *parent)
    : PhotoLibrary(parent), file(std::make_unique<StoreFile>(path, photoLibrarySchema))
{
}

LinuxPhotoLibrary::~LinuxPhotoLibrary() = default;

QString LinuxPhotoLibrary::defaultPath()
{
    return StoreFile::defaultPath(QStringLiteral("photos.sqlite"));
}

void LinuxPhotoLibrary::setAuthorizationStatus(AuthorizationStatus status)
{
    file->setAccess(0, int(status));
    emit changed();
}

void LinuxPhotoLibrary::setFailure(const std::optional<QString> &message)
{
    failure = message;
}

// Called first by fetches and writes, so a set failure wins even where access is denied. Reading
// or changing the authorization does not pass through here.
void LinuxPhotoLibrary::check() const
{
    if (failure)
        throw StoreError(*failure);
}

PhotoLibrary::AuthorizationStatus LinuxPhotoLibrary::authorizationStatus() const
{
    return file->access(0, AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::limited);
}

PhotoLibrary::AuthorizationStatus LinuxPhotoLibrary::requestAuthorization()
{
    // The library is the user's own; a decision already made stands.
    if (authorizationStatus() == AuthorizationStatus::notDetermined)
        setAuthorizationStatus(AuthorizationStatus::authorized);
    return authorizationStatus();
}

QList<PhotoLibrary::Asset> LinuxPhotoLibrary::fetchAssets(Filter filter, int limit) const
{
    check();
    const AuthorizationStatus status = authorizationStatus();
    // SQLite takes a negative LIMIT as no limit at all, so without this test a limit of -1 would
    // return the whole library.
    if (!grants(status) || limit <= 0)
        return {};
    // A condition that always holds, so that the others can be appended with AND in any
    // combination: favorites under limited access give "1 AND favorite=1 AND picked=1".
    QString where = QStringLiteral("1");
    if (filter == Filter::favorites)
        where += QStringLiteral(" AND favorite=1");
    if (status == AuthorizationStatus::limited)
        where += QStringLiteral(" AND picked=1");
    // "created IS NULL" is 0 for dated assets and 1 for undated ones, which puts the undated last.
    // Equal dates fall back to rowid, so that the order stays the same from one fetch to the next.
    const QString sql = QStringLiteral("SELECT %1 FROM assets WHERE %2 ORDER BY created IS NULL, created DESC, rowid LIMIT ?").arg(columns, where);
    QList<Asset> assets;
    for (const QVariantList &row : file->rows(sql, {limit}))
        assets.append(assetOf(row));
    return assets;
}

QList<PhotoLibrary::Asset> LinuxPhotoLibrary::fetchAssets(const QStringList &localIdentifiers) const
{
    check();
    const AuthorizationStatus status = authorizationStatus();
    if (!grants(status))
        return {};
    const QString sql = QStringLiteral("SELECT %1 FROM assets WHERE id=?%2")
                            .arg(columns, status == AuthorizationStatus::limited ? QStringLiteral(" AND picked=1") : QString());
    QList<Asset> assets;
    QSet<QString> seen;
    // One query for each identifier keeps the order asked, which a single IN query would not
    // promise. Asking for B, A, B gives B, A.
    for (const QString &id : localIdentifiers) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        for (const QVariantList &row : file->rows(sql, {id}))
            assets.append(assetOf(row));
    }
    return assets;
}

void LinuxPhotoLibrary::addAsset(Asset &asset)
{
    check();
    // The new identifier is written into the caller's asset, which is why the parameter is not
    // const.
    if (asset.localIdentifier.isEmpty())
        asset.localIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("/L0/001");
    QJsonArray files;
    for (const QString &path : std::as_const(asset.files))
        files.append(path);
    // Adding an identifier that exists overwrites its fields in place. The row keeps its rowid,
    // and with it its place among assets of the same date.
    file->run(QStringLiteral("INSERT INTO assets VALUES(?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET media=excluded.media, "
                             "duration=excluded.duration, favorite=excluded.favorite, created=excluded.created, "
                             "files=excluded.files, picked=excluded.picked"),
              {asset.localIdentifier, int(asset.mediaType), asset.duration, asset.favorite,
               asset.creationDate ? QVariant(asset.creationDate->seconds) : QVariant(),
               QString::fromUtf8(QJsonDocument(files).toJson(QJsonDocument::Compact)), asset.picked});
    emit changed();
}

void LinuxPhotoLibrary::removeAsset(const QString &localIdentifier)
{
    check();
    // Removes the row alone; the files it lists stay on disk. An unknown identifier deletes
    // nothing, yet changed is still emitted.
    file->run(QStringLiteral("DELETE FROM assets WHERE id=?"), {localIdentifier});
    emit changed();
}

ScopedPhotoLibrary::ScopedPhotoLibrary(PhotoLibrary &library) : previous(installedPhotoLibrary.load())
{
    PhotoLibrary::install(&library);
}

ScopedPhotoLibrary::~ScopedPhotoLibrary()
{
    PhotoLibrary::install(previous);
}

#include "moc_PhotoLibrary.cpp"
