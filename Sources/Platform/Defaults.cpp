/*
 * Reads and writes a property-list file of keyed values, caching the last complete read in memory.
 * Getters go through value(), which looks in the read-only overlay first and then asks current()
 * for the values; current() reads the file again only when its stamp no longer matches. set() and
 * remove() meet in write(), which compares with the current values, builds a changed copy and
 * hands it to replaceFile(). The mutex guards the cache and the overlay; current(), unreadable()
 * and replaceFile() expect it to be held already.
 */
#include "Defaults.h"

#include "FileWrite.h"
#include "PlistValue.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char domainName[] = "com.pemvar.quillory";
Defaults *standardReplacement = nullptr;

// Reads errno, so it has to be called straight after the failed call, before another call can
// overwrite it.
QString systemError(const char *what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Same kind and same value all the way down. QVariant's == takes 1 and true, or 1 and 1.0, for
// equal, and the file would keep the old kind.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList(), right = b.toList();
        return std::equal(left.begin(), left.end(), right.begin(), right.end(), sameValue);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap left = a.toMap(), right = b.toMap();
        // QVariantMap keeps its keys sorted, so the order of insertion plays no part here. Once
        // the keys match, right.value() below cannot fall back to an invalid value for a missing
        // key.
        if (left.keys() != right.keys())
            return false;
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (!sameValue(it.value(), right.value(it.key())))
                return false;
        }
        return true;
    }
    // Compared by bits, so a NaN equals the same NaN and storing it again counts as no change.
    case QMetaType::Double:
        // -0.0 and 0.0 are stored apart.
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    default:
        return a == b;
    }
}

} // namespace

Defaults &Defaults::standard()
{
    if (standardReplacement)
        return *standardReplacement;
    static Defaults defaults(standardPath());
    return defaults;
}

QString Defaults::standardPath()
{
    return domainPath(QLatin1String(domainName));
}

QString Defaults::domainPath(const QString &domain)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quillory/") + domain +
        QStringLiteral(".plist");
}

void Defaults::setStandard(Defaults *replacement)
{
    standardReplacement = replacement;
}

Defaults::Defaults(QString path, QObject *parent) : QObject(parent), filePath(std::move(path)) {}

void Defaults::setReadOnly(bool on)
{
    QMutexLocker locker(&lock);
    readOnly = on;
    // Changes made in read-only mode are dropped rather than written, and the file's values show
    // through again. No changed() signal tells of it.
    if (!on)
        overlay.clear();
}

bool Defaults::isReadOnly() const
{
    QMutexLocker locker(&lock);
    return readOnly;
}

void Defaults::setReadCalls(ReadCalls calls)
{
    QMutexLocker locker(&lock);
    readCalls = std::move(calls);
    // Without this a matching stamp would answer from the cache, and the new calls would not be
    // used until the file changed.
    stamp.reset();
}

// Records a failed read and answers null, so current() can return the call directly. Dropping the
// stamp makes the next current() try the file again; comparing the reason with the last one keeps
// a repeated failure from filling the log.
const QVariantMap *Defaults::unreadable(const QString &reason) const
{
    if (reason != readFailure)
        qWarning("defaults: %s; no value is read or written until it can be read", qPrintable(reason));
    readFailure = reason;
    values.clear();
    stamp.reset();
    damaged = false;
    return nullptr;
}

