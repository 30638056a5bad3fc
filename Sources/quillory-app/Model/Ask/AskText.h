#pragma once

#include "Date.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The small text jobs of Ask: Unicode-aware lower-casing and word splits (ICU), cuts counted in
// user-perceived characters, and dates written with a fixed pattern in a fixed locale.
namespace AskText {

// The text lower-cased by Unicode's rules, not the locale's.
QString lower(const QString &text);
// The pieces of the text between characters that are not letters (and not digits, when
// digits count), empty pieces dropped, in order; the text is taken as given.
QStringList words(const QString &text, bool digits = false);
// The first `count` characters followed by "…" when the text is longer; else the text itself.
QString cut(const QString &text, qsizetype count);
// Lines of the text cut at line feeds, empty lines dropped.
QStringList lines(const QString &text);
// The date written with an ICU pattern in a locale ("en_US_POSIX", "ja_JP") in the zone.
QString format(Date date, const QString &pattern, const char *locale, const QTimeZone &zone);
// One match of an ICU regular expression: its span in UTF-16 code units and its groups, a
// group that took part as its text, one that did not as a null text.
struct Match {
    int start = 0;
    int length = 0;
    QStringList groups;
};
// The matches of the pattern in the text one after another, at most `limit` of them (all when
// negative); none when the pattern does not compile.
std::optional<QList<Match>> search(const QString &pattern, const QString &text, bool caseless = false, int limit = -1);

// The first character upper-cased, the rest unchanged.
QString capitalized(const QString &text);

}
