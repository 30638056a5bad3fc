#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// People's e-mail addresses and phone numbers as comparison keys, so that one person is
// recognised across apps whatever way each spells the number or address.
namespace Handles {

// An address (anything with "@") lower-cased as it stands; otherwise the ASCII digits, cut to
// the last 10 when there are more. Possibly empty.
QString key(const QString &handle);
// The digits 0 to 9 of the text, in order; digits of other scripts are not counted.
QString asciiDigits(const QString &text);
// The distinct non-empty keys.
QSet<QString> keys(const QStringList &handles);
// The trimmed, lower-cased address; none without "@" or under 3 characters.
std::optional<QString> email(const QString &text);
// The ASCII digits, after a "+" when the trimmed text starts with one; none under 5 digits.
std::optional<QString> phone(const QString &text);
// email for a text with "@", else phone.
std::optional<QString> any(const QString &text);

} // namespace Handles
