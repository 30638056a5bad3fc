#include "ListFormat.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(ListFormat, JoinsNamesAsTheLocaleWordsAList)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        QLocale locale;
        QStringList names;
        const char *expected;
    } cases[] = {
        {english, {}, ""},
        {english, {"Mail"}, "Mail"},
        {english, {"Mail", "Messages"}, "Mail and Messages"},
        {english, {"Mail", "Messages", "iCloud Drive"}, "Mail, Messages, and iCloud Drive"},
        {german, {"Mail", "Nachrichten", "Fotos"}, "Mail, Nachrichten und Fotos"},
        // Names outside the basic plane come through whole.
        {english, {"\U0001F600 Notes", "Mail"}, "\U0001F600 Notes and Mail"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListFormat::conjunction(c.names, c.locale), QString::fromUtf8(c.expected)) << c.names.join(u'|').toStdString();
    // The default is the process's locale, which the tests pin to American English.
    EXPECT_EQ(ListFormat::conjunction({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A and B"));
}
} // namespace QUILLORY_UNITY_ID
