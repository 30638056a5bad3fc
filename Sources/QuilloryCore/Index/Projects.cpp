/*
 * Reduces web addresses to comparable page keys, and uses them to pick and explain suggestions for
 * a project. parse() splits text into an Address, key() edits its parts and Address::text() joins
 * them again, so whatever the edits leave alone comes out as written. suggestions() tests
 * candidates against the members' keys and the project name, and reason() repeats the page
 * comparison to word its answer. Nothing is kept between calls.
 */
#include "Projects.h"

#include "Model/Blanks.h"
#include "Model/Item.h"
#include "Text.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// An address split into its parts as written (RFC 3986), percent escapes left alone.
struct Address {
    std::optional<QString> scheme;
    bool hasAuthority = false;
    std::optional<QString> userInfo;
    QString host;
    std::optional<QString> port;
    QString path;
    std::optional<QString> query;

    QString text() const
    {
        QString out;
        if (scheme)
            out += *scheme + u':';
        if (hasAuthority) {
            out += QStringLiteral("//");
            if (userInfo)
                out += *userInfo + u'@';
            out += host;
            if (port)
                out += u':' + *port;
        }
        out += path;
        if (query)
            out += u'?' + *query;
        return out;
    }
};

bool isUnreserved(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
           u == '_' || u == '~';
}

bool isSubDelim(QChar c)
{
    return QStringView(u"!$&'()*+,;=").contains(c);
}

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Whether every character is unreserved, a sub-delimiter, one of `extra`, or a whole
// percent escape.
bool isMadeOf(QStringView text, QStringView extra)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // An escape needs two hex digits after the sign: "%41" passes and is skipped as one
            // unit, "%4" at the end of the text fails.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && !extra.contains(c)) {
            return false;
        }
    }
    return true;
}

bool isScheme(QStringView text)
{
    if (text.isEmpty() || !text[0].isLetter() || text[0].unicode() > 127)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '+' ||
                        u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool parseHostAndPort(QStringView text, Address &address)
{
    QStringView rest = text;
    // A bracketed host may hold colons of its own, so it is cut at the closing bracket before a
    // port is looked for: "[::1]:80" gives host "[::1]" and port "80".
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0 || !isMadeOf(rest.mid(1, close - 1), u":"))
            return false;
        address.host = rest.left(close + 1).toString();
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return false;
    } else {
        const qsizetype colon = rest.indexOf(u':');
        const QStringView host = colon < 0 ? rest : rest.left(colon);
        if (!isMadeOf(host, u""))
            return false;
        address.host = host.toString();
        rest = colon < 0 ? QStringView() : rest.mid(colon);
    }
    if (rest.startsWith(u':')) {
        const QStringView port = rest.mid(1);
        for (QChar c : port)
            if (c.unicode() < '0' || c.unicode() > '9')
                return false;
        // A bare colon, as in "a.com:", gives an empty port rather than none, so text() writes the
        // colon back.
        address.port = port.toString();
    }
    return true;
}

// Everything but the fragment, which no caller needs; none when the text is no address.
std::optional<Address> parse(const QString &text)
{
    Address address;
    QStringView rest = text;

    // The fragment goes first, then the query, since a fragment may hold "?" and both may hold "/"
    // and ":", which would mislead the searches below.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        if (!isMadeOf(rest.mid(hash + 1), u":@/?"))
            return std::nullopt;
        rest = rest.left(hash);
    }
    const qsizetype mark = rest.indexOf(u'?');
    if (mark >= 0) {
        const QStringView query = rest.mid(mark + 1);
        if (!isMadeOf(query, u":@/?"))
            return std::nullopt;
        address.query = query.toString();
        rest = rest.left(mark);
    }

    const qsizetype colon = rest.indexOf(u':');
    const qsizetype slash = rest.indexOf(u'/');
    // Only a colon ahead of the first slash ends a scheme: in "a/b:c" the colon belongs to the
    // path.
    if (colon >= 0 && (slash < 0 || colon < slash)) {
        // Without a scheme the first path segment may hold no colon.
        if (!isScheme(rest.left(colon)))
            return std::nullopt;
        address.scheme = rest.left(colon).toString();
        rest = rest.mid(colon + 1);
    }

    if (rest.startsWith(u"//")) {
        address.hasAuthority = true;
        rest = rest.mid(2);
        const qsizetype end = rest.indexOf(u'/');
        QStringView authority = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QStringView() : rest.mid(end);
        const qsizetype at = authority.indexOf(u'@');
        if (at >= 0) {
            const QStringView userInfo = authority.left(at);
            if (!isMadeOf(userInfo, u":"))
                return std::nullopt;
            address.userInfo = userInfo.toString();
            authority = authority.mid(at + 1);
        }
        if (!parseHostAndPort(authority, address))
            return std::nullopt;
    }
    if (!isMadeOf(rest, u":@/"))
        return std::nullopt;
    address.path = rest.toString();
    return address;
}

QString withoutWWW(QString host)
{
    return host.remove(QStringLiteral("www."));
}

