/*
 * Runs one table of strings through the prefix, length and characters functions of Text, which
 * must agree on what one character is: what a reader sees as one, however many code units store
 * it.
 */
#include "Text.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(TextTest, CountsAndCutsUserPerceivedCharacters)
{
    // Three emoji held together by zero-width joiners: eight UTF-16 units, yet one character.
    const QString family = QStringLiteral("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        QString text;
        // May exceed the length: 5 on "hi" gives back all of "hi", while 0 gives an empty prefix.
        qsizetype count;
        QString prefix;
        qsizetype length;
        QStringList characters;
    } cases[] = {
        {QStringLiteral("hello"), 3, QStringLiteral("hel"), 5,
         {QStringLiteral("h"), QStringLiteral("e"), QStringLiteral("l"), QStringLiteral("l"), QStringLiteral("o")}},
        {QStringLiteral("hi"), 5, QStringLiteral("hi"), 2, {QStringLiteral("h"), QStringLiteral("i")}},
        {family + QStringLiteral("ab"), 1, family, 3, {family, QStringLiteral("a"), QStringLiteral("b")}},
        {accented + accented, 1, accented, 2, {accented, accented}},
        {QStringLiteral("abc"), 0, QString(), 3, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QString(), 2, QString(), 0, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Text::prefix(c.text, c.count), c.prefix) << c.text.toStdString();
        EXPECT_EQ(Text::length(c.text), c.length) << c.text.toStdString();
        EXPECT_EQ(Text::characters(c.text), c.characters) << c.text.toStdString();
    }
}
} // namespace QUILLORY_UNITY_ID
