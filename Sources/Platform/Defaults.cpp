#include "Defaults.h"

#include "PlistValue.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char domainName[] = "com.pemvar.quillory";

QString systemError(const char *what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

} // namespace

Defaults &Defaults::standard()
{
    static Defaults defaults(standardPath());
    return defaults;
}

QString Defaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quillory/")
        + QLatin1String(domainName) + QStringLiteral(".plist");
}

Defaults::Defaults(QString path, QObject *parent) : QObject(parent), filePath(std::move(path)) {}

void Defaults::setReadOnly(bool on)
{
    QMutexLocker locker(&lock);
    readOnly = on;
    if (!on)
        overlay.clear();
}

bool Defaults::isReadOnly() const
{
    QMutexLocker locker(&lock);
    return readOnly;
}

Defaults::Stamp Defaults::stampOfFile() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(filePath).constData(), &info) != 0)
        return Stamp{};
    return Stamp{true, info.st_dev, info.st_ino, info.st_size,
                  qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

const QVariantMap &Defaults::current() const
{
    const Stamp now = stampOfFile();
    if (stamp && *stamp == now)
        return values;
    values.clear();
    damaged = false;
    stamp = now;
    if (!now.exists)
        return values;

    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        qWarning("defaults: %s", qPrintable(systemError("cannot open", filePath)));
        return values;
    }
    // The stamp of what is actually read, in case the file was replaced since the stat.
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        stamp = Stamp{true, info.st_dev, info.st_ino, info.st_size,
                      qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);

    const std::optional<QVariant> root = PlistValue::parse(bytes);
    if (root && root->typeId() == QMetaType::QVariantMap) {
        values = root->toMap();
    } else {
        damaged = true;
        qWarning("defaults: %s is not a property list of values; it is read as empty", qPrintable(filePath));
    }
    return values;
}

QVariant Defaults::value(const QString &key) const
{
    QMutexLocker locker(&lock);
    if (const auto found = overlay.constFind(key); found != overlay.constEnd())
        return found->value_or(QVariant());
    return current().value(key);
}

bool Defaults::contains(const QString &key) const
{
    return value(key).isValid();
}

QStringList Defaults::keys() const
{
    QMutexLocker locker(&lock);
    QVariantMap all = current();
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
        QMutexLocker locker(&lock);
        if (readOnly) {
            overlay.insert(key, value);
        } else {
            QVariantMap next = current();
            if (!value && !next.contains(key))
                return true;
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
    if (::stat(folderName.constData(), &folderInfo) == 0 && folderInfo.st_uid == ::getuid()
        && (folderInfo.st_mode & 07777) != 0700)
        ::chmod(folderName.constData(), 0700);

    // A damaged file is kept aside rather than overwritten, so nothing in it is lost.
    if (damaged) {
        const QString aside = filePath + QStringLiteral(".damaged");
        if (::rename(QFile::encodeName(filePath).constData(), QFile::encodeName(aside).constData()) == 0)
            qWarning("defaults: the unreadable %s was kept as %s", qPrintable(filePath), qPrintable(aside));
        damaged = false;
    }

    QByteArray temporary = QFile::encodeName(filePath) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        qWarning("defaults: %s", qPrintable(systemError("cannot create a file beside", filePath)));
        return false;
    }
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, encoded.constData(), size_t(encoded.size()))
        && ::fsync(fd) == 0;
    const QString failure = written ? QString() : systemError("cannot write", QFile::decodeName(temporary));
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        qWarning("defaults: %s", qPrintable(failure));
        return false;
    }
    if (beforeReplace)
        beforeReplace(QFile::decodeName(temporary));
    if (::rename(temporary.constData(), QFile::encodeName(filePath).constData()) != 0) {
        qWarning("defaults: %s", qPrintable(systemError("cannot replace", filePath)));
        ::unlink(temporary.constData());
        return false;
    }
    const int folderFd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }

    // Every value in next was read from a file or normalised by set, so it is what a fresh read
    // of the new file gives.
    values = next;
    stamp = stampOfFile();
    return true;
}
