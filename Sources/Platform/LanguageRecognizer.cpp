/*
 * Guesses the language of a text, gives the English name of a language code, and picks out likely
 * names of people or things. Language detection takes kana as Japanese and leaves the rest to
 * CLD2; language names come from ICU. Names are found by spelling alone, in two separate passes:
 * capitalised words, and Japanese runs before an honorific. Their results are merged in text
 * order, with positions counted in UTF-16 units.
 */
#include "LanguageRecognizer.h"

#include <QRegularExpression>
#include <QSet>

#include <cld2/public/compact_lang_det.h>
#include <unicode/uloc.h>

namespace LanguageRecognizer {

namespace {

bool isKana(QChar c)
{
    return c.unicode() >= 0x3040 && c.unicode() <= 0x30FF;
}

bool isKanji(QChar c)
{
    return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || c.unicode() == 0x3005; // 々 repeats a kanji
}

bool isKatakana(QChar c)
{
    // The range takes in the long vowel mark ー (U+30FC), so マリー stays one run.
    return c.unicode() >= 0x30A1 && c.unicode() <= 0x30FF && c.unicode() != 0x30FB; // not the middle dot
}

// Capitalised words that are not names: question and function words, day words, weekdays, months.
const QSet<QString> &notNames()
{
    // Kept in lower case, because englishNames lowers each token before looking it up. The entry
    // "may" covers both the verb and the month.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word : {
                 "what", "who", "whom", "whose", "when", "where", "why", "how", "which", "is", "are", "was", "were",
                 "am", "do", "does", "did", "can", "could", "will", "would", "shall", "should", "may", "might", "must",
                 "has", "have", "had", "i", "i'm", "i've", "i'll", "i'd", "me", "my", "mine", "you", "your", "yours",
                 "he", "him", "his", "she", "her", "hers", "it", "its", "we", "us", "our", "they", "them", "their",
                 "the", "a", "an", "and", "or", "but", "not", "no", "yes", "to", "from", "of", "in", "on", "at", "for",
                 "with", "about", "by", "as", "if", "so", "than", "then", "this", "that", "these", "those", "there",
                 "here", "any", "anything", "anyone", "some", "something", "someone", "all", "every", "each",
                 "please", "ok", "okay", "hi", "hello", "hey", "thanks", "today", "tonight", "tomorrow", "yesterday",
                 "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
                 "january", "february", "march", "april", "june", "july", "august", "september", "october",
                 "november", "december"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

const QStringList &honorifics()
{
    static const QStringList list{QStringLiteral("さん"), QStringLiteral("くん"), QStringLiteral("ちゃん"),
                                  QStringLiteral("様"), QStringLiteral("氏")};
    return list;
}

// The kanji or katakana run that ends where an honorific begins.
void japaneseNames(const QString &text, QList<Name> &found)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const bool honorific = std::any_of(honorifics().cbegin(), honorifics().cend(),
                                           [&](const QString &word) { return QStringView(text).mid(at).startsWith(word); });
        if (!honorific || at == 0)
            continue;
        // The character just before the honorific picks the script, and the walk back stays in it:
        // 社長マリさん gives マリ, and 田中さん gives 田中 at 0 with length 2. Hiragana before the honorific
        // gives nothing.
        const bool kanji = isKanji(text[at - 1]);
        if (!kanji && !isKatakana(text[at - 1]))
            continue;
        qsizetype start = at;
        while (start > 0 && (kanji ? isKanji(text[start - 1]) : isKatakana(text[start - 1])))
            --start;
        found.append(Name{text.mid(start, at - start), int(start), int(at - start)});
    }
}

// Walks the words once and keeps one open run of capitalised words, from runStart to runEnd, where
// a runStart of -1 means none is open. In "Is Dana Smith here", "Is" is in the excluded list,
// "Dana" opens a run at 3, "Smith" moves its end to 13, and "here" closes it as "Dana Smith" with
// start 3 and length 10.
void englishNames(const QString &text, QList<Name> &found)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}[\\p{L}\\p{M}'’-]*"));
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    const auto close = [&] {
        if (runStart >= 0)
            found.append(Name{text.mid(runStart, runEnd - runStart), int(runStart), int(runEnd - runStart)});
        runStart = -1;
    };
    for (QRegularExpressionMatchIterator words = word.globalMatch(text); words.hasNext();) {
        const QRegularExpressionMatch match = words.next();
        QString token = match.captured();
        qsizetype end = match.capturedEnd();
        // "Dana's" names Dana.
        bool possessive = false;
        if (token.endsWith(QStringLiteral("'s")) || token.endsWith(QStringLiteral("’s"))) {
            // The end moves with the token to keep the suffix out of the range: for "Dana's" at 0
            // it goes from 6 to 4.
            token.chop(2);
            end -= 2;
            possessive = true;
        }
        const bool capitalised = !token.isEmpty() && token[0].isUpper() && !notNames().contains(token.toLower());
        // A run goes on only across spaces.
        const bool joins = runStart >= 0 && !possessive &&
                           QStringView(text).mid(runEnd, match.capturedStart() - runEnd).trimmed().isEmpty() &&
                           !text.mid(runEnd, match.capturedStart() - runEnd).contains(QLatin1Char('\n'));
        if (!capitalised) {
            close();
            continue;
        }
        if (!joins)
            close();
        if (runStart < 0)
            runStart = match.capturedStart();
        runEnd = end;
        // The owner's name ends here, so "Dana's Paris" gives Dana and Paris apart.
        if (possessive)
            close();
    }
    // A run that reaches the end of the text has no later word to close it.
    close();
}

} // namespace

std::optional<Hypothesis> mostLikely(const QString &text)
{
    // One kana character is enough. Kanji alone goes on to CLD2, since Chinese uses those
    // characters too.
    if (std::any_of(text.cbegin(), text.cend(), isKana))
        return Hypothesis{QStringLiteral("ja"), 1.0};
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    CLD2::ExtDetectLanguageSummary(utf8.constData(), int(utf8.size()), true, languages, percents, &textBytes, &reliable);
    if (languages[0] == CLD2::UNKNOWN_LANGUAGE || percents[0] <= 0)
        return std::nullopt;
    // The top language's share of the text becomes the confidence: 87 percent gives 0.87.
    return Hypothesis{QString::fromLatin1(CLD2::LanguageCode(languages[0])), percents[0] / 100.0};
}

std::optional<QString> dominant(const QString &text)
{
    if (const std::optional<Hypothesis> best = mostLikely(text))
        return best->language;
    return std::nullopt;
}

std::optional<QString> englishName(const QString &code)
{
    const QByteArray locale = code.toLatin1();
    UChar name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(locale.constData(), "en", name, 128, &status);
    // Falling back to default locale data is a warning to ICU, not a failure, so it is tested
    // apart. A name that exactly fills the 128 units also comes back with only a warning, and
    // without a terminator, hence the length test.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || length >= 128)
        return std::nullopt;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(name), length);
    // ICU gives the code back when it knows no name.
    if (text.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

QList<Name> names(const QString &text)
{
    QList<Name> found;
    englishNames(text, found);
    japaneseNames(text, found);
    // Each pass appends in its own order, so the joined list needs sorting; on equal starts the
    // englishNames result stays first.
    std::stable_sort(found.begin(), found.end(), [](const Name &a, const Name &b) { return a.start < b.start; });
    return found;
}

}
