#include "BinaryPlist.h"

#include "PlistValue.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const QByteArray magic = QByteArrayLiteral("bplist00");
constexpr qsizetype trailerSize = 32;
// Seconds between 1970-01-01 and 2001-01-01, the base of property-list dates.
constexpr qint64 plistEpoch = 978307200;
// Dates further than this from 2001 (about 300,000 years) are left out: QDateTime cannot hold them.
constexpr double dateLimit = 1e13;

class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : data(reinterpret_cast<const uchar *>(bytes.constData())), end(bytes.size() - trailerSize),
          budget(bytes.size())
    {
    }

    // Reads the trailer; false when it does not describe a table inside the bytes.
    bool start()
    {
        const uchar *trailer = data + end;
        offsetSize = trailer[6];
        refSize = trailer[7];
        const quint64 objects = qFromBigEndian<quint64>(trailer + 8);
        top = qFromBigEndian<quint64>(trailer + 16);
        const quint64 table = qFromBigEndian<quint64>(trailer + 24);
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
            return false;
        if (objects == 0 || top >= objects || table < quint64(magic.size()) || table > quint64(end))
            return false;
        if (objects > (quint64(end) - table) / offsetSize)
            return false;
        tableStart = qsizetype(table);
        open.assign(objects, false);
        return true;
    }

    std::optional<QVariant> root() { return object(top, 0); }

