/*
 * Checks that LineBuffer joins appended bytes into lines and hands each out once its line feed has
 * come, without the feed. An unfinished line gives nullopt and stays for the next append.
 */
#include "Agent/LineBuffer.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(LineBuffer, HandsOutLinesAsTheirLineFeedsArrive)
{
    LineBuffer buffer;
    buffer.append(QByteArray("one\ntw"));
    EXPECT_EQ(buffer.takeLine(), QByteArray("one"));
    EXPECT_EQ(buffer.takeLine(), std::nullopt);
    // The two bytes of "tw": lines handed out no longer count.
    EXPECT_EQ(buffer.size(), 2);
    buffer.append(QByteArray("o\n\nthree\r\n"));
    EXPECT_EQ(buffer.takeLine(), QByteArray("two"));
    // An empty line is a value, distinct from nullopt.
    EXPECT_EQ(buffer.takeLine(), QByteArray(""));
    EXPECT_EQ(buffer.takeLine(), QByteArray("three\r"));
    EXPECT_EQ(buffer.takeLine(), std::nullopt);
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(LineBuffer, ManyShortLinesAndALongOneSurviveCompaction)
{
    LineBuffer buffer;
    QByteArray burst;
    for (int index = 0; index < 1000; ++index)
        burst += QByteArray::number(index) + '\n';
    buffer.append(burst + "tail");
    for (int index = 0; index < 500; ++index)
        ASSERT_EQ(buffer.takeLine(), QByteArray::number(index));
    // Arrives with 500 lines still unread, which must keep their order ahead of it.
    buffer.append(QByteArray(70000, 'x'));
    for (int index = 500; index < 1000; ++index)
        ASSERT_EQ(buffer.takeLine(), QByteArray::number(index));
    EXPECT_EQ(buffer.takeLine(), std::nullopt);
    buffer.append(QByteArray("\n"));
    EXPECT_EQ(buffer.takeLine(), "tail" + QByteArray(70000, 'x'));
    buffer.append(QByteArray("a"));
    buffer.clear();
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.takeLine(), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
