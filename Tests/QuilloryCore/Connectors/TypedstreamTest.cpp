/*
 * Checks how the first string is pulled out of a typedstream archive. One test builds the bytes by
 * hand, covering the three ways a length is written and the inputs that must give no text; the
 * other reads back what the MessagesStore fixture archives.
 */
#include "Connectors/Typedstream.h"
#include "Fixtures/MessagesStore.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// "NSString", the five bytes Messages writes after it, then the given length bytes and text.
QByteArray stream(const QByteArray &length, const QByteArray &text)
{
    // The size 17 is 4 marker bytes, 8 for the class name and 5 after it.
    return QByteArray("\x84\x84\x84\x08NSString\x01\x94\x84\x01+", 17) + length + text;
}

} // namespace

TEST(Typedstream, ReadsTheFirstStringInEachLengthForm)
{
    const QByteArray long300(300, 'a');
    const QByteArray long70000(70000, 'b');
    // Longer lengths are little-endian after a marker byte: 0x81 2c 01 is 0x012c, or 300, and 0x82
    // 70 11 01 00 is 0x00011170, or 70000. Lengths count bytes, not characters, so "café!" needs
    // 6.
    const struct {
        const char *name;
        QByteArray data;
        std::optional<QString> text;
    } cases[] = {
        {"short length", stream("\x05", "Hello, rest"), QStringLiteral("Hello")},
        {"two-byte length", stream(QByteArray("\x81\x2c\x01", 3), long300), QString::fromLatin1(long300)},
        {"four-byte length", stream(QByteArray("\x82\x70\x11\x01\x00", 5), long70000), QString::fromLatin1(long70000)},
        {"UTF-8 text", stream("\x06", "caf\xc3\xa9!"), QStringLiteral("café!")},
        {"data ends after the length byte", stream("\x05", ""), std::nullopt},
        {"data ends before the length byte", QByteArray("\x84NSString\x01\x94\x84", 12), std::nullopt},
        {"two-byte length cut short", stream(QByteArray("\x81\x2c", 2), ""), std::nullopt},
        {"length past the end", stream("\x09", "short"), std::nullopt},
        {"zero length", stream(QByteArray("\x00", 1), "text"), std::nullopt},
        {"no string class", QByteArray("streamtyped NSObject \x05Hello"), std::nullopt},
        {"not UTF-8", stream("\x02", "\xff\xfe"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Typedstream::text(c.data), c.text) << c.name;
}

TEST(Typedstream, ReadsWhatMessagesArchives)
{
    for (const QString &text : {QStringLiteral("See you at 6 🙂"), QString(200, QLatin1Char('x')), QString(70000, QLatin1Char('y'))})
        EXPECT_EQ(Typedstream::text(Fixtures::MessagesStore::archived(text)), text) << text.size();
}
} // namespace QUILLORY_UNITY_ID
