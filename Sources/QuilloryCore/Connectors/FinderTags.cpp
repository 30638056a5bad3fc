/*
 * Converts between stored tag texts, which may carry a colour number after a line feed, and names
 * with colours. Reading prefers the raw tag attribute, because it can hold the colour, and falls
 * back to the index's plain names. adding and removing only compute new name lists from old ones;
 * a change reaches the file when the result is passed to write.
 */
#include "FinderTags.h"

#include "DiskAccess.h"
#include "MetadataIndex.h"
#include "ReadError.h"

#include <charconv>

const QHash<QString, int> &FinderTags::standard()
{
    // Both spellings of gray lead to the same number. Keys are lower case, so a lookup must lower
    // the name first.
    static const QHash<QString, int> colours{
        {QStringLiteral("gray"), 1},   {QStringLiteral("grey"), 1}, {QStringLiteral("green"), 2},
        {QStringLiteral("purple"), 3}, {QStringLiteral("blue"), 4}, {QStringLiteral("yellow"), 5},
        {QStringLiteral("red"), 6},    {QStringLiteral("orange"), 7},
    };
    return colours;
}

QString FinderTags::name(const QString &stored)
{
    return stored.section(QLatin1Char('\n'), 0, 0);
}

FinderTags::Tag FinderTags::tag(const QString &stored)
{
    // "Work\n6" gives Work with colour 6. "Red\n0", "Red\nx" and plain "Red" all end at the lookup
    // by name, which gives 6 as well.
    const qsizetype feed = stored.indexOf(QLatin1Char('\n'));
    Tag result{feed < 0 ? stored : stored.left(feed), 0};
    if (feed >= 0) {
        const QByteArray digits = stored.mid(feed + 1).toLatin1();
        int value = 0;
        const char *begin = digits.constData();
        const char *end = begin + digits.size();
        // from_chars does not accept a leading plus sign, so it is stepped over here.
        if (!digits.isEmpty() && *begin == '+')
            ++begin;
        const auto [stop, error] = std::from_chars(begin, end, value);
        // The number must fill the whole rest of the text: "6x" stops early and is not taken as a
        // colour.
        if (!digits.isEmpty() && error == std::errc() && stop == end && value != 0) {
            result.color = value;
            return result;
        }
    }
    result.color = standard().value(result.name.toLower(), 0);
    return result;
}

QList<FinderTags::Tag> FinderTags::read(const QString &path)
{
    QList<Tag> tags;
    if (const auto bytes = MetadataIndex::tagAttributeBytes(path)) {
        // A list that parses is final even when it is empty. The names below are asked for only
        // when the attribute is absent or does not parse.
        if (const auto texts = MetadataIndex::parseTagList(*bytes)) {
            for (const QString &text : *texts) {
                const Tag parsed = tag(text);
                if (!parsed.name.isEmpty())
                    tags.append(parsed);
            }
            return tags;
        }
    }
    for (const QString &stored : MetadataIndex::tagNames(path))
        tags.append(tag(stored));
    return tags;
}

void FinderTags::write(const QString &path, const QStringList &names)
{
    if (!DiskAccess::exists(path))
        throw ReadError::failed(QStringLiteral("The file isn't there any more."));
    MetadataIndex::setTagNames(path, names);
}

QStringList FinderTags::adding(const QString &name, const QStringList &to)
{
    static const QString breaks = QStringLiteral("\n\r\v\f\u0085\u2028\u2029");
    QStringList pieces;
    QString piece;
    // Splitting and joining turns a run of breaks into one blank: "a\r\nb" becomes "a b", not "a",
    // two blanks and "b".
    for (const QChar c : name) {
        if (breaks.contains(c)) {
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    QString cleaned = pieces.join(QLatin1Char(' '));
    // Blanks and tabs only: the line breaks are gone already.
    const auto blank = [](QChar c) { return c.isSpace(); };
    while (!cleaned.isEmpty() && blank(cleaned.front()))
        cleaned.remove(0, 1);
    while (!cleaned.isEmpty() && blank(cleaned.back()))
        cleaned.chop(1);
    if (cleaned.isEmpty())
        return to;
    // The spelling already in the list wins: adding "work" to a list with "Work" changes nothing.
    for (const QString &existing : to) {
        if (existing.compare(cleaned, Qt::CaseInsensitive) == 0)
            return to;
    }
    return to + QStringList{cleaned};
}

QStringList FinderTags::removing(const QString &name, const QStringList &from)
{
    QStringList result;
    for (const QString &existing : from) {
        if (existing.compare(name, Qt::CaseInsensitive) != 0)
            result << existing;
    }
    return result;
}
