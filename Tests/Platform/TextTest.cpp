#include "Text.h"

#include <gtest/gtest.h>

TEST(TextTest, CountsAndCutsUserPerceivedCharacters)
{
    const QString family = QStringLiteral("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        QString text;
        qsizetype count;
        QString prefix;
        qsizetype length;
    } cases[] = {
        {QStringLiteral("hello"), 3, QStringLiteral("hel"), 5},
        {QStringLiteral("hi"), 5, QStringLiteral("hi"), 2},
        {family + QStringLiteral("ab"), 1, family, 3},
        {accented + accented, 1, accented, 2},
        {QStringLiteral("abc"), 0, QString(), 3},
        {QString(), 2, QString(), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Text::prefix(c.text, c.count), c.prefix) << c.text.toStdString();
        EXPECT_EQ(Text::length(c.text), c.length) << c.text.toStdString();
    }
}
