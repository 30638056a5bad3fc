#include "Model/TypedAddress.h"

namespace {

bool lineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

// isSpace also accepts line breaks, so they are excluded here: trimming stops at one.
bool trimmable(QChar c)
{
    return c.isSpace() && !lineBreak(c);
}

QString trimmedOnLine(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && trimmable(text.at(from)))
        ++from;
    while (to > from && trimmable(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

// As a form encodes a field, so that "&", "+" and "#" in typed words stay part of the search.
QString formEncoded(const QString &text)
{
    QString out;
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char byte : text.toUtf8()) {
        // Works on UTF-8 bytes, so "é" becomes %C3%A9. Unsigned, because a negative char would
        // give a wrong index into hex.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '*') {
            out.append(QLatin1Char(char(c)));
        } else if (c == ' ') {
            out.append(QLatin1Char('+'));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return out;
}

} // namespace

namespace TypedAddress {

const QString searchAddress = QStringLiteral("https://www.google.com/search?q=");

std::optional<QUrl> destination(const QString &typed)
{
    const QString text = trimmedOnLine(typed);
    if (text.isEmpty())
        return std::nullopt;
    QString chosen;
    if (text.contains(QLatin1String("://")))
        chosen = text;
    else if (!text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(' ')))
        chosen = searchAddress + formEncoded(text);
    else
        chosen = QStringLiteral("https://") + text;
    return read(chosen);
}

std::optional<QUrl> read(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace TypedAddress
