/*
 * Checks the calculator from text to number and back to text. Tables of input and expected result
 * run through Calc::evaluate(), where an empty optional means that there is no answer, and through
 * Calc::format() and Calc::plain(), which write a number for the locale and for copying. Oversized
 * input and the parser's nesting limit have tests of their own, and the last test feeds plain()
 * back into evaluate(). The default locale is shared by the whole process, so the one test that
 * changes it does so through a scope guard.
 */
#include "Model/Calc.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace QUILLORY_UNITY_ID {

namespace {

// Whether there is a value is compared first, and a mismatch returns from this helper, so the
// later dereference never meets an empty optional. The caller's loop goes on with its next case.
void expectValue(const std::optional<double> &value, const std::optional<double> &expected, const std::string &what)
{
    ASSERT_EQ(value.has_value(), expected.has_value())
        << what << " gave " << (value ? std::to_string(*value) : std::string("nothing"));
    if (expected) {
        // This allows a difference of a few units in the last place, which results such as the
        // square root of 2 need.
        EXPECT_DOUBLE_EQ(*value, *expected) << what;
    }
}

// Puts a default locale in place for one scope.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    // Without this the German locale would stay in force for tests that run later in the process.
    ~ScopedLocale() { QLocale::setDefault(previous); }
    // A copy would put the old locale back a second time, perhaps in the middle of another scope.
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    // A default-built QLocale is a copy of the current default. Members are built before the
    // constructor's body runs, so this holds the old locale by the time setDefault() replaces it.
    QLocale previous;
};

} // namespace

TEST(CalcTest, EvaluatesTheGrammar)
{
    // Commas and spaces are dropped, so "1,5" is 15 and "1 2" is 12. Powers group from the right:
    // 2^3^2 is 2^9, or 512. A leading minus binds less tightly than a power, so -2^2 is -4. A
    // percent sign divides what stands before it by 100 and binds tighter than a power: 50%^2 is
    // 0.25, and 100+10% is 100.1, not 110.
    const struct {
        QString text;
        // Empty for text outside the grammar, and also for well-formed text without a finite real
        // result, such as 1/0 or (-8)^0.5.
        std::optional<double> value;
    } cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(",,,"), std::nullopt},
        {QStringLiteral("1,234.5"), 1234.5},
        {QStringLiteral("1,5"), 15},
        {QStringLiteral("1 2"), 12},
        {QStringLiteral(" 3 x 4 "), 12},
        {QStringLiteral("3×4"), 12},
        {QStringLiteral("3*4"), 12},
        {QStringLiteral("3X4"), std::nullopt},
        {QStringLiteral("7 ÷ 2"), 3.5},
        {QStringLiteral("7/2"), 3.5},
        {QStringLiteral("8 − 3"), 5},
        {QStringLiteral("8-3"), 5},
        {QStringLiteral("1-2-3"), -4},
        {QStringLiteral("8/4/2"), 1},
        {QStringLiteral("1+2*3"), 7},
        {QStringLiteral("(1+2)*3"), 9},
        {QStringLiteral("(1+2"), std::nullopt},
        {QStringLiteral("1+2)"), std::nullopt},
        {QStringLiteral("()"), std::nullopt},
        {QStringLiteral("2(3)"), std::nullopt},
        {QStringLiteral("2^3^2"), 512},
        {QStringLiteral("-2^2"), -4},
        {QStringLiteral("2^-2"), 0.25},
        {QStringLiteral("(-2)^2"), 4},
        {QStringLiteral("--2"), 2},
        {QStringLiteral("+−2"), -2},
        {QStringLiteral("2*-3"), -6},
        {QStringLiteral("2--3"), 5},
        {QStringLiteral("2**3"), std::nullopt},
        {QStringLiteral("50%"), 0.5},
        {QStringLiteral("200×10%"), 20},
        {QStringLiteral("100+10%"), 100.1},
        {QStringLiteral("50%^2"), 0.25},
        {QStringLiteral("2^50%"), std::sqrt(2.0)},
        {QStringLiteral("5%%"), 0.0005},
        {QStringLiteral(".5+.5"), 1},
        {QStringLiteral("5.+1"), 6},
        {QStringLiteral("1.2.3"), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral("1e5"), std::nullopt},
        {QStringLiteral("1/0"), std::nullopt},
        {QStringLiteral("0/0"), std::nullopt},
        {QStringLiteral("(-8)^0.5"), std::nullopt},
        {QStringLiteral("1+"), std::nullopt},
        // A digit with a combining mark is another character, not a digit; other scripts'
        // digits are not read either.
        {QStringLiteral("5\u0301"), std::nullopt},
        {QStringLiteral("\u0665"), std::nullopt},
    };
    for (const auto &c : cases)
        expectValue(Calc::evaluate(c.text), c.value, c.text.toStdString());
}

