/*
 * Judges a typed line by fixed word lists, using nothing but the text and the conversation flag.
 * isQuestion() first tries Japanese beginnings, question marks and Japanese endings on the text as
 * written. It then lower-cases the text, cuts it into words with wordsOf() and looks up the first
 * one or two in the lists. The first test that matches answers yes, and a line that passes none of
 * them is not a question. The lists are function-local statics, built on first use and handed out
 * by reference.
 */
#include "Model/Asking.h"

#include <algorithm>

namespace {

QSet<QString> wordSet(std::initializer_list<const char *> words)
{
    QSet<QString> set;
    for (const char *word : words)
        set.insert(QString::fromLatin1(word));
    return set;
}

// Matched as plain prefixes, since Japanese puts no spaces between words for wordsOf() to split
// at.
const QStringList &japaneseFollowUps()
{
    static const QStringList beginnings{
        QStringLiteral("それ"), QStringLiteral("じゃあ"), QStringLiteral("じゃ"), QStringLiteral("あと"),
        QStringLiteral("もっと"), QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("ありがとう"),
    };
    return beginnings;
}

const QStringList &japaneseEndings()
{
    // "かな" needs its own entry, because a text that ends in it does not end in "か".
    static const QStringList endings{QStringLiteral("か"), QStringLiteral("かな"), QStringLiteral("っけ")};
    return endings;
}

bool isStripped(QChar c)
{
    static const QString stripped = QStringLiteral("。．.!！ ");
    return stripped.contains(c);
}

QString stripEnds(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isStripped(text[from]))
        ++from;
    while (to > from && isStripped(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// The first `most` maximal runs of letters and numbers of any script. Surrogate pairs are
// judged as one character, and a combining mark stays with the letter it sits on (a
// decomposed "é").
QStringList wordsOf(const QString &text, qsizetype most)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size() && words.size() < most;) {
        char32_t code = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        // A mark only extends a word already begun; one at the start of the text or after a space
        // opens none.
        if (QChar::isLetterOrNumber(code) || (start >= 0 && QChar::isMark(code))) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    // A run that reaches the end of the text meets no separator, so it is closed here.
    if (start >= 0 && words.size() < most)
        words.append(text.mid(start));
    return words;
}

} // namespace

namespace Asking {

const QSet<QString> &wh()
{
    static const QSet<QString> words = wordSet({"what", "whats", "when", "whens", "where", "wheres", "who", "whos",
                                                "whom", "whose", "why", "how", "hows", "which"});
    return words;
}

const QSet<QString> &helpers()
{
    static const QSet<QString> words =
        wordSet({"did", "does", "doesnt", "didnt", "is", "isnt", "are", "arent", "was", "were", "am", "has", "had",
                 "can", "could", "should", "would", "will", "wont", "shall"});
    return words;
}

const QSet<QString> &subjectHelpers()
{
    // These words also begin things to add, so they count only before one of subjects(): "do we"
    // asks, "do laundry" does not.
    static const QSet<QString> words = wordSet({"do", "dont", "have", "havent"});
    return words;
}

const QSet<QString> &subjects()
{
    static const QSet<QString> words =
        wordSet({"i", "you", "we", "they", "he", "she", "it", "there", "anyone", "anybody", "someone", "somebody",
                 "everyone", "my", "our", "any"});
    return words;
}

const QSet<QString> &followUps()
{
    static const QSet<QString> words =
        wordSet({"and", "or", "but", "also", "then", "so", "ok", "okay", "yes", "yeah", "yep", "no", "nope",
                 "thanks", "thank", "sure", "more", "that", "those", "them", "only", "just"});
    return words;
}

const QList<QStringList> &openers()
{
    static const QList<QStringList> phrases{
        {"show", "me"}, {"tell", "me"}, {"summarize"}, {"summarise"}, {"give", "me"}, {"anything"}, {"any"},
    };
    return phrases;
}

bool isQuestion(const QString &text, bool inConversation)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;

    if (inConversation) {
        for (const QString &beginning : japaneseFollowUps()) {
            if (trimmed.startsWith(beginning))
                return true;
        }
    }

    if (trimmed.endsWith(QLatin1Char('?')) || trimmed.endsWith(QChar(0xFF1F)))
        return true;

    // Closing marks would hide the ending: "行くか。" becomes "行くか", which ends in "か".
    const QString stripped = stripEnds(trimmed);
    for (const QString &ending : japaneseEndings()) {
        if (stripped.endsWith(ending))
            return true;
    }
    if (stripped.contains(QStringLiteral("教えて")))
        return true;

    // Apostrophes must go before the split, because wordsOf() would cut there: "Don't you" has to
    // give "dont", "you" and not "don", "t".
    QString lowered = trimmed.toLower();
    lowered.remove(QChar(0x2019));
    lowered.remove(QLatin1Char('\''));
    // The rules below look at the first two words, or at an opening phrase.
    static const qsizetype looked = [] {
        // Starts at 2 because the subjectHelpers() rule reads the second word; a longer phrase in
        // openers() raises the limit by itself.
        qsizetype most = 2;
        for (const QStringList &phrase : openers())
            most = std::max(most, phrase.size());
        return most;
    }();
    const QStringList words = wordsOf(lowered, looked);
    // A line of punctuation alone gives no words, and first() needs one.
    if (words.isEmpty())
        return false;

    const QString &first = words.first();
    if (wh().contains(first) || helpers().contains(first))
        return true;
    // "more milk" is something to add on its own but a follow-up within a conversation.
    if (inConversation && followUps().contains(first))
        return true;
    if (subjectHelpers().contains(first) && words.size() > 1 && subjects().contains(words[1]))
        return true;
    // Whole words are compared: "show me the mails" is cut to "show", "me" and matches, while
    // "show meeting" does not.
    for (const QStringList &phrase : openers()) {
        if (words.size() >= phrase.size() && words.mid(0, phrase.size()) == phrase)
            return true;
    }
    return false;
}

} // namespace Asking
