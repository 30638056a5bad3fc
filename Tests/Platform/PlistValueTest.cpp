/*
 * Checks the property list reader and writer from both sides: values written by PlistValue::binary
 * must parse back to their normalised form, and hand-built bytes cover what the writer does not
 * produce. The helpers assemble a binary list from raw objects, so a test can place a marker,
 * count, reference or offset exactly where it wants it. Unusual but readable kinds give a value or
 * are left out of their container, while damaged or too deeply nested input gives no value at all.
 */
#include "PlistValue.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtEndian>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace QUILLORY_UNITY_ID {

namespace {

// A binary property list by hand: the objects in order, 4-byte offsets, references of refSize.
QByteArray bplist(const QList<QByteArray> &objects, quint64 top = 0, int refSize = 1)
{
    // Layout: an 8-byte header, the objects, the offset table, then a 32-byte trailer. Offsets
    // count from the start of the header, so the first object is at 8.
    QByteArray bytes("bplist00");
    QList<quint32> offsets;
    for (const QByteArray &object : objects) {
        offsets << quint32(bytes.size());
        bytes += object;
    }
    const quint64 table = quint64(bytes.size());
    for (const quint32 offset : offsets) {
        char be[4];
        qToBigEndian(offset, be);
        bytes += QByteArray(be, 4);
    }
    // The trailer holds the offset size at byte 6 and the reference size at byte 7, then three
    // big-endian 64-bit numbers: object count, top object and table position. The damage tests
    // below patch these by distance from the end.
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = char(refSize);
    qToBigEndian(quint64(objects.size()), trailer.data() + 8);
    qToBigEndian(top, trailer.data() + 16);
    qToBigEndian(table, trailer.data() + 24);
    return bytes + trailer;
}

QByteArray ascii(const QByteArray &text)
{
    // The length shares the marker byte, so "v" becomes 0x51 0x76. This works up to 14 bytes,
    // because a low half of 15 announces a separate count.
    return char(0x50 | text.size()) + text;
}

// A container marker of `kind` (0xA0 array, 0xD0 dictionary) with its one-byte references; the
// count, when given, is what the marker says (a dictionary counts pairs).
QByteArray container(uchar kind, const QList<int> &refs, int count = -1)
{
    // For a dictionary the key references come first, then the values: {1, 2} with count 1 gives
    // 0xd1 0x01 0x02. Without a count the marker states the number of references, which would be
    // twice the number of pairs.
    QByteArray bytes(1, char(kind | (count < 0 ? refs.size() : count)));
    for (const int ref : refs)
        bytes += char(ref);
    return bytes;
}

QDateTime utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

TEST(PlistValue, WhatTheWriterWritesReadsBackTheSame)
{
    const QVariant values[] = {
        true,
        false,
        qint64(0),
        qint64(255),
        qint64(70000),
        qint64(-1),
        std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min(),
        2.5,
        QStringLiteral("plain"),
        QStringLiteral("日本語 and 😀"),
        QString(),
        QByteArray("\x00\x01\xff", 3),
        utc(1767225600123), // 2026-01-01 00:00:00.123
        utc(-86400000),     // before 1970 and 2001
        QVariantList{},
        QVariantMap{},
        QVariantList{1, QStringLiteral("a"), QVariantList{QVariantMap{{QStringLiteral("k"), 2.0}}}},
        QVariantMap{{QStringLiteral("ключ"), QVariantList{true}}, {QStringLiteral("b"), QByteArray("x")}},
    };
    for (const QVariant &value : values) {
        const std::optional<QVariant> normal = PlistValue::normalised(value);
        // Guards the dereference below. The comparison is with the normalised value, as that is
        // the form the reader returns.
        ASSERT_TRUE(normal) << value.toString().toStdString();
        EXPECT_EQ(PlistValue::parse(PlistValue::binary(value)), *normal) << value.toString().toStdString();
    }
}

TEST(PlistValue, KindsTheWriterNeverUsesAreReadOrLeftOut)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QVariant expected;
    };
    // The upper half is nonzero and the lower half is 7, so the expected 7 shows that the upper
    // half is dropped. The explicit lengths keep the zero bytes, which would otherwise end the
    // literal.
    QByteArray wide = QByteArray("\x80\x00\x00\x00\x00\x00\x00\x00", 8) + QByteArray("\x00\x00\x00\x00\x00\x00\x00\x07", 8);
    // Some bytes worked out: 0x3fc00000 is 1.5 as a 4-byte real; 0x62 announces two UTF-16 units,
    // d83d and de00, which form one emoji; 0x5f is followed by the integer object 0x10 0x02, so
    // two characters follow. The literal before "ab" is split because a and b would otherwise be
    // read as more hex digits.
    const Case cases[] = {
        {"a key holding a NUL", bplist({container(0xd0, {1, 2}, 1), ascii(QByteArray("a\0b", 3)), ascii("v")}),
         QVariantMap{{QString::fromUtf8("a\0b", 3), QStringLiteral("v")}}},
        {"a 16-byte integer keeps its low 64 bits", bplist({"\x14" + wide}), qint64(7)},
        {"a 4-byte real", bplist({QByteArray("\x22\x3f\xc0\x00\x00", 5)}), 1.5},
        {"sets read as arrays", bplist({container(0xc0, {1}), QByteArray("\x10\x05", 2)}), QVariantList{5}},
        {"UTF-16 with a surrogate pair", bplist({QByteArray("\x62\xd8\x3d\xde\x00", 5)}), QStringLiteral("😀")},
        {"nulls, fills and UIDs are left out",
         bplist({container(0xa0, {1, 2, 3, 4}), QByteArray(1, '\0'), "\x0f", QByteArray("\x80\x01", 2), "\x09"}),
         QVariantList{true}},
        {"a date that is not a number is left out",
         bplist({container(0xa0, {1}), QByteArray("\x33\x7f\xf8\x00\x00\x00\x00\x00\x00", 9)}), QVariantList{}},
        {"a long count after the marker", bplist({QByteArray("\x5f\x10\x02" "ab", 5)}), QStringLiteral("ab")},
    };
    for (const Case &each : cases)
        EXPECT_EQ(PlistValue::parse(each.bytes), each.expected) << each.name;
}

