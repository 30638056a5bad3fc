/*
 * Lists the boxes of a recording by hopping from header to header, and takes the transcript out of
 * one of them. boxes skips an ID3 tag and lets walk fill one flat list; payload searches that list
 * by path and opens the file a second time to read the bytes; transcript parses them as JSON.
 * shape stands apart and describes any JSON value for diagnostics. Failures come back as an empty
 * list, none or 0.
 */
#include "MemoAtoms.h"

#include "DiskAccess.h"

#include "Text.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The caller must make sure that from + count bytes are there, with count at most 8. The bytes 00
// 00 01 20 give 288.
quint64 bigEndian(const QByteArray &bytes, qsizetype from, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[from + i]);
    return value;
}

// Orders by code point. Comparing the UTF-16 units would put an emoji, whose first unit is a
// surrogate, before characters from U+E000 to U+FFFF.
bool textLess(const QString &a, const QString &b)
{
    return a.toUcs4() < b.toUcs4();
}

// Appends the boxes between start and end to found, each before its children. The list is shared
// by all levels, so the limit on its size holds for the whole file and not per container.
void walk(QFile &file, quint64 start, quint64 end, const QString &parent, int depth, QList<MemoAtoms::Box> &found)
{
    if (depth > MemoAtoms::deepestLevel)
        return;
    quint64 at = start;
    for (;;) {
        // Testing at > end first keeps the unsigned subtraction from wrapping: an ID3 length can
        // point past the file, and the four extra bytes of a "meta" can point past a box of size
        // 8.
        if (at > end || end - at < 8 || found.size() >= MemoAtoms::mostBoxes)
            return;
        if (!file.seek(qint64(at)))
            return;
        // Sixteen bytes cover the longer header form; near the end of the file fewer may come
        // back, and 8 are enough for the short form.
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            return;
        quint64 size = bigEndian(head, 0, 4);
        const QString type = QString::fromUtf8(head.mid(4, 4));
        quint64 header = 8;
        // Size 0 means that the box runs to the end of its container, and size 1 that the real
        // size follows the type as 64 bits. Sizes below the header length are refused, so each
        // round moves on by at least 8 bytes and the loop ends.
        if (size == 0) {
            size = end - at;
        } else if (size == 1) {
            if (head.size() < 16)
                return;
            size = bigEndian(head, 8, 8);
            header = 16;
            if (size < 16)
                return;
        } else if (size < 8) {
            return;
        }
        // Comparing with the room left, not adding size to at, avoids overflow with a huge 64-bit
        // size.
        if (size > end - at)
            return; // runs past its container, or past the file
        const quint64 boxEnd = at + size;
        const QString path = parent.isEmpty() ? type : parent + QLatin1Char('/') + type;
        found.append(MemoAtoms::Box{path, at, size, header});
        if (MemoAtoms::containers().contains(type)) {
            // A "meta" payload begins with four bytes of version and flags.
            const quint64 inner = at + header + (type == QLatin1String("meta") ? 4 : 0);
            walk(file, inner, boxEnd, path, depth + 1, found);
        }
        at = boxEnd;
    }
}

} // namespace

const QSet<QString> &MemoAtoms::containers()
{
    static const QSet<QString> types{QStringLiteral("moov"), QStringLiteral("trak"), QStringLiteral("mdia"),
                                     QStringLiteral("minf"), QStringLiteral("udta"), QStringLiteral("meta"),
                                     QStringLiteral("edts"), QStringLiteral("dinf")};
    return types;
}

quint64 MemoAtoms::id3Size(QFile &file)
{
    if (!file.seek(0))
        return 0;
    const QByteArray head = file.read(10);
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    quint64 size = 0;
    // Each size byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257, which gives 267 with
    // the 10-byte tag header, or 277 when the flag 0x10 announces a footer.
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(head[i]) & 0x7f);
    return size + ((quint8(head[5]) & 0x10) ? 20 : 10);
}

