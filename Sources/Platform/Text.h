#pragma once

#include <QString>

// Character counts as a person sees them: user-perceived characters (grapheme clusters),
// so an emoji with modifiers or a letter with combining marks counts once.
namespace Text {

qsizetype length(const QString &text);

// The first `count` user-perceived characters of text (all of it when shorter).
QString prefix(const QString &text, qsizetype count);

} // namespace Text