TEST(PlistValue, DamagedBinaryListsAreNotRead)
{
    // Comes to 52 bytes: objects at 8 and 10, the table at 12 and the trailer at 20.
    const QByteArray good = bplist({container(0xa0, {1}), ascii("v")});
    QByteArray badTop = good;
    badTop[badTop.size() - 9] = 2; // the top object is past the last
    QByteArray badOffsetSize = good;
    // Byte 6 of the trailer, the offset size.
    badOffsetSize[badOffsetSize.size() - 26] = 9;
    QByteArray offsetIntoTrailer = good;
    // Overwrites the last table entry, the offset of object 1, with 42, which lies within the
    // trailer's bytes 20 to 51.
    qToBigEndian(quint32(good.size() - 10), offsetIntoTrailer.data() + good.size() - 32 - 4);
    // The count is an 8-byte integer of 2^63 - 1, so adding it to a position would overflow.
    QByteArray hugeCount = bplist({QByteArray("\x5f\x13\x7f\xff\xff\xff\xff\xff\xff\xff", 10)});

    // Two references to the next array on each of 40 levels: 2^40 values from a few hundred bytes.
    QList<QByteArray> doubling;
    for (int level = 0; level < 40; ++level)
        doubling << container(0xa0, {level + 1, level + 1});
    doubling << ascii("leaf");

    // Arrays nested one deeper than allowed, and as deep as allowed.
    auto chain = [](int depth) {
        QList<QByteArray> objects;
        for (int level = 0; level < depth; ++level) {
            QByteArray array("\xa1");
            char be[2];
            qToBigEndian(quint16(level + 1), be);
            objects << array + QByteArray(be, 2);
        }
        objects << ascii("leaf");
        return bplist(objects, 0, 2);
    };
    // Shows that the chain is well formed at the limit, so the refusal one level deeper is due to
    // depth.
    ASSERT_TRUE(PlistValue::parse(chain(PlistValue::maxDepth)));

    // The array with count 14 carries no references, so reading them would run into the offset
    // table and trailer. A UID, left out inside an array above, leaves nothing to return when it
    // is the top object.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"too short for a trailer", QByteArray("bplist00\x09", 9)},
        {"cut off", good.left(good.size() - 1)},
        {"top object past the last", badTop},
        {"offset size of 9", badOffsetSize},
        {"an object inside the trailer", offsetIntoTrailer},
        {"an array that holds itself", bplist({container(0xa0, {0})})},
        {"a reference past the last object", bplist({container(0xa0, {5})})},
        {"an array longer than the file", bplist({container(0xa0, {}, 14)})},
        {"a text longer than the file", hugeCount},
        {"a key that is not text", bplist({container(0xd0, {1, 1}, 1), QByteArray("\x10\x01", 2)})},
        {"an unknown marker", bplist({"\x70"})},
        {"a UID alone", bplist({QByteArray("\x80\x01", 2)})},
        {"containers shared over and over", bplist(doubling)},
        {"nesting too deep", chain(PlistValue::maxDepth + 1)},
    };
    for (const auto &each : cases)
        EXPECT_FALSE(PlistValue::parse(each.bytes)) << each.name;
}

TEST(PlistValue, NestingDeeperThanTheLimitIsNeitherReadNorWritten)
{
    auto xml = [](int arrays) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(arrays) +
               QByteArray("</array>").repeated(arrays) + "</plist>";
    };
    auto nested = [](int arrays) {
        QVariant value = QStringLiteral("leaf");
        for (int i = 0; i < arrays; ++i)
            value = QVariantList{value};
        return value;
    };
    // The innermost array is empty and is itself the deepest value, so maxDepth + 1 arrays put it
    // under maxDepth containers. In nested() the leaf is the deepest value, hence the limit there
    // is maxDepth arrays.
    EXPECT_TRUE(PlistValue::parse(xml(PlistValue::maxDepth + 1)));
    EXPECT_FALSE(PlistValue::parse(xml(PlistValue::maxDepth + 2)));

    ASSERT_TRUE(PlistValue::normalised(nested(PlistValue::maxDepth)));
    EXPECT_TRUE(PlistValue::parse(PlistValue::binary(nested(PlistValue::maxDepth))));
    EXPECT_FALSE(PlistValue::normalised(nested(PlistValue::maxDepth + 1)));
    // For the same value normalised returns nothing, while binary throws.
    EXPECT_THROW(PlistValue::binary(nested(PlistValue::maxDepth + 1)), std::invalid_argument);
}

} // namespace
} // namespace QUILLORY_UNITY_ID
