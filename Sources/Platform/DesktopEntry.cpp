/*
 * Reads one group of a desktop entry file into a hash, and converts values between plain text and
 * the forms such a file uses. escape() and unescape() handle the general escapes of a value;
 * execArgument() adds the quoting of an Exec argument, which escape() must follow when the value
 * is written.
 */
#include "DesktopEntry.h"

#include <QFile>

QString DesktopEntry::unescape(const QString &value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and stays.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        // An unknown pair is kept whole, so \; reaches the caller as it was.
        default: result += QLatin1Char('\\'); result += next;
        }
    }
    return result;
}

QString DesktopEntry::escape(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': result += QLatin1String("\\\\"); break;
        case '\n': result += QLatin1String("\\n"); break;
        case '\t': result += QLatin1String("\\t"); break;
        case '\r': result += QLatin1String("\\r"); break;
        default: result += c;
        }
    }
    return result;
}

QString DesktopEntry::execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString shown;
    // An empty argument is written as "", as without quotes it would vanish.
    bool quote = argument.isEmpty();
    for (const QChar c : argument) {
        // Readers trim every kind of white space from a line's ends, so any of it is quoted.
        quote = quote || reserved.contains(c) || c.isSpace();
        // Inside quotes these four take a backslash; "%" is doubled everywhere.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            shown += QLatin1Char('\\');
        shown += c;
        if (c == QLatin1Char('%'))
            shown += c;
    }
    // Without quotes no character took a backslash, so shown can differ only in its doubled
    // percent signs: 50% gives 50%%, while a b gives "a b".
    if (!quote)
        return argument.contains(QLatin1Char('%')) ? shown : argument;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

std::optional<QHash<QString, QString>> DesktopEntry::read(const QString &path, QLatin1StringView group)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line.size() == group.size() + 2 && line.endsWith(QLatin1Char(']')) && line.mid(1, group.size()) == group;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals is -1 without a sign and 0 without a key; both are passed over.
        if (!inEntry || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimmed before the escapes are resolved, so a blank written as \s at either end
        // survives.
        if (!keys.contains(key))
            keys.insert(key, unescape(line.mid(equals + 1).trimmed()));
    }
    return keys;
}
