/*
 * Turns a typed sum into a number and a number back into text. evaluate strips commas and
 * whitespace, splits the rest into user-perceived characters and hands them to a Parser, whose
 * methods call one another from the loosest operator to the tightest while sharing one index and
 * one depth counter. A failed read returns nothing and is passed straight up, so no partial result
 * gets out. format and plain share the same rounding and the same switch to exponent form, and
 * differ only in whether the locale writes the digits.
 */
#include "Calc.h"

#include "Text.h"

#include <QByteArray>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The typographic minus U+2212 is accepted beside the hyphen. Each subtract sign must also be in
// this set, because expr and unary test this one first.
constexpr QStringView addOperators = u"+-\u2212";
constexpr QStringView subtractSigns = u"-\u2212";
// Holds the divide signs too, since both operations share one level; a divide sign missing here
// would end the loop in term before it was seen. The x is the plain letter.
constexpr QStringView multiplyOperators = u"*\u00d7x/\u00f7";
constexpr QStringView divideOperators = u"/\u00f7";
constexpr int fractionDigits = 10;

// Accepts ASCII digits and the point only, which is what makes the cast to char in number()
// lossless. A digit with a combining mark is longer than one code unit and is refused.
bool isNumberCharacter(const QString &character)
{
    if (character.size() != 1)
        return false;
    const char16_t c = character.front().unicode();
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// Whitespace as a person reads it: a character that starts with a space of any kind.
bool isWhitespace(const QString &character)
{
    return !character.isEmpty() && character.front().isSpace();
}

// Below 1e-9 ten fraction digits would lose most or all of the value: 4e-11 would show as 0. Zero
// is excluded because it is under that limit yet should stay a plain 0.
bool usesExponentForm(double value)
{
    const double magnitude = std::fabs(value);
    return value != 0 && (magnitude >= 1e15 || magnitude < 1e-9);
}

// C's "%.6g", whatever the process locale.
QString exponentForm(double value)
{
    char buffer[64];
    const std::to_chars_result written = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

// The value rounded to ten fraction digits, trailing zeros dropped, with "." and no grouping.
QString fixedForm(double value)
{
    // Callers send magnitudes from 1e15 up to exponentForm, so the longest text is a sign, 15
    // digits, a point and 10 more digits, well within the buffer.
    char buffer[64];
    const std::to_chars_result written = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, fractionDigits);
    std::string_view text(buffer, written.ptr - buffer);
    // Zeros are dropped only after a point, or 100 would shrink to 1. 2.5000000000 becomes 2.5,
    // and 3.0000000000 becomes "3." and then 3.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A zero shows as 0, never -0.
double unsignedZero(double value)
{
    // Negative zero compares equal to zero, so this test catches it; 0*-5 produces one.
    return value == 0 ? 0.0 : value;
}

} // namespace

std::optional<double> Calc::evaluate(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char(','));
    QStringList characters = Text::characters(cleaned);
    // Whitespace goes wherever it stands, so "1 2" reads as 12.
    characters.removeIf(isWhitespace);
    if (characters.isEmpty())
        return std::nullopt;
    // Taken before the list is moved into the parser, after which it can't be relied on.
    const qsizetype length = characters.size();
    Parser parser(std::move(characters));
    const std::optional<double> value = parser.expr();
    // The position check refuses leftovers: "2+3)" yields 5 but stops at 3 of 4 characters. The
    // finite check refuses 1/0 and 0/0, which the parser itself lets through.
    if (!value || parser.position() != length || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString Calc::format(double value)
{
    value = unsignedZero(value);
    if (usesExponentForm(value))
        return exponentForm(value);
    // The fixed form settles how many digits are needed and the locale then writes that many:
    // 1234.5 has one, so an English locale shows 1,234.5 without padding.
    const QString fixed = fixedForm(value);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const int digits = point < 0 ? 0 : int(fixed.size() - point - 1);
    return QLocale().toString(value, 'f', digits);
}

QString Calc::plain(double value)
{
    value = unsignedZero(value);
    return usesExponentForm(value) ? exponentForm(value) : fixedForm(value);
}

// False at the end of the text, so callers need no bounds check of their own.
bool Calc::Parser::at(QStringView set) const
{
    if (index >= characters.size())
        return false;
    const QString &character = characters.at(index);
    return character.size() == 1 && set.contains(character.front());
}

// Works from left to right: 10-3-2 goes to 7 and then 5.
std::optional<double> Calc::Parser::expr()
{
    std::optional<double> value = term();
    while (value && at(addOperators)) {
        // Must be read before the index moves on, as at() looks at the current character.
        const bool subtracting = at(subtractSigns);
        ++index;
        const std::optional<double> right = term();
        if (!right)
            return std::nullopt;
        value = subtracting ? *value - *right : *value + *right;
    }
    return value;
}

// Also left to right, so 8/4*2 is 4. The right side is a unary, which allows 2*-3.
std::optional<double> Calc::Parser::term()
{
    std::optional<double> value = unary();
    while (value && at(multiplyOperators)) {
        const bool dividing = at(divideOperators);
        ++index;
        const std::optional<double> right = unary();
        if (!right)
            return std::nullopt;
        value = dividing ? *value / *right : *value * *right;
    }
    return value;
}

// Sits above power, so the sign applies to the finished power: -2^2 is -4, while --5 is 5.
std::optional<double> Calc::Parser::unary()
{
    // A run of signs is read in one pass rather than one call per sign, so a long run cannot
    // exhaust the stack; each minus negates what follows.
    bool negative = false;
    while (at(addOperators)) {
        if (at(subtractSigns))
            negative = !negative;
        ++index;
    }
    const std::optional<double> value = power();
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<double> Calc::Parser::power()
{
    std::optional<double> base = primary();
    if (!base)
        return std::nullopt;
    // Each sign divides by 100 once more. It acts on its own number and not on a share of the left
    // side: 200+10% is 200.1.
    while (at(u"%")) {
        *base /= 100;
        ++index;
    }
    if (!at(u"^"))
        return base;
    ++index;
    // Exponents and brackets count against the same depth, because both recurse.
    if (depth >= maximumDepth)
        return std::nullopt;
    ++depth;
    // Reading the exponent as a unary allows 2^-1 and groups to the right: 2^3^2 is 2^9, or 512.
    // The depth is lowered before the result is checked, so it stays balanced when the read fails.
    const std::optional<double> exponent = unary();
    --depth;
    if (!exponent)
        return std::nullopt;
    // A negative base with a fractional exponent gives NaN, which evaluate turns into nothing.
    return std::pow(*base, *exponent);
}

std::optional<double> Calc::Parser::primary()
{
    if (!at(u"("))
        return number();
    ++index;
    if (depth >= maximumDepth)
        return std::nullopt;
    ++depth;
    const std::optional<double> value = expr();
    --depth;
    if (!value || !at(u")"))
        return std::nullopt;
    ++index;
    return value;
}

// Takes the longest run of digits and points and requires from_chars to use all of it: "5." and
// ".5" are read, "1.5.2" is not. An e is no number character, so exponent notation isn't accepted.
std::optional<double> Calc::Parser::number()
{
    QByteArray run;
    while (index < characters.size() && isNumberCharacter(characters.at(index))) {
        run.append(char(characters.at(index).front().unicode()));
        ++index;
    }
    const char *const end = run.constData() + run.size();
    double value = 0;
    const std::from_chars_result read = std::from_chars(run.constData(), end, value, std::chars_format::fixed);
    // An empty run, a lone point or a second point.
    if (run.isEmpty() || read.ptr != end)
        return std::nullopt;
    if (read.ec == std::errc::result_out_of_range) {
        // Without an exponent only a run with a whole part can be too large; any other is too
        // small to hold, which is zero.
        const qsizetype point = run.indexOf('.');
        // "0.000…1" has a whole part of zeros only, and ".000…1" an empty one, so both give zero;
        // a whole part with another digit means the number was too large.
        const QByteArray whole = run.left(point < 0 ? run.size() : point);
        if (whole.count('0') != whole.size())
            return std::nullopt;
        return 0.0;
    }
    if (read.ec != std::errc())
        return std::nullopt;
    return value;
}
