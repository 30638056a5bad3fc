/*
 * Measures and cuts text at the grapheme boundaries Qt finds, while sizes and positions stay in
 * UTF-16 units. An empty text has length 0 and no characters.
 */
#include "Text.h"

#include <QTextBoundaryFinder>

qsizetype Text::length(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString Text::prefix(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    // Fewer UTF-16 units than the count means fewer characters too.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count && (position = finder.toNextBoundary()) != -1)
        ++seen;
    // For "e", a combining accent and "a", a count of 1 stops at position 2 and keeps both units.
    // Running out of boundaries first gives the whole text.
    return position == -1 ? text : text.left(position);
}

QStringList Text::characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype end = 0;
    while ((end = finder.toNextBoundary()) != -1) {
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}
