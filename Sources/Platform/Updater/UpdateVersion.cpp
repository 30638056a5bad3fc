/*
 * Splits dotted build numbers into whole numbers and compares those, so that "1.10" comes after
 * "1.9", where plain text order would put it before.
 */
#include "UpdateVersion.h"

#include <charconv>

std::optional<QList<quint64>> UpdateVersion::parts(const QString &version)
{
    if (version.isEmpty())
        return std::nullopt;
    QList<quint64> numbers;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        const QByteArray digits = part.toLatin1();
        if (digits.isEmpty() || part.size() != digits.size())
            return std::nullopt;
        quint64 number = 0;
        const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), number);
        // Parsing stops at the first character that is no digit, so "3b" fails on end; a part too
        // large for 64 bits fails on error.
        if (error != std::errc() || end != digits.constData() + digits.size())
            return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

std::optional<int> UpdateVersion::compare(const QString &a, const QString &b)
{
    const std::optional<QList<quint64>> left = parts(a), right = parts(b);
    if (!left || !right)
        return std::nullopt;
    const qsizetype count = std::max(left->size(), right->size());
    for (qsizetype i = 0; i < count; ++i) {
        // For "1.2" against "1.2.1" the third part reads as 0 against 1, which gives -1.
        const quint64 x = left->value(i, 0), y = right->value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
