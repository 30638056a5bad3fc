/*
 * Checks two things: guessing the language of a text, and finding personal names in it. A guess is
 * an optional hypothesis of a language code and a probability, and dominant() gives the code
 * alone. Names come back as text with a start and a length into the QString, so positions count
 * UTF-16 units.
 */
#include "LanguageRecognizer.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

using LanguageRecognizer::Hypothesis;
using LanguageRecognizer::Name;

TEST(LanguageRecognizerTest, LanguagesAndTheirEnglishNames)
{
    const QString german = QStringLiteral("Morgen fahren wir mit dem Zug nach Berlin zu meiner Schwester.");
    const std::optional<Hypothesis> best = LanguageRecognizer::mostLikely(german);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->language, QStringLiteral("de"));
    EXPECT_GT(best->probability, 0.6);
    EXPECT_LE(best->probability, 1.0);
    EXPECT_EQ(LanguageRecognizer::dominant(german), QStringLiteral("de"));
    EXPECT_EQ(LanguageRecognizer::englishName(QStringLiteral("de")), QStringLiteral("German"));
    EXPECT_EQ(LanguageRecognizer::englishName(QStringLiteral("ja")), QStringLiteral("Japanese"));
    // A code without a known name gives nothing rather than echoing the code.
    EXPECT_EQ(LanguageRecognizer::englishName(QStringLiteral("qqq")), std::nullopt);

    // Any kana makes it Japanese for certain, however short.
    EXPECT_EQ(LanguageRecognizer::mostLikely(QStringLiteral("明日の予定は？")), (Hypothesis{QStringLiteral("ja"), 1.0}));
    EXPECT_EQ(LanguageRecognizer::dominant(QStringLiteral("What is on my calendar for tomorrow morning at the office?")),
              QStringLiteral("en"));
    EXPECT_EQ(LanguageRecognizer::mostLikely(QString()), std::nullopt);
    // Digits and punctuation carry no language, so such a text answers like an empty one.
    EXPECT_EQ(LanguageRecognizer::mostLikely(QStringLiteral("12 34 !!")), std::nullopt);
}

TEST(LanguageRecognizerTest, PersonalNames)
{
    // Honorifics such as さん and 様 stay outside the name, and March and Monday are no names. In the
    // last case the emoji takes two units and the blank one, so Ana starts at 3.
    const struct {
        const char *text;
        QList<Name> names;
    } cases[] = {
        {"What did Dana say to Ana Lopez?",
         {{QStringLiteral("Dana"), 9, 4}, {QStringLiteral("Ana Lopez"), 21, 9}}},
        {"When is Sam's birthday in March?", {{QStringLiteral("Sam"), 8, 3}}},
        {"Did Ana, Bo and Cy write on Monday?",
         {{QStringLiteral("Ana"), 4, 3}, {QStringLiteral("Bo"), 9, 2}, {QStringLiteral("Cy"), 16, 2}}},
        {"what's new", {}},
        {"田中さんから何か来た？", {{QStringLiteral("田中"), 0, 2}}},
        {"昨日はマリアちゃんと佐藤様に会った", {{QStringLiteral("マリア"), 3, 3}, {QStringLiteral("佐藤"), 10, 2}}},
        {"🙂 Ana?", {{QStringLiteral("Ana"), 3, 3}}},
    };
    for (const auto &each : cases)
        EXPECT_EQ(LanguageRecognizer::names(QString::fromUtf8(each.text)), each.names) << each.text;
}
} // namespace QUILLORY_UNITY_ID
