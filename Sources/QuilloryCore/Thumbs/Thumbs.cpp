/*
 * Makes small pictures of files and keeps them as JPEGs in a cache folder. fill prunes that
 * folder, then asks jpeg for each attached file that still needs a picture; jpeg answers from the
 * cache under the name given by key, or draws with picture and stores the result. pictureLater
 * runs picture on a pool thread and bypasses this cache. An entry's modification time serves as
 * its time of last use, which ties touch in jpeg to prune.
 */
#include "Thumbs/Thumbs.h"

#include "Agent/PrivateFolder.h"
#include "Clock.h"
#include "CloudSync/Cloud.h"
#include "Connectors/DiskAccess.h"
#include "Connectors/TempFolder.h"
#include "FileWrite.h"
#include "Thumbnailer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QStandardPaths>

#include <cmath>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Every failure gives an empty string, which jpeg and prune take to mean working without a cache.
QString makeFolder()
{
    QString base;
    if (QCoreApplication::instance() && QCoreApplication::arguments().contains(QStringLiteral("--demo"))) {
        // A demo run never touches the user's own cache.
        try {
            base = TempFolder::ensurePath() + QStringLiteral("/quillory-demo");
        } catch (const std::system_error &) {
            return QString();
        }
    } else {
        const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (caches.isEmpty())
            return QString();
        base = caches + QStringLiteral("/com.pemvar.quillory");
    }
    const QString folder = base + QStringLiteral("/thumbs");
    return PrivateFolder::make(folder) ? folder : QString();
}

// The entry's last change; none when its attributes can't be read.
std::optional<Date> modified(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Date::fromSince1970(double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9);
}

// Sets the modification time and leaves the access time alone. Rounding down keeps the nanoseconds
// from going negative: -0.25 seconds becomes -1 second and 750000000 nanoseconds.
void touch(const QString &path, Date when)
{
    const double since1970 = when.since1970();
    const double whole = std::floor(since1970);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(whole), long((since1970 - whole) * 1e9)}};
    (void)::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

// An empty result is kept as well, so a folder that couldn't be made isn't tried again while the
// process runs.
QString Thumbs::folder()
{
    // Made once, by whichever thread asks first.
    static const QString made = makeFolder();
    return made;
}

// Size and modification time are part of the digest, so a file that changes in either gets a new
// name and its old picture or marker is no longer found. lstat describes the entry itself and
// doesn't follow a link.
std::optional<QString> Thumbs::key(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const QString text = path + QLatin1Char('|') + QString::number(qint64(info.st_size)) + QLatin1Char('|') +
                         QString::number(qint64(info.st_mtim.tv_sec));
    return Cloud::digest(text.toUtf8());
}

std::optional<QImage> Thumbs::picture(const QString &path, double side, double scale)
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file)
        return std::nullopt;
    // Side is in points of the given scale: 64 at 1.5 gives a square of 96 pixels.
    const int pixels = int(std::lround(side * scale));
    const QSize size(pixels, pixels);
    if (std::optional<QImage> drawn = Thumbnailer::draw(*file, size))
        return drawn;
    // Any other type only by a picture the desktop already made of the file, as it is now.
    struct stat info {};
    // Asks the open file, not the path, so the time belongs to the very file opened above even if
    // the path has since been given to another.
    if (::fstat(file->handle(), &info) != 0)
        return std::nullopt;
    const QString uri = Thumbnailer::uri(path);
    for (const QString &place : Thumbnailer::cachePlaces(uri, size)) {
        const std::unique_ptr<QFile> cached = DiskAccess::openForReading(place);
        if (!cached)
            continue;
        if (std::optional<QImage> image = Thumbnailer::drawCached(*cached, uri, qint64(info.st_mtim.tv_sec), size))
            return image;
    }
    return std::nullopt;
}

void Thumbs::pictureLater(const QString &path, double side, double scale, QObject *context,
                          std::function<void(std::optional<QImage>)> done)
{
    // Shared because the pool's task goes on using the promise after this method has returned, and
    // a QPromise can't be copied.
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    // The continuation is dropped with the future when the context goes first.
    promise->future().then(context, [done = std::move(done)](std::optional<QImage> image) { done(std::move(image)); });
    // The task holds its own copies of the arguments. finish is what lets the continuation run, on
    // the context's thread.
    QThreadPool::globalInstance()->start([promise, path, side, scale] {
        promise->addResult(picture(path, side, scale));
        promise->finish();
    });
}

std::optional<QByteArray> Thumbs::jpeg(const QString &path)
{
    const std::optional<QString> name = key(path);
    if (!name)
        return std::nullopt;
    const QString cache = folder();
    const QString stored = cache.isEmpty() ? QString() : cache + QLatin1Char('/') + *name + QStringLiteral(".jpg");
    const QString marker = cache.isEmpty() ? QString() : cache + QLatin1Char('/') + *name + QStringLiteral(".none");
    if (!cache.isEmpty()) {
        QFile file(stored);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError) {
                // Renews the entry's age, so prune counts from the last use and not from when the
                // picture was made.
                touch(stored, Clock::current().now());
                return bytes;
            }
        }
        // An earlier attempt on this same state of the file gave nothing, so the costly drawing is
        // skipped. Markers aren't touched on use: prune removes one once it is older than keep,
        // and the file then gets another try.
        if (QFile::exists(marker))
            return std::nullopt;
    }
    if (const std::optional<QImage> image = picture(path, side, 1)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (buffer.open(QIODevice::WriteOnly) && image->save(&buffer, "JPEG", quality) && !bytes.isEmpty()) {
            // Storing is optional: the bytes are returned whether or not the write succeeds.
            if (!cache.isEmpty())
                (void)FileWrite::replace(stored, bytes);
            return bytes;
        }
    }
    // Reached when there is no picture and also when one couldn't be encoded as JPEG.
    if (!cache.isEmpty())
        (void)FileWrite::replace(marker, QByteArray());
    return std::nullopt;
}

void Thumbs::prune(Date now)
{
    const QString cache = folder();
    if (cache.isEmpty())
        return;
    const Date cutOff = now.adding(-keep);
    // Hidden and System bring in names with a leading dot and broken links, which would otherwise
    // stay in the folder for good.
    const QStringList names = QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = cache + QLatin1Char('/') + name;
        // An entry whose attributes can't be read counts as infinitely old and is removed; one
        // exactly at the cut-off stays.
        if (modified(path).value_or(Date::distantPast()) < cutOff)
            QFile::remove(path);
    }
}

// Works on its own copy of the items and returns it. Pruning comes first, so an entry past its age
// goes before this pass could renew it.
QHash<Source, QList<Item>> Thumbs::fill(QHash<Source, QList<Item>> items)
{
    prune(Clock::current().now());
    for (QList<Item> &list : items) {
        for (Item &item : list) {
            // Only the first files of an item, up to Attached::travelling, get a picture; later
            // ones are returned as they came.
            const qsizetype walked = std::min<qsizetype>(item.files.size(), Attached::travelling);
            for (qsizetype i = 0; i < walked; ++i) {
                Attached &file = item.files[i];
                // A picture already present is kept, and a file without a path is passed over.
                // When jpeg has none, thumb stays empty.
                if (!file.thumb && file.path)
                    file.thumb = jpeg(*file.path);
            }
        }
    }
    return items;
}
