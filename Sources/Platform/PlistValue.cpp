/*
 * Converts between property lists and QVariant trees. Reading sends binary lists to BinaryPlist
 * and the rest through libplist, whose node tree toVariant turns into values; writing builds a
 * node tree with toPlist and encodes it as binary. The two directions treat unsupported kinds
 * differently: toVariant leaves such an item out, while toPlist refuses the whole value. Node
 * trees are owned by Plist from their creation or parsing on, and a child passes to its parent
 * container when it is added.
 */
#include "PlistValue.h"

#include "BinaryPlist.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the base of property-list dates.
constexpr qint64 plistEpoch = 978307200;

// plist_free releases a node with everything below it, so the root or an unattached node is all
// that needs an owner.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// Kinds a property list cannot hold (UIDs of keyed archives) come back invalid and are left out;
// none when the tree is nested too deep. Only trees of XML lists and of our own values come here:
// neither can hold a key with a NUL.
std::optional<QVariant> toVariant(plist_t node, int depth = 0)
{
    // The root is at depth 0, so a node at maxDepth itself is still converted. One level further
    // gives none, which the callers pass up until the whole tree is refused.
    if (depth > PlistValue::maxDepth)
        return std::nullopt;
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
        // All 64 bits set comes back as -1.
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        // Not through the copying getter: it aborts on a text holding a NUL.
        uint64_t length = 0;
        const char *value = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(value, qsizetype(length)));
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        // Copies the bytes, since the buffer from libplist is freed on the next line.
        const QByteArray bytes(value, qsizetype(length));
        std::free(value);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // The epoch is 64 bits wide, so the sum cannot overflow the node's 32-bit seconds. 1
        // second and 500000 micros give 978307201500 ms; anything finer than a millisecond is
        // dropped.
        const qint64 ms = (plistEpoch + seconds) * 1000 + micros / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            const std::optional<QVariant> item = toVariant(plist_array_get_item(node, i), depth + 1);
            // None means too deep and ends the conversion; an invalid value is merely skipped, so
            // the items after it move up by one.
            if (!item)
                return std::nullopt;
            if (item->isValid())
                list.append(*item);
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
            // A null item marks the end of the dictionary.
            if (!item) {
                std::free(key);
                break;
            }
            const std::optional<QVariant> value = toVariant(item, depth + 1);
            if (value && key && value->isValid())
                map.insert(QString::fromUtf8(key), *value);
            std::free(key);
            // Tested after the key is freed, and the iterator is freed here as well, so that
            // leaving early leaks neither.
            if (!value) {
                std::free(iter);
                return std::nullopt;
            }
        }
        std::free(iter);
        return QVariant(map);
    }
    default:
        return QVariant();
    }
}

// None for a value of a kind a property list cannot hold or nested too deep.
Plist toPlist(const QVariant &value, int depth = 0)
{
    if (depth > PlistValue::maxDepth)
        return nullptr;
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
        // A negative number goes in as its two's complement, which toVariant turns back: -1 is
        // stored as 2^64 - 1.
        return Plist(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::ULongLong:
        // Larger numbers would share their bits with negative ones and be read back as such, so
        // they are refused.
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
        // Division truncates toward zero, but the micros must not be negative. 1500 ms before 2001
        // gives -1 and -500, which becomes -2 seconds and 500 ms.
        if (rest < 0) {
            seconds -= 1;
            rest += 1000;
        }
        // The node holds 32-bit seconds, about 68 years either side of 2001; dates beyond that are
        // refused rather than wrapped.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return Plist(plist_new_date(int32_t(seconds), int32_t(rest * 1000)));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Plist array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            Plist node = toPlist(item, depth + 1);
            // One item that cannot be held fails the whole list; the array built so far is freed
            // by its owner.
            if (!node)
                return nullptr;
            // The array takes over the node, so it must be released here or it would be freed
            // twice.
            plist_array_append_item(array.get(), node.release());
        }
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        Plist dict(plist_new_dict());
        // A hash is turned into a map as well, so its entries are written in key order rather than
        // in the hash's arbitrary one.
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            Plist node = toPlist(it.value(), depth + 1);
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

} // namespace

std::optional<QVariant> PlistValue::parse(const QByteArray &bytes)
{
    // libplist's own binary reader gives dictionary keys holding a NUL that its key getter aborts on.
    if (BinaryPlist::looksBinary(bytes))
        return BinaryPlist::parse(bytes);
    // The size is passed to libplist as 32 bits, so a longer input would be cut short by the cast
    // below.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // Owned before the conversion, so the early return below frees the tree too.
    const Plist owned(root);
    std::optional<QVariant> value = toVariant(root);
    if (!value || !value->isValid())
        return std::nullopt;
    return value;
}

std::optional<QVariant> PlistValue::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

// Goes to nodes and back without encoding, which gives the value the types a read gives: an int
// becomes a qint64, a QStringList a QVariantList, and a date is in UTC.
std::optional<QVariant> PlistValue::normalised(const QVariant &value)
{
    const Plist node = toPlist(value);
    if (!node)
        return std::nullopt;
    return toVariant(node.get());
}

QByteArray PlistValue::binary(const QVariant &value)
{
    const Plist root = toPlist(value);
    // Unlike the reading side, which answers none, a value that cannot be written throws. The
    // message names the type of the outermost value, even where a nested one was refused.
    if (!root)
        throw std::invalid_argument(std::string("a property list cannot hold a ") +
                                    (value.typeName() ? value.typeName() : "missing value"));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        throw std::invalid_argument("the property list could not be encoded");
    // Copied first, because the buffer belongs to libplist and goes back through its own free
    // function.
    const QByteArray encoded(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return encoded;
}