TEST(CalcTest, HostileTextEndsWithoutAnAnswerOrWithAFiniteOne)
{
    const QString deepBrackets = QString(200'000, QLatin1Char('(')) + QLatin1Char('1');
    // The count is even, so the signs cancel to 1. Unlike the brackets above, a run of signs this
    // long still gives an answer.
    const QString manySigns = QString(1'000'000, QLatin1Char('-')) + QLatin1Char('1');
    const QString longDigits = QString(1 << 20, QLatin1Char('9'));
    const QString manyPercents = QLatin1Char('5') + QString(100'000, QLatin1Char('%'));
    // Every power of 1 is 1, so the missing answer expected below comes from the length of the
    // chain and not from its value.
    QString deepPowers = QStringLiteral("1");
    for (int i = 0; i < 100'000; ++i)
        deepPowers += QStringLiteral("^1");
    const struct {
        const char *name;
        QString text;
        // Overflow gives no answer, while underflow gives 0: the percent signs divide 5 by 100
        // until nothing is left.
        std::optional<double> value;
    } cases[] = {
        {"200,000 opening brackets", deepBrackets, std::nullopt},
        {"a million minus signs", manySigns, 1},
        {"a tower of powers", QStringLiteral("9^9^9^9"), std::nullopt},
        {"100,000 powers", deepPowers, std::nullopt},
        {"a mebibyte of digits", longDigits, std::nullopt},
        {"100,000 percent signs", manyPercents, 0},
        {"a number past the largest double", QStringLiteral("1") + QString(400, QLatin1Char('0')), std::nullopt},
        {"a number below the smallest double", QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QLatin1Char('1'), 0},
    };
    // Cases are reported by name, since a failure message with a million characters would be
    // unreadable.
    for (const auto &c : cases)
        expectValue(Calc::evaluate(c.text), c.value, c.name);
}

TEST(CalcTest, NestingIsReadUpToItsLimit)
{
    // Taken from the parser, so the test follows when the limit is changed.
    const int limit = Calc::Parser::maximumDepth;
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QLatin1Char('7') + QString(depth, QLatin1Char(')'));
    };
    EXPECT_EQ(Calc::evaluate(nested(limit)), 7.0);
    // One level more than the limit gives no answer at all, not a partial one.
    EXPECT_EQ(Calc::evaluate(nested(limit + 1)), std::nullopt);
}

TEST(CalcTest, FormatsForTheLocaleAndPlainlyForCopying)
{
    // en_US, as every test runs.
    const struct {
        // At most ten decimals are written, so 2/3 ends in a rounded 7, and negative zero loses
        // its sign. The exponent form takes over from 1e15 upwards and for sizes below 1e-9:
        // 999999999999999 is still written out, and so is 1e-9, but 9e-10 is not.
        double value;
        QString format;
        QString plain;
    } cases[] = {
        {0, QStringLiteral("0"), QStringLiteral("0")},
        {-0.0, QStringLiteral("0"), QStringLiteral("0")},
        {1.0 / 3, QStringLiteral("0.3333333333"), QStringLiteral("0.3333333333")},
        {2.0 / 3, QStringLiteral("0.6666666667"), QStringLiteral("0.6666666667")},
        {1234567.25, QStringLiteral("1,234,567.25"), QStringLiteral("1234567.25")},
        {-42, QStringLiteral("-42"), QStringLiteral("-42")},
        {1e15, QStringLiteral("1e+15"), QStringLiteral("1e+15")},
        {-2.5e20, QStringLiteral("-2.5e+20"), QStringLiteral("-2.5e+20")},
        {999999999999999, QStringLiteral("999,999,999,999,999"), QStringLiteral("999999999999999")},
        {1e-9, QStringLiteral("0.000000001"), QStringLiteral("0.000000001")},
        {9e-10, QStringLiteral("9e-10"), QStringLiteral("9e-10")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Calc::format(c.value), c.format) << c.value;
        EXPECT_EQ(Calc::plain(c.value), c.plain) << c.value;
    }

    // It lasts to the end of the test, so the en_US table has to come before it.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Calc::format(1234.5), QStringLiteral("1.234,5"));
    EXPECT_EQ(Calc::format(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(Calc::format(1e15), QStringLiteral("1e+15"));
    // The copied form ignores the locale. "1.234,5" would be misread by evaluate(), which drops
    // commas and takes the point as the decimal sign.
    EXPECT_EQ(Calc::plain(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(Calc::plain(1.5), QStringLiteral("1.5"));
}

TEST(CalcTest, PlainTextReadsBackToTheSameValue)
{
    for (const double value : {0.1 + 0.2, 1.0 / 7, -1234567.891, 12345678901234.5, 0.000123456789}) {
        const std::optional<double> back = Calc::evaluate(Calc::plain(value));
        ASSERT_TRUE(back) << Calc::plain(value).toStdString();
        // Rounding to ten decimals moves a value by at most half of the tenth, or 5e-11. For
        // example 1/7 is written 0.1428571429, about 4.3e-11 too high.
        EXPECT_NEAR(*back, value, 5e-11) << Calc::plain(value).toStdString();
    }
    // The exponent form is for reading only.
    EXPECT_EQ(Calc::evaluate(Calc::plain(1e15)), std::nullopt);
}
} // namespace QUILLORY_UNITY_ID
