#include "Defaults.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <plist/plist.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char domainName[] = "com.pemvar.quillory";

// Seconds between 1970-01-01 and 2001-01-01, the base of property-list dates.
constexpr qint64 plistEpoch = 978307200;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

QString systemError(const char *what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Kinds a property list cannot hold (UIDs of keyed archives) come back invalid and are left out.
QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        // This libplist keeps every integer as 64 bits; negative numbers are their two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        char *value = nullptr;
        plist_get_string_val(node, &value);
        const QString text = QString::fromUtf8(value);
        std::free(value);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        const QByteArray bytes(value, qsizetype(length));
        std::free(value);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        const qint64 ms = (plistEpoch + seconds) * 1000 + micros / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            const QVariant item = toVariant(plist_array_get_item(node, i));
            if (item.isValid())
                list.append(item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            const QVariant value = toVariant(item);
            if (key && value.isValid())
                map.insert(QString::fromUtf8(key), value);
            std::free(key);
        }
        std::free(iter);
        return QVariant(map);
    }
    default:
        return {};
    }
}

// None for a value of a kind a property list cannot hold.
Plist toPlist(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Plist(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Plist(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return nullptr;
        return Plist(plist_new_uint(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Plist(plist_new_real(value.toDouble()));
    case QMetaType::QString:
        return Plist(plist_new_string(value.toString().toUtf8().constData()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Plist(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        if (!when.isValid())
            return nullptr;
        const qint64 ms = when.toMSecsSinceEpoch() - plistEpoch * 1000;
        qint64 seconds = ms / 1000, rest = ms % 1000;
        if (rest < 0) {
            seconds -= 1;
            rest += 1000;
        }
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return Plist(plist_new_date(int32_t(seconds), int32_t(rest * 1000)));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Plist array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            Plist node = toPlist(item);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node.release());
        }
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        Plist dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            Plist node = toPlist(it.value());
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node.release());
        }
        return dict;
    }
    default:
        return nullptr;
    }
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

    plist_t root = nullptr;
    if (!bytes.isEmpty() && bytes.size() <= std::numeric_limits<uint32_t>::max())
        plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    Plist owned(root);
    if (root && plist_get_node_type(root) == PLIST_DICT) {
        values = toVariant(root).toMap();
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
    const Plist node = toPlist(value);
    if (!node) {
        qWarning("defaults: a %s cannot be stored under \"%s\"", value.typeName() ? value.typeName() : "missing value",
                 qPrintable(key));
        return false;
    }
    // Held as a fresh read would give it back: an int as qint64, a string list as a list.
    return write(key, toVariant(node.get()));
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
    const Plist root = toPlist(QVariant(next));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes) {
        qWarning("defaults: the values cannot be written as a property list");
        return false;
    }
    const QByteArray encoded(bytes, qsizetype(length));
    plist_to_bin_free(bytes);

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

    // Keep what a fresh read of the new file gives (ints become qint64, string lists lists).
    values = toVariant(root.get()).toMap();
    stamp = stampOfFile();
    return true;
}
