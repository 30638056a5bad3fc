/*
 * Builds a maps link from a calendar item's snippet when the text looks like a physical place.
 * `of` picks the item, `url` encodes the text, and `place` between them tidies the text and
 * refuses online meetings, links, anything with "@" and bare numbers. A refusal travels up as
 * none, so callers get either a complete link or nothing. Both word tables are compared with
 * lower-cased text and must stay in lower case.
 */
#include "Model/MapsLink.h"

#include "Model/Item.h"
#include "Text.h"

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: // line feed
    case 0x0B: // vertical tab
    case 0x0C: // form feed
    case 0x0D: // carriage return
    case 0x85: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool isHorizontalSpace(QChar c)
{
    // The Separator_Space category takes in the no-break space as well as the plain one; the tab
    // is a control character and needs its own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString &line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && isHorizontalSpace(line[from]))
        ++from;
    while (to > from && isHorizontalSpace(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

// Numbers, punctuation, white space and "+" only: a phone number, a time or a dial-in code.
bool isOnlyNumbersAndMarks(const QString &place)
{
    for (qsizetype i = 0; i < place.size(); ++i) {
        char32_t code = place[i].unicode();
        // Characters outside the 16-bit range come as two units and are classified as one code
        // point; half a pair counts as neither number nor mark.
        if (place[i].isHighSurrogate() && i + 1 < place.size() && place[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(place[i], place[i + 1]);
            ++i;
        }
        if (code == U'+' || QChar::isNumber(code) || QChar::isPunct(code) || QChar::isSpace(code))
            continue;
        return false;
    }
    return true;
}

} // namespace

namespace MapsLink {

const QSet<QString> &words()
{
    // Entries here refuse only the whole text, those in `calls()` any part of it: "Phone Museum"
    // passes, "Lobby or Zoom call" does not.
    static const QSet<QString> set{"zoom", "teams", "meet", "online", "virtual", "remote",
                                   "phone", "call", "tbd", "tba", "n/a"};
    return set;
}

const QStringList &calls()
{
    static const QStringList list{
        "zoom.us", "zoom meeting", "zoom call", "teams.microsoft", "microsoft teams", "teams meeting", "meet.google",
        "google meet", "webex", "facetime", "skype", "whereby", "gotomeeting",
    };
    return list;
}

std::optional<QString> place(const QString &location)
{
    QStringList lines;
    QString current;
    const auto flush = [&] {
        // A carriage return and line feed pair flushes twice, and the second, empty line is
        // dropped here: "Cafe Luna" above "12 High St" becomes "Cafe Luna, 12 High St".
        const QString trimmed = trimmedHorizontally(current);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
        current.clear();
    };
    for (QChar c : location) {
        if (isLineBreak(c))
            flush();
        else
            current.append(c);
    }
    flush();

    const QString joined = lines.join(QLatin1String(", "));
    const qsizetype length = Text::length(joined);
    if (length < 2 || length > 300)
        return std::nullopt;

    const QString lowered = joined.toLower();
    if (words().contains(lowered))
        return std::nullopt;
    if (lowered.contains(QLatin1String("://")) || lowered.startsWith(QLatin1String("www."))
        || lowered.contains(QLatin1Char('@')))
        return std::nullopt;
    for (const QString &call : calls()) {
        if (lowered.contains(call))
            return std::nullopt;
    }
    if (isOnlyNumbersAndMarks(joined))
        return std::nullopt;
    // The original spelling is returned; the lower-cased copy serves only the tests.
    return joined;
}

std::optional<QString> url(const QString &location)
{
    const std::optional<QString> found = place(location);
    if (!found)
        return std::nullopt;
    QString link = QStringLiteral("maps://?q=");
    static const char hex[] = "0123456789ABCDEF";
    for (const char byte : found->toUtf8()) {
        // A plain char may be signed, and bytes from 0x80 up would then give a negative index into
        // `hex`.
        const auto b = static_cast<unsigned char>(byte);
        const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'
            || b == '.' || b == '_' || b == '~';
        // A space becomes "%20", and "é", two bytes in UTF-8, becomes "%C3%A9".
        if (kept) {
            link.append(QLatin1Char(char(b)));
        } else {
            link.append(QLatin1Char('%'));
            link.append(QLatin1Char(hex[b >> 4]));
            link.append(QLatin1Char(hex[b & 0xF]));
        }
    }
    return link;
}

std::optional<QString> of(const Item &item)
{
    if (item.source != Source::calendar)
        return std::nullopt;
    return url(item.snippet);
}

} // namespace MapsLink
