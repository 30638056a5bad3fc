/*
 * Gives the other Ask code its text tools, using ICU where the result must not depend on the
 * system language. Strings cross into ICU and back through two small helpers, and character counts
 * go through Text. The functions share no state and can be called in any order.
 */
#include "Model/Ask/AskText.h"

#include "Text.h"

#include <memory>

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

// Both libraries store UTF-16, so the units are copied as they are and positions mean the same on
// either side.
icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString AskText::lower(const QString &text)
{
    icu::UnicodeString unicode = toIcu(text);
    unicode.toLower(icu::Locale::getRoot());
    return fromIcu(unicode);
}

// Walks whole code points, so a letter outside the basic plane is not split. "it's 5pm" gives it,
// s, pm, or it, s, 5pm with digits on.
QStringList AskText::words(const QString &text, bool digits)
{
    QStringList words;
    QString word;
    for (const char32_t c : text.toUcs4()) {
        if (u_isalpha(UChar32(c)) || (digits && u_isdigit(UChar32(c)))) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

QString AskText::cut(const QString &text, qsizetype count)
{
    if (Text::length(text) <= count)
        return text;
    return Text::prefix(text, count) + QStringLiteral("…");
}

QStringList AskText::lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString AskText::format(Date date, const QString &pattern, const char *locale, const QTimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(toIcu(pattern), icu::Locale(locale), status);
    if (U_FAILURE(status))
        return QString();
    // Qt's offset for this moment, so the day ICU writes is the day Qt's calendar work counts.
    const QDateTime local = date.toDateTime(zone);
    // The formatter takes ownership of the zone. Qt's offset is in seconds and ICU's in
    // milliseconds, so one hour goes from 3600 to 3600000.
    formatter.adoptTimeZone(new icu::SimpleTimeZone(local.offsetFromUtc() * 1000, toIcu(QString::fromUtf8(zone.id()))));
    icu::UnicodeString written;
    formatter.format(date.since1970() * 1000.0, written);
    return fromIcu(written);
}

QString AskText::capitalized(const QString &text)
{
    const QStringList characters = Text::characters(text);
    if (characters.isEmpty())
        return text;
    icu::UnicodeString first = toIcu(characters.first());
    first.toUpper(icu::Locale::getRoot());
    // Uppercasing can lengthen the first character, as ß becomes SS, so the rest is cut by the
    // original's size.
    return fromIcu(first) + text.mid(characters.first().size());
}

// No value means the pattern or matcher failed; an empty list means nothing matched. A negative
// limit finds all matches.
std::optional<QList<AskText::Match>> AskText::search(const QString &pattern, const QString &text, bool caseless, int limit)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    const std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toIcu(pattern), caseless ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    if (U_FAILURE(status))
        return std::nullopt;
    // The matcher refers to this string without copying it, so it must stay alive through the
    // loop.
    const icu::UnicodeString input = toIcu(text);
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status))
        return std::nullopt;
    QList<Match> found;
    while ((limit < 0 || found.size() < limit) && matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        match.start = matcher->start(status);
        match.length = matcher->end(status) - match.start;
        for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
            // A group that took no part starts at -1 and is stored as a null string.
            const int32_t start = matcher->start(group, status);
            match.groups << (start < 0 ? QString() : text.mid(start, matcher->end(group, status) - start));
            // An empty group that took part is an empty text, not a null one.
            if (start >= 0 && match.groups.last().isNull())
                match.groups.last() = QLatin1String("");
        }
        found << match;
    }
    return found;
}