QList<MemoAtoms::Box> MemoAtoms::boxes(const QString &path)
{
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file)
        return {};
    const qint64 length = file->size();
    if (length < 0)
        return {};
    QList<Box> found;
    walk(*file, id3Size(*file), quint64(length), QString(), 0, found);
    return found;
}

std::optional<QByteArray> MemoAtoms::payload(const QString &path, const QString &boxPath, quint64 limit)
{
    const QList<Box> all = boxes(path);
    // The leading slash makes the match end on a whole box type: "tsrp" matches
    // "moov/trak/udta/tsrp" but not a type that merely ends in those letters.
    const QString tail = QLatin1Char('/') + boxPath;
    const auto box = std::find_if(all.cbegin(), all.cend(),
                                  [&](const Box &each) { return each.path == boxPath || each.path.endsWith(tail); });
    // The first match decides; when it is too long, later ones are not tried. The subtraction
    // cannot wrap, since walk stores no box smaller than its header.
    if (box == all.cend() || box->size - box->header > limit)
        return std::nullopt;
    const std::unique_ptr<QFile> file = DiskAccess::openForReading(path);
    if (!file || !file->seek(qint64(box->offset + box->header)))
        return std::nullopt;
    QByteArray bytes = file->read(qint64(box->size - box->header));
    if (file->error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> MemoAtoms::transcript(const QString &path)
{
    const std::optional<QByteArray> bytes = payload(path, QStringLiteral("tsrp"), transcriptLimit);
    if (!bytes)
        return std::nullopt;
    return transcript(*bytes);
}

std::optional<QString> MemoAtoms::transcript(const QByteArray &json)
{
    // Bytes before the first brace are skipped, so the JSON need not start the payload.
    const qsizetype brace = json.indexOf('{');
    if (brace < 0)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(json.mid(brace));
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue attributed = document.object().value(QLatin1String("attributedString"));
    const QJsonValue runs = attributed.toObject().value(QLatin1String("runs"));
    if (!attributed.isObject() || !runs.isArray())
        return std::nullopt;
    QString text;
    // Entries of runs that are not strings are passed over without making the transcript fail.
    for (const QJsonValue &run : runs.toArray()) {
        if (run.isString())
            text += run.toString();
    }
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString MemoAtoms::shape(const QJsonValue &value, int depth)
{
    // Levels 0 to 4 are described, and anything deeper becomes an ellipsis.
    if (depth > 4)
        return QStringLiteral("\u2026");
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        std::sort(keys.begin(), keys.end(), textLess);
        QStringList parts;
        for (const QString &key : keys)
            parts << key + QStringLiteral(": ") + shape(object.value(key), depth + 1);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        QStringList shapes;
        // The first 50 elements are looked at and equal shapes are kept once, yet the number shown
        // is the full array size. The array [1, "ab", 2] gives "[3 × num | str(2)]".
        for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), 50); ++i) {
            const QString each = shape(array.at(i), depth + 1);
            if (!shapes.contains(each))
                shapes << each;
        }
        std::sort(shapes.begin(), shapes.end(), textLess);
        return QLatin1Char('[') + QString::number(array.size()) + QStringLiteral(" \u00D7 ") +
               shapes.mid(0, 3).join(QStringLiteral(" | ")) + QLatin1Char(']');
    }
    case QJsonValue::String: return QStringLiteral("str(") + QString::number(Text::length(value.toString())) + QLatin1Char(')');
    case QJsonValue::Double:
    case QJsonValue::Bool: return QStringLiteral("num");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("?");
}

// Covers the same four fields as the defaulted operator==, so equal boxes get equal hashes; a
// field added to Box is compared at once, and may be added here too.
size_t qHash(const MemoAtoms::Box &box, size_t seed)
{
    return qHashMulti(seed, box.path, box.offset, box.size, box.header);
}