bool isWeb(const std::optional<QString> &url)
{
    // The prefix covers both http and https.
    return url && url->startsWith(QStringLiteral("http"));
}

} // namespace

QString Projects::newID()
{
    return QStringLiteral("project:") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString Projects::mirrorKey(const QString &projectID)
{
    return QStringLiteral("mirror.") + projectID;
}

// Query items keep their order and spelling, so "?a=1&b=2" and "?b=2&a=1" are different keys.
QString Projects::key(const QString &url)
{
    std::optional<Address> address = parse(Blanks::trimmed(url));
    if (!address)
        return url;
    if (address->scheme)
        *address->scheme = address->scheme->toLower();
    address->host = withoutWWW(address->host.toLower());
    if (address->query) {
        QStringList kept;
        if (!address->query->isEmpty()) {
            for (const QString &part : address->query->split(u'&')) {
                // The name is decoded only for the test, so "utm%5Fsource=x" is dropped too, while
                // a kept part stays as written.
                const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(part.section(u'=', 0, 0).toUtf8()));
                if (!name.toLower().startsWith(QStringLiteral("utm_")))
                    kept.append(part);
            }
        }
        address->query = kept.isEmpty() ? std::nullopt : std::optional(kept.join(u'&'));
    }
    QString text = address->text();
    // An address of nothing but a fragment or "utm_" items, such as "#top", leaves no text; the
    // original then stands in, so that such addresses do not all share one empty key.
    if (text.isEmpty())
        text = url;
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

bool Projects::sameURL(const QString &a, const QString &b)
{
    return key(a) == key(b);
}

QString Projects::host(const QString &url)
{
    const std::optional<Address> address = parse(url);
    // Text such as "mailto:x" parses but has no authority, so it is shown whole.
    if (!address || !address->hasAuthority || address->host.isEmpty())
        return url;
    return withoutWWW(address->host);
}

QList<Item> Projects::suggestions(const QString &name, const QList<Member> &members, const QSet<QString> &skips,
                                  const QList<Item> &candidates, int limit)
{
    const QString trimmed = name.trimmed();
    // One or two characters would match as a word in too many unrelated titles.
    if (Text::length(trimmed) < 3)
        return {};
    QSet<QString> memberIDs;
    QSet<QString> memberPages;
    for (const Member &member : members) {
        memberIDs.insert(member.item);
        if (isWeb(member.url))
            memberPages.insert(key(*member.url));
    }
    // Explicit letter and digit lookarounds stand in for \b, which counts "_" as part of a word
    // and fails beside punctuation. "Art" is found in "Art_2" but not in "Party", and the escaped
    // "C++" is found before a space.
    const QRegularExpression word(QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(trimmed) +
                                      QStringLiteral("(?![\\p{L}\\p{N}])"),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::UseUnicodePropertiesOption);
    if (!word.isValid())
        return {};

    QList<Item> result;
    QSet<QString> seen;
    for (const Item &candidate : candidates) {
        // Tested before a candidate is looked at, so a limit of zero or less gives an empty list.
        if (result.size() >= limit)
            break;
        if (memberIDs.contains(candidate.id) || skips.contains(candidate.id) || candidate.locked())
            continue;
        const bool web = isWeb(candidate.url);
        const QString page = web ? key(*candidate.url) : QString();
        const bool relevant = word.match(candidate.title).hasMatch() || word.match(candidate.container).hasMatch() ||
                              (web && memberPages.contains(page));
        if (!relevant)
            continue;
        // The prefix keeps page keys apart from item ids in the one set. Only accepted candidates
        // enter it, so an irrelevant copy of a page does not block a later copy whose title names
        // the project.
        const QString seenKey = web ? QStringLiteral("url:") + page : candidate.id;
        if (seen.contains(seenKey))
            continue;
        seen.insert(seenKey);
        result.append(candidate);
    }
    return result;
}

// The checks run from the most specific reason to the least: a shared page wins over the
// container. The title is not tested; it is the answer for whatever the first two let through.
QString Projects::reason(const Item &item, const QString &name, const QList<Member> &members)
{
    if (isWeb(item.url)) {
        const QString page = key(*item.url);
        for (const Member &member : members)
            if (member.url && key(*member.url) == page)
                return QStringLiteral("Same page");
    }
    if (item.container.contains(name, Qt::CaseInsensitive))
        return QStringLiteral("In “") + item.container + QStringLiteral("”");
    return QStringLiteral("Title says ") + name;
}

QList<Projects::Tab> Projects::parseTabs(const QString &text)
{
    QList<Tab> tabs;
    for (const QString &record : text.split(QChar(0x1E), Qt::SkipEmptyParts)) {
        // The first separator ends the title, and a record without one is dropped.
        const qsizetype separator = record.indexOf(QChar(0x1F));
        if (separator < 0)
            continue;
        const QString title = record.left(separator).trimmed();
        const QString url = record.mid(separator + 1).trimmed();
        // Drops browser pages that are not on the web, such as "about:blank".
        if (!url.startsWith(QStringLiteral("http")))
            continue;
        tabs.append({title, url});
    }
    return tabs;
}
