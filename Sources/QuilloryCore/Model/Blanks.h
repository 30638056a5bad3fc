#pragma once

#include <QString>

#include <algorithm>

// Spaces and tabs, the blanks a typed line is trimmed of: the tab and every space of Unicode
// (the no-break and the ideographic space among them). Line breaks are not blanks, so a line of
// line breaks alone is not blank.
namespace Blanks {

inline bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The text without blanks at either end.
inline QString trimmed(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Whether nothing but blanks is there.
inline bool only(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isBlank(c); });
}

} // namespace Blanks
