/*
 * Turns the handles on message and call items into readable names. book() indexes contact titles
 * by Handles::key(), and lookups pass their handle through the same function, so two spellings of
 * a number meet only if it gives them one key. apply() works on a copy of the items, using title()
 * for missing headings and speakers() for group text; both end at pretty() when the book has no
 * entry.
 */
#include "Model/Naming.h"

#include "Model/Handles.h"

namespace {

// The first word of a stored name split at single spaces; the name itself when it has none.
QString firstWord(const QString &name)
{
    // Empty pieces are skipped, so " Ann Lee" gives "Ann"; a name made only of spaces comes back
    // as it is.
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.first();
}

// A group member's label: the first name when there is a card, else the readable handle.
QString label(const QString &handle, const Naming::Book &book)
{
    const auto found = book.constFind(Handles::key(handle));
    return found != book.constEnd() ? firstWord(*found) : Naming::pretty(handle);
}

// The speaker written as a handle already cleaned by a reader, or none.
std::optional<QString> cleanedSpeaker(const QString &speaker)
{
    if (speaker.contains(QLatin1Char('@')))
        return Handles::email(speaker);
    return Handles::phone(speaker);
}

} // namespace

namespace Naming {

QString key(const QString &handle)
{
    return Handles::key(handle);
}

Book book(const QList<Item> &contacts)
{
    Book result;
    for (const Item &item : contacts) {
        // An empty title in the book would be found by name() and hide the fallback to the handle.
        if (item.title.isEmpty() || item.handles.isEmpty())
            continue;
        for (const QString &handle : item.handles) {
            const QString k = Handles::key(handle);
            if (!result.contains(k))
                result.insert(k, item.title);
        }
    }
    return result;
}

QString pretty(const QString &handle)
{
    if (handle.contains(QLatin1Char('@')))
        return handle;
    QString digits = Handles::asciiDigits(handle);
    // "+15551234567" has 11 digits and loses the leading 1. Other texts starting with "+" return
    // unchanged, even with ten digits, because the country code would be lost.
    if (handle.startsWith(QLatin1String("+1")) && digits.size() == 11)
        digits = digits.right(10);
    else if (handle.startsWith(QLatin1Char('+')) || digits.size() != 10)
        return handle;
    return QLatin1Char('(') + digits.left(3) + QLatin1String(") ") + digits.mid(3, 3) + QLatin1Char('-')
        + digits.mid(6, 4);
}

QString name(const QString &handle, const Book &book)
{
    return book.value(Handles::key(handle), pretty(handle));
}

QString first(const QString &handle, const Book &book)
{
    return label(handle, book);
}

QString title(const QStringList &handles, bool group, const Book &book)
{
    if (handles.isEmpty())
        return {};
    // A group of one gets the full name. Past this line there are at least two labels, which the "
    // and " below relies on.
    if (!group || handles.size() == 1)
        return name(handles.first(), book);
    QStringList labels;
    for (const QString &handle : handles)
        labels.append(label(handle, book));
    if (labels.size() <= 3)
        return labels.mid(0, labels.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + labels.last();
    // Four labels read "A, B, C and 1 more".
    return labels.mid(0, 3).join(QLatin1String(", ")) + QLatin1String(" and ") + QString::number(labels.size() - 3)
        + QLatin1String(" more");
}

QString speakers(const QString &transcript, const Book &book)
{
    QStringList lines = transcript.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0)
            continue;
        const QString speaker = line.left(colon);
        if (speaker == QLatin1String("You"))
            continue;
        // Message text can hold ": " too, so the prefix counts as a speaker only when cleaning it
        // gives back exactly the same text.
        const std::optional<QString> cleaned = cleanedSpeaker(speaker);
        if (!cleaned || *cleaned != speaker)
            continue;
        line = first(speaker, book) + line.mid(colon);
    }
    return lines.join(QLatin1Char('\n'));
}

QList<Item> apply(const QList<Item> &items, const Book &book)
{
    QList<Item> named = items;
    for (Item &item : named) {
        if (item.source != Source::messages && item.source != Source::calls)
            continue;
        const bool group = item.kind == QLatin1String("group");
        if (item.title.isEmpty())
            item.title = title(item.handles, group, book);
        if (group) {
            item.body = speakers(item.body, book);
            item.snippet = speakers(item.snippet, book);
        }
    }
    return named;
}

} // namespace Naming