// Compares a stat of the path with the stamp of the last read and reads the whole file only when
// they differ. The pointer it returns is to the cache itself, so it is good only while the lock is
// held and until the next call.
const QVariantMap *Defaults::current() const
{
    const QByteArray name = QFile::encodeName(filePath);
    // The empty stamp has exists false and so differs from that of a real file: one created later
    // is noticed and read.
    const auto missing = [this] {
        values.clear();
        stamp = Stamp{};
        damaged = false;
        readFailure.clear();
        return &values;
    };
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? missing() : unreadable(systemError("cannot look at", filePath));
    if (stamp && *stamp == Stamp::of(info))
        return &values;

    // Non-blocking, so a pipe put in the file's place cannot hang the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd = readCalls.open ? readCalls.open(name.constData(), flags) : ::open(name.constData(), flags);
    // The file can vanish between the stat and this open, which is why ENOENT counts as a missing
    // file here too.
    if (fd < 0)
        return errno == ENOENT ? missing() : unreadable(systemError("cannot open", filePath));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    const auto readSome = [this, fd](char *buffer, size_t size) {
        for (;;) {
            const ssize_t got = readCalls.read ? readCalls.read(fd, buffer, size) : ::read(fd, buffer, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    };

    // The stamp of what is actually read, in case the file was replaced since the stat.
    if (::fstat(fd, &info) != 0)
        return unreadable(systemError("cannot look at", filePath));
    if (!S_ISREG(info.st_mode))
        return unreadable(filePath + QStringLiteral(" is not a file"));
    // Every byte up to the size fstat gave and the end of the file right there: a read that
    // stops early is a failure, never a shorter set of values.
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    // A read may give fewer bytes than asked for: of 10 bytes, 4 and then 6 take two rounds. A 0
    // before the end means the file has become shorter since fstat.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t got = readSome(bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0)
            return unreadable(systemError("cannot read", filePath));
        if (got == 0)
            return unreadable(QStringLiteral("cannot read %1: it ended after %2 of its %3 bytes")
                                  .arg(filePath).arg(done).arg(bytes.size()));
        done += got;
    }
    char more = 0;
    const ssize_t after = readSome(&more, 1);
    if (after < 0)
        return unreadable(systemError("cannot read", filePath));
    if (after > 0)
        return unreadable(QStringLiteral("cannot read %1: it grew while it was read").arg(filePath));

    // Only a complete read gets here, so the stamp and the values below belong to the same
    // contents. A damaged file is stamped as well, so it is parsed and logged once until it
    // changes, not on each call.
    readFailure.clear();
    stamp = Stamp::of(info);
    const std::optional<QVariant> root = PlistValue::parse(bytes);
    damaged = !root || root->typeId() != QMetaType::QVariantMap;
    values = damaged ? QVariantMap() : root->toMap();
    if (damaged)
        qWarning("defaults: %s is not a property list of values; it is read as empty and kept aside on the next "
                 "write",
                 qPrintable(filePath));
    return &values;
}

// Takes the lock itself, and the mutex is not recursive: nothing that already holds it may call
// this or a getter built on it.
QVariant Defaults::value(const QString &key) const
{
    QMutexLocker locker(&lock);
    // An overlay entry without a value is a removal and hides the stored key.
    if (const auto found = overlay.constFind(key); found != overlay.constEnd())
        return found->value_or(QVariant());
    const QVariantMap *stored = current();
    return stored ? stored->value(key) : QVariant();
}

bool Defaults::contains(const QString &key) const
{
    return value(key).isValid();
}

QStringList Defaults::keys() const
{
    QMutexLocker locker(&lock);
    const QVariantMap *stored = current();
    QVariantMap all = stored ? *stored : QVariantMap();
    for (auto it = overlay.constBegin(); it != overlay.constEnd(); ++it) {
        if (it.value())
            all.insert(it.key(), *it.value());
        else
            all.remove(it.key());
    }
    return all.keys();
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::Bool ? std::optional(stored.toBool()) : std::nullopt;
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::LongLong ? std::optional(stored.toLongLong()) : std::nullopt;
}

std::optional<double> Defaults::number(const QString &key) const
{
    const QVariant stored = value(key);
    const bool numeric = stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double;
    return numeric ? std::optional(stored.toDouble()) : std::nullopt;
}

std::optional<QString> Defaults::text(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QString ? std::optional(stored.toString()) : std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QByteArray ? std::optional(stored.toByteArray()) : std::nullopt;
}

std::optional<QVariantList> Defaults::list(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QVariantList ? std::optional(stored.toList()) : std::nullopt;
}

std::optional<QVariantMap> Defaults::dictionary(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QVariantMap ? std::optional(stored.toMap()) : std::nullopt;
}

std::optional<QStringList> Defaults::textList(const QString &key) const
{
    const auto stored = list(key);
    if (!stored)
        return std::nullopt;
    QStringList texts;
    // One element of another kind gives none for the whole list rather than a shorter one; an
    // empty list stays an empty list.
    for (const QVariant &item : *stored) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

std::optional<QHash<QString, QString>> Defaults::textDictionary(const QString &key) const
{
    const auto stored = dictionary(key);
    if (!stored)
        return std::nullopt;
    QHash<QString, QString> texts;
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return std::nullopt;
        texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

bool Defaults::set(const QString &key, const QVariant &value)
{
    // Held as a fresh read would give it back: an int as qint64, a string list as a list.
    const std::optional<QVariant> stored = PlistValue::normalised(value);
    if (!stored) {
        qWarning("defaults: a %s cannot be stored under \"%s\"", value.typeName() ? value.typeName() : "missing value",
                 qPrintable(key));
        return false;
    }
    return write(key, *stored);
}

bool Defaults::remove(const QString &key)
{
    // An absent value stands for removal all through write() and the overlay. Outside read-only
    // mode, removing a key that is not there answers true without touching the file.
    return write(key, std::nullopt);
}

void Defaults::setBeforeReplace(std::function<void(const QString &)> hook)
{
    QMutexLocker locker(&lock);
    beforeReplace = std::move(hook);
}

bool Defaults::write(const QString &key, const std::optional<QVariant> &value)
{
    {
        // This block ends before the signal is sent: a slot that reads a value takes the same lock
        // and would otherwise wait for itself forever.
        QMutexLocker locker(&lock);
        if (readOnly) {
            overlay.insert(key, value);
        } else {
            // Writing over a file that could not be read would lose every other key in it.
            const QVariantMap *stored = current();
            if (!stored) {
                qWarning("defaults: \"%s\" is left as it was: %s", qPrintable(key), qPrintable(readFailure));
                return false;
            }
            const auto found = stored->constFind(key);
            // Nothing to do when a set finds the same value there, or a removal finds no such key;
            // then the file stays as it is and changed() is not sent.
            if (value ? found != stored->constEnd() && sameValue(*found, *value) : found == stored->constEnd())
                return true;
            // A copy, so that a failed write leaves the cache agreeing with the file.
            QVariantMap next = *stored;
            if (value)
                next.insert(key, *value);
            else
                next.remove(key);
            if (!replaceFile(next))
                return false;
        }
    }
    emit changed(key);
    return true;
}

bool Defaults::replaceFile(const QVariantMap &next)
{
    QByteArray encoded;
    try {
        encoded = PlistValue::binary(QVariant(next));
    } catch (const std::invalid_argument &) {
        qWarning("defaults: the values cannot be written as a property list");
        return false;
    }

    const QString folder = QFileInfo(filePath).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    if (!QDir().mkpath(folder)) {
        qWarning("defaults: cannot make the folder %s", qPrintable(folder));
        return false;
    }
    struct stat folderInfo {};
    // Only a folder of this user's own is closed to others, for example from 0755 to 0700. The
    // mask takes in the setuid, setgid and sticky bits, so these count as a difference too.
    if (::stat(folderName.constData(), &folderInfo) == 0 && folderInfo.st_uid == ::getuid()
        && (folderInfo.st_mode & 07777) != 0700)
        ::chmod(folderName.constData(), 0700);

    // A damaged file is kept aside rather than overwritten, so nothing in it is lost.
    if (damaged) {
        const std::optional<QString> aside = FileWrite::moveAside(filePath, filePath + QStringLiteral(".damaged"));
        if (!aside) {
            qWarning("defaults: %s", qPrintable(systemError("cannot move aside the damaged", filePath)));
            return false;
        }
        qWarning("defaults: the damaged %s was kept as %s", qPrintable(filePath), qPrintable(*aside));
        // The damaged file has left the path, so a later write does not try to move it again.
        damaged = false;
    }

    FileWrite::ReplaceOptions options;
    options.beforeRename = beforeReplace;
    if (const std::optional<QString> failure = FileWrite::replace(filePath, encoded, options)) {
        qWarning("defaults: %s", qPrintable(*failure));
        return false;
    }
    // Read back on next use: the stamp taken now could already be another writer's file.
    stamp.reset();
    return true;
}

#include "moc_Defaults.cpp"
