#pragma once

#include <QString>
#include <QStringList>

// Character counts as a person sees them: user-perceived characters (grapheme clusters),
// so an emoji with modifiers or a letter with combining marks counts once.
namespace Text {

qsizetype length(const QString &text);

// The first `count` user-perceived characters of text (all of it when shorter).
QString prefix(const QString &text, qsizetype count);

// The user-perceived characters of text, in order.
QStringList characters(const QString &text);

} // namespace Text