private:
    // A big-endian unsigned number of `size` bytes (1 to 8) at `at`, known to lie inside.
    quint64 number(qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | data[at + i];
        return value;
    }

    bool inside(qsizetype at, quint64 length) const { return at >= 0 && at <= end && length <= quint64(end - at); }

    // The count of a container or string: the marker's low half, or the whole number after it.
    // `at` moves past what was read.
    std::optional<quint64> count(uchar marker, qsizetype &at) const
    {
        if ((marker & 0x0f) != 0x0f)
            return marker & 0x0f;
        if (!inside(at, 1) || (data[at] & 0xf0) != 0x10)
            return std::nullopt;
        const int size = 1 << (data[at] & 0x0f);
        if (size > 8 || !inside(at + 1, quint64(size)))
            return std::nullopt;
        const quint64 value = number(at + 1, size);
        at += 1 + size;
        return value;
    }

    // The object numbers a container lists; none when they run past the objects.
    std::optional<std::vector<quint64>> refs(qsizetype at, quint64 length) const
    {
        if (length > quint64(end) / refSize || !inside(at, length * refSize))
            return std::nullopt;
        std::vector<quint64> list;
        list.reserve(length);
        for (quint64 i = 0; i < length; ++i)
            list.push_back(number(at + qsizetype(i * refSize), refSize));
        return list;
    }

    // None: the list cannot be read. An invalid value: a kind that is left out.
    std::optional<QVariant> object(quint64 index, int depth)
    {
        if (index >= open.size() || open[index] || depth > PlistValue::maxDepth || --budget < 0)
            return std::nullopt;
        const quint64 offset = number(tableStart + qsizetype(index * offsetSize), offsetSize);
        if (offset < quint64(magic.size()) || offset >= quint64(end))
            return std::nullopt;
        open[index] = true;
        std::optional<QVariant> value = body(qsizetype(offset), depth);
        open[index] = false;
        return value;
    }

    std::optional<QVariant> body(qsizetype at, int depth)
    {
        const uchar marker = data[at++];
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            if (marker == 0x00 || marker == 0x0f)
                return QVariant();
            return std::nullopt;
        case 0x1: {
            // 1, 2 and 4 bytes are unsigned, 8 signed; of 16 the low 8 carry what 64 bits can.
            const int size = 1 << (marker & 0x0f);
            if (size > 16 || !inside(at, quint64(size)))
                return std::nullopt;
            return QVariant(qint64(number(at + (size == 16 ? 8 : 0), std::min(size, 8))));
        }
        case 0x2:
        case 0x3: {
            const int size = 1 << (marker & 0x0f);
            if ((size != 4 && size != 8) || (marker >> 4 == 0x3 && size != 8) || !inside(at, quint64(size)))
                return std::nullopt;
            double value = 0;
            if (size == 4) {
                const quint32 bits = quint32(number(at, 4));
                float single = 0;
                std::memcpy(&single, &bits, sizeof single);
                value = single;
            } else {
                const quint64 bits = number(at, 8);
                std::memcpy(&value, &bits, sizeof value);
            }
            if (marker >> 4 == 0x2)
                return QVariant(value);
            if (!std::isfinite(value) || std::fabs(value) > dateLimit)
                return QVariant();
            return QVariant(QDateTime::fromMSecsSinceEpoch(plistEpoch * 1000 + std::llround(value * 1000), QTimeZone::utc()));
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const std::optional<quint64> length = count(marker, at);
            const int unit = marker >> 4 == 0x6 ? 2 : 1;
            if (!length || *length > quint64(end) || !inside(at, *length * unit))
                return std::nullopt;
            const char *start = reinterpret_cast<const char *>(data + at);
            if (marker >> 4 == 0x4)
                return QVariant(QByteArray(start, qsizetype(*length)));
            // One-byte texts should be ASCII; bytes beyond it are taken as the UTF-8 some writers put there.
            if (marker >> 4 == 0x5)
                return QVariant(QString::fromUtf8(start, qsizetype(*length)));
            QString text(qsizetype(*length), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(qFromBigEndian<quint16>(data + at + 2 * i));
            return QVariant(text);
        }
        case 0x8:
            return inside(at, (marker & 0x0f) + 1u) ? std::optional<QVariant>(QVariant()) : std::nullopt;
        case 0xa:
        case 0xb:
        case 0xc: {
            const std::optional<quint64> length = count(marker, at);
            const auto items = length ? refs(at, *length) : std::nullopt;
            if (!items)
                return std::nullopt;
            QVariantList list;
            for (const quint64 ref : *items) {
                const std::optional<QVariant> item = object(ref, depth + 1);
                if (!item)
                    return std::nullopt;
                if (item->isValid())
                    list.append(*item);
            }
            return QVariant(list);
        }
        case 0xd: {
            const std::optional<quint64> length = count(marker, at);
            const auto keys = length && *length <= quint64(end) / 2 ? refs(at, *length) : std::nullopt;
            const auto values = keys ? refs(at + qsizetype(*length * refSize), *length) : std::nullopt;
            if (!values)
                return std::nullopt;
            QVariantMap map;
            for (quint64 i = 0; i < *length; ++i) {
                const std::optional<QVariant> key = object((*keys)[i], depth + 1);
                if (!key || key->typeId() != QMetaType::QString)
                    return std::nullopt;
                const std::optional<QVariant> value = object((*values)[i], depth + 1);
                if (!value)
                    return std::nullopt;
                if (value->isValid())
                    map.insert(key->toString(), *value);
            }
            return QVariant(map);
        }
        default:
            return std::nullopt;
        }
    }

    const uchar *data;
    qsizetype end; // where the trailer starts: no object reaches past it
    qsizetype budget; // values still allowed: every value takes at least one byte of reference
    int offsetSize = 0;
    int refSize = 0;
    quint64 top = 0;
    qsizetype tableStart = 0;
    std::vector<bool> open; // objects being read, so a reference back into one is caught
};

} // namespace

bool BinaryPlist::looksBinary(const QByteArray &bytes)
{
    return bytes.startsWith(magic);
}

std::optional<QVariant> BinaryPlist::parse(const QByteArray &bytes)
{
    if (!looksBinary(bytes) || bytes.size() < magic.size() + trailerSize + 1)
        return std::nullopt;
    Reader reader(bytes);
    if (!reader.start())
        return std::nullopt;
    std::optional<QVariant> value = reader.root();
    if (!value || !value->isValid())
        return std::nullopt;
    return value;
}
