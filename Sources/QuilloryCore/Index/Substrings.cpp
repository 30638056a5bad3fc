/*
 * Narrows substring searches by keeping, per row, a 64-bit mask of the letters and digits its text
 * holds. A row can contain a needle only if its mask has every bit of the needle's mask, which
 * mayHold() tests for the table as a whole and candidates() row by row. keep() and drop() are
 * where single rows change, so that the per-bit counts stay in step with the masks; start(),
 * added() and settle() fill them, and forget() empties them.
 */
#include "Index/Substrings.h"

#include <QChar>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// A needle of many characters is narrowed well enough by some of its trigrams; the exact test
// does the rest, and a pasted page does not become thousands of full-text terms.
constexpr qsizetype mostTrigrams = 64;

// 26 letters, 10 digits, and the rest of the bits shared by every other letter or digit.
constexpr int otherBits = 64 - 36;

// ASCII case shares a bit, so "B" and "b" are both bit 1, while "é" (233) takes bit 36 + 233 % 28
// = 45. Letters sharing a bit only let extra rows through. Spaces and punctuation give 0 and so
// demand nothing of a row.
quint64 bit(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    if (c >= 'a' && c <= 'z')
        return quint64(1) << (c - 'a');
    if (c >= '0' && c <= '9')
        return quint64(1) << (26 + (c - '0'));
    if (c < 128 || !QChar::isLetterOrNumber(c))
        return 0;
    return quint64(1) << (36 + c % otherBits);
}

} // namespace

const char *const Substrings::table =
    "CREATE VIRTUAL TABLE IF NOT EXISTS items_trigram USING fts5("
    "title, snippet, container, body, content='items', content_rowid='rowid', "
    "tokenize='trigram case_sensitive 0', detail=none)";

quint64 Substrings::mask(std::string_view text)
{
    quint64 letters = 0;
    const auto *at = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = at + text.size();
    while (at < end) {
        const unsigned char lead = *at++;
        if (lead < 0x80) {
            letters |= bit(lead);
            continue;
        }
        // SQLite hands over valid UTF-8; a broken sequence only loses its own bit.
        int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
        // The shift strips the length marker from the lead byte: for C3 A9, more is 1, C3 & 1F is
        // 3, and 3 << 6 | 29 gives E9.
        char32_t c = lead & (0x3f >> more);
        for (; more > 0 && at < end && (*at & 0xc0) == 0x80; --more)
            c = (c << 6) | (*at++ & 0x3f);
        if (more == 0)
            letters |= bit(c);
    }
    return letters;
}

quint64 Substrings::mask(const QString &text)
{
    quint64 letters = 0;
    for (const char32_t c : text.toUcs4())
        letters |= bit(c);
    return letters;
}

qsizetype Substrings::characters(const QString &text)
{
    return text.toUcs4().size();
}

QString Substrings::trigramQuery(const QString &needle)
{
    const QList<uint> points = needle.toUcs4();
    QStringList terms;
    QSet<QString> seen;
    // Each step moves one character, so "abcd" gives "abc" and "bcd"; a needle under three
    // characters gives an empty query.
    for (qsizetype i = 0; i + 3 <= points.size() && terms.size() < mostTrigrams; ++i) {
        QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i), 3);
        // The tokenizer folds case the same way on both sides; only the quotes need doubling.
        const QString folded = trigram.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        terms.append(QLatin1Char('"') + trigram.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    }
    // FTS5 reads terms set side by side as AND, so a row must hold all of them, in any place.
    return terms.join(QLatin1Char(' '));
}

void Substrings::forget()
{
    covered.reset();
    garbage = 0;
    masks.clear();
    holding.fill(0);
    dirty.clear();
}

void Substrings::keep(qint64 rowid, quint64 letters)
{
    // A row kept again must first leave the counts, or its bits would be counted twice.
    drop(rowid);
    masks.emplace(rowid, letters);
    for (size_t i = 0; i < holding.size(); ++i)
        holding[i] += (letters >> i) & 1;
}

void Substrings::drop(qint64 rowid)
{
    const auto found = masks.find(rowid);
    if (found == masks.end())
        return;
    for (size_t i = 0; i < holding.size(); ++i)
        holding[i] -= (found->second >> i) & 1;
    masks.erase(found);
}

bool Substrings::mayHold(quint64 needle) const
{
    for (size_t i = 0; i < holding.size(); ++i) {
        // No row has this bit, so none can match. A true answer is weaker: the bits may be spread
        // over different rows.
        if ((needle >> i) & 1 && holding[i] == 0)
            return false;
    }
    return true;
}

void Substrings::lower(std::optional<qint64> highest, qint64 deleted)
{
    garbage += deleted;
    // Coverage only moves down here, an absent highest row counting as 0; with no coverage started
    // there is nothing to lower.
    if (covered)
        covered = std::min(*covered, highest.value_or(0));
}

void Substrings::start()
{
    forget();
    // The smallest value means started with no row covered yet, unlike the absent value forget()
    // leaves.
    covered = std::numeric_limits<qint64>::min();
}

void Substrings::added(qint64 rowid, quint64 letters)
{
    keep(rowid, letters);
    dirty.erase(rowid);
}

void Substrings::settle(const std::vector<std::pair<qint64, quint64>> &read)
{
    // Dropping first means a dirty row missing from what was read disappears.
    for (const qint64 rowid : dirty)
        drop(rowid);
    for (const auto &[rowid, letters] : read)
        keep(rowid, letters);
    dirty.clear();
}

std::optional<std::vector<qint64>> Substrings::candidates(quint64 needle, size_t most) const
{
    std::vector<qint64> found;
    for (const auto &[rowid, letters] : masks) {
        if ((letters & needle) != needle)
            continue;
        // Tested before adding, so exactly `most` matches are still returned and one more gives
        // up.
        if (found.size() == most)
            return std::nullopt;
        found.push_back(rowid);
    }
    return found;
}

void Substrings::seen(qint64 dataVersion)
{
    // The first call has no version to compare and only records it; a later change discards
    // everything kept.
    if (version && *version != dataVersion)
        forget();
    version = dataVersion;
}
