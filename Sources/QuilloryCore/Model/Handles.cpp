/*
 * Reduces addresses and phone numbers to plain strings, with an "@" deciding which of the two a
 * text is. key() and keys() cut numbers short for matching, while any(), email() and phone() keep
 * all digits and reject texts that are too short.
 */
#include "Model/Handles.h"

#include "Text.h"

namespace Handles {

QString asciiDigits(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QString key(const QString &handle)
{
    if (handle.contains(QLatin1Char('@')))
        return handle.toLower();
    const QString digits = asciiDigits(handle);
    // Drops leading country digits: "+1 234 567 8901" becomes "2345678901", the same as without
    // "+1".
    return digits.size() > 10 ? digits.right(10) : digits;
}

QSet<QString> keys(const QStringList &handles)
{
    QSet<QString> result;
    for (const QString &handle : handles) {
        QString k = key(handle);
        // A handle without "@" or digits has an empty key, which would make unrelated handles
        // match.
        if (!k.isEmpty())
            result.insert(std::move(k));
    }
    return result;
}

std::optional<QString> email(const QString &text)
{
    const QString cleaned = text.trimmed().toLower();
    if (!cleaned.contains(QLatin1Char('@')) || Text::length(cleaned) < 3)
        return std::nullopt;
    return cleaned;
}

std::optional<QString> phone(const QString &text)
{
    const QString cleaned = text.trimmed();
    const QString digits = asciiDigits(cleaned);
    if (digits.size() < 5)
        return std::nullopt;
    return cleaned.startsWith(QLatin1Char('+')) ? QLatin1Char('+') + digits : digits;
}

std::optional<QString> any(const QString &text)
{
    return text.contains(QLatin1Char('@')) ? email(text) : phone(text);
}

} // namespace Handles
