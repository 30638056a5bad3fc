#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The pocket calculator's arithmetic: a typed or tapped sum to a number, and a number back to
// text for showing (the user's number style) and for copying (a fixed form Calc reads back).
namespace Calc {

// Nothing when the text is empty once commas and whitespace are dropped, does not parse, has
// characters left over, nests too deeply, or gives a value that is not finite. A comma is
// always a grouping separator, whatever the locale: 1,5 is fifteen.
std::optional<double> evaluate(const QString &text);

// The display form: the current locale's separators, 0 to 10 fraction digits; "%.6g" for
// magnitudes of at least 1e15 or below 1e-9.
QString format(double value);

// The copy form: as format, but always "." and no grouping.
QString plain(double value);

// Recursive descent over user-perceived characters, from the loosest level to the tightest:
// expr (+ -), term (* / and their signs), unary (leading signs), power (% then ^, right
// grouping), primary (a bracket or a number). Every read answers nothing when the text does
// not parse there.
class Parser {
public:
    // Brackets and exponents inside one another; deeper text does not parse, so no text can
    // exhaust the stack.
    static constexpr int maximumDepth = 256;

    explicit Parser(QStringList characters) : characters(std::move(characters)) {}

    std::optional<double> expr();
    // How far the reads got; the whole text was used when this is its length.
    qsizetype position() const { return index; }

private:
    std::optional<double> term();
    std::optional<double> unary();
    std::optional<double> power();
    std::optional<double> primary();
    std::optional<double> number();

    // The character at the current position is one of these single characters.
    bool at(QStringView set) const;

    QStringList characters;
    qsizetype index = 0;
    int depth = 0;
};

} // namespace Calc
