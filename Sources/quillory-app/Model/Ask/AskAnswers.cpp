// Direct answers from messages, mail and calls, and the helpers that read a question.
#include "Model/Ask/AskBox.h"

#include "LanguageRecognizer.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/DisplayTime.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"
#include "Text.h"

#include <QLocale>

namespace {

// Compared exactly and in lower case, so text has to be lowered before it reaches keys().
const QSet<QString> stopWords{
    QStringLiteral("what"),     QStringLiteral("when"),      QStringLiteral("where"),      QStringLiteral("who"),
    QStringLiteral("how"),      QStringLiteral("why"),       QStringLiteral("the"),        QStringLiteral("and"),
    QStringLiteral("for"),      QStringLiteral("with"),      QStringLiteral("from"),       QStringLiteral("your"),
    QStringLiteral("you"),      QStringLiteral("are"),       QStringLiteral("does"),       QStringLiteral("did"),
    QStringLiteral("this"),     QStringLiteral("that"),      QStringLiteral("next"),       QStringLiteral("time"),
    QStringLiteral("about"),    QStringLiteral("today"),     QStringLiteral("tomorrow"),   QStringLiteral("any"),
    QStringLiteral("was"),      QStringLiteral("were"),      QStringLiteral("has"),        QStringLiteral("have"),
    QStringLiteral("had"),      QStringLiteral("say"),       QStringLiteral("said"),       QStringLiteral("tell"),
    QStringLiteral("they"),     QStringLiteral("them"),      QStringLiteral("there"),      QStringLiteral("anyone"),
    QStringLiteral("someone"),  QStringLiteral("get"),       QStringLiteral("got"),        QStringLiteral("can"),
    QStringLiteral("will"),     QStringLiteral("should"),    QStringLiteral("show"),       QStringLiteral("find"),
    QStringLiteral("all"),      QStringLiteral("much"),      QStringLiteral("many"),       QStringLiteral("whats"),
    QStringLiteral("where's"),  QStringLiteral("anything"),  QStringLiteral("something"),  QStringLiteral("everything"),
    QStringLiteral("is"),       QStringLiteral("isn"),
};

// The two lists are matched differently: words against whole words of the question, japanese as
// parts of its text, since Japanese is written without spaces between words.
struct AppWords {
    Source app;
    QSet<QString> words;
    QStringList japanese;
};

const QList<AppWords> &appWords()
{
    static const QList<AppWords> list{
        {Source::mail,
         {QStringLiteral("email"), QStringLiteral("emails"), QStringLiteral("mail"), QStringLiteral("inbox"), QStringLiteral("letters")},
         {QStringLiteral("メール")}},
        {Source::messages,
         {QStringLiteral("message"), QStringLiteral("messages"), QStringLiteral("text"), QStringLiteral("texts"), QStringLiteral("chat"),
          QStringLiteral("chats"), QStringLiteral("imessage"), QStringLiteral("imessages")},
         {QStringLiteral("メッセージ"), QStringLiteral("チャット")}},
        {Source::calls, {QStringLiteral("call"), QStringLiteral("calls"), QStringLiteral("called")}, {QStringLiteral("電話"), QStringLiteral("着信")}},
    };
    return list;
}

QString quote(const QString &text, bool ja)
{
    const QString inner = AskText::cut(text, 120);
    return ja ? QStringLiteral("「") + inner + QStringLiteral("」") : QStringLiteral("“") + inner + QStringLiteral("”");
}

// Runs of spaces leave no empty words, so leading spaces do no harm. Text that is empty or all
// spaces gives an empty string, for which callers supply their own fallback.
QString firstWord(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

// A chat line with who said it.
struct Said {
    // "You" marks the user's own lines and "Someone" a line whose speaker cannot be told; echoed
    // compares against "You" by that exact text.
    QString speaker;
    QString text;
};

} // namespace

// Reduces a question to the words worth looking for. From "what", "time", "is", "the", "dentist",
// "appointment" it keeps "dentist" and "appointment": "is" is too short and the others are stop
// words. As a set, repeated words count once, which matters to echoed's minimum of two.
QSet<QString> AskBox::keys(const QStringList &words)
{
    QSet<QString> kept;
    for (const QString &word : words) {
        if (Text::length(word) >= 3 && !stopWords.contains(word))
            kept.insert(word);
    }
    return kept;
}

// Collects possible names from two finders and returns them in the order they appear in the text.
// The recognizer's results go in first; capitalised words then add names it may have missed, at
// the price of some words that are not names.
QStringList AskBox::names(const QString &text)
{
    QStringList found;
    for (const LanguageRecognizer::Name &name : LanguageRecognizer::names(text))
        found << name.text;
    // An English question begins with a capital, so its first word says nothing.
    const bool ja = japanese(text);
    // A failed search counts as no matches, leaving the recognizer's names. The pattern needs two
    // ASCII letters, so "I" is passed over and a name with an accented initial depends on the
    // recognizer.
    for (const AskText::Match &match : AskText::search(QStringLiteral("\\b[A-Z][a-zA-Z]+"), text).value_or(QList<AskText::Match>())) {
        // In "Did Maya call?" this drops "Did" and keeps "Maya". A name that does open an English
        // question can still come from the recognizer.
        if (match.start == 0 && !ja)
            continue;
        found << text.mid(match.start, match.length);
    }
    found.removeDuplicates();
    // A name the recognizer spelled differently from the text is not found there and sorts to the
    // end.
    const auto where = [&](const QString &name) {
        const qsizetype at = text.indexOf(name);
        return at < 0 ? text.size() : at;
    };
    // The sort must be stable: "Tom Reed" and "Tom" start at the same place, and the recognizer's
    // fuller name stays ahead because it was added first.
    std::stable_sort(found.begin(), found.end(), [&](const QString &a, const QString &b) { return where(a) < where(b); });
    return found;
}

// The first app in the list with a hit wins, so the order of appWords() settles mixed questions:
// "did anyone call or text" gives messages, which stands before calls. The words have to be in
// lower case already.
std::optional<Source> AskBox::asked(const QString &question, const QStringList &words)
{
    for (const AppWords &app : appWords()) {
        const bool byWord = std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return app.words.contains(word); });
        const bool byText =
            std::any_of(app.japanese.cbegin(), app.japanese.cend(), [&](const QString &part) { return question.contains(part); });
        if (byWord || byText)
            return app.app;
    }
    return std::nullopt;
}

// Accepts an app's raw key or its display name, ignoring case and outer spaces. Missing or blank
// text and unknown names all give none, so the caller cannot tell these apart.
std::optional<Source> AskBox::app(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString wanted = AskText::lower(text->trimmed());
    if (wanted.isEmpty())
        return std::nullopt;
    if (const std::optional<Source> byKey = SourceInfo::fromRaw(wanted))
        return byKey;
    for (Source source : SourceInfo::allCases()) {
        if (AskText::lower(appName(source)) == wanted)
            return source;
    }
    return std::nullopt;
}

// Counts calendar days in the display zone, not spans of 24 hours: something from 23:50 reads as
// "yesterday" at 00:10. In English, two to six days back gives the weekday; from seven on it gives
// the date, because the weekday would then be the same as today's or repeat a nearer one.
QString AskBox::ago(Date date, bool ja) const
{
    const QTimeZone zone = model.time().zone();
    const QDate on = date.toDateTime(zone).date();
    const QDate today = Date::now().toDateTime(zone).date();
    // An invalid date on either side counts as zero days, so it is worded as today.
    const qint64 days = on.isValid() && today.isValid() ? on.daysTo(today) : 0;
    if (ja) {
        const QString written = AskText::format(date, days == 0 || days == 1 ? QStringLiteral("H:mm") : QStringLiteral("M月d日 H:mm"),
                                                "ja_JP", zone);
        if (days == 0)
            return QStringLiteral("今日 ") + written;
        if (days == 1)
            return QStringLiteral("昨日 ") + written;
        return written;
    }
    QString word;
    if (days == 0)
        word = QStringLiteral("today");
    else if (days == 1)
        word = QStringLiteral("yesterday");
    else if (days > 6)
        word = QStringLiteral("on ") + When::monthDay(date);
    else
        word = QStringLiteral("on ") + QLocale().dayName(date.toDateTime(When::zone()).date().dayOfWeek(), QLocale::LongFormat);
    return word + QStringLiteral(" at ") + When::time(date);
}

// Tells in up to two sentences what a person last sent, optionally from one app. None means the
// person could not be looked up, as the desk is missing, threw or knows nobody by that name; a
// known person with nothing to quote gets an Answer that says so.
std::optional<AskBox::Answer> AskBox::saidBy(const QString &name, bool ja, std::optional<Source> only, const QUuid &turn)
{
    if (!model.askDesk)
        return std::nullopt;
    std::optional<AskDesk::AskPerson> person;
    try {
        person = model.askDesk->askPerson(name);
    } catch (...) {
        return std::nullopt;
    }
    if (!person)
        return std::nullopt;
    const QString title = person->who.title;
    const QString first = firstWord(title).isEmpty() ? title : firstWord(title);
    working(turn, AskTexts::readingFrom + first + AskTexts::readingFromEnd);

    QStringList sentences;
    QList<Item> items;
    // The second sentence opens with the "before that" text, so the wording relies on this list
    // being ordered newest first.
    for (const Item &item : std::as_const(person->together)) {
        if (sentences.size() >= 2)
            break;
        // Every sentence states a time, so an item without a date cannot be told and is passed
        // over.
        if ((only && item.source != *only) || !item.modified)
            continue;
        const QString at = ago(*item.modified, ja);
        QString text;
        if (item.source == Source::calls) {
            // The answer is about what came from the person, so the user's own calls to them are
            // left out. Any kind other than outgoing or missed is told as a call received.
            if (item.kind == QLatin1String("outgoing"))
                continue;
            const bool missed = item.kind == QLatin1String("missed");
            if (ja)
                text = at + QStringLiteral("に") + first + QStringLiteral("さんから") + (missed ? QStringLiteral("不在着信") : QStringLiteral("電話")) +
                       QStringLiteral("がありました。");
            else
                text = missed ? QStringLiteral("You missed a call from ") + first + QLatin1Char(' ') + at + QLatin1Char('.')
                              : first + QStringLiteral(" called ") + at + QLatin1Char('.');
        } else if (item.source == Source::mail) {
            text = ja ? at + QStringLiteral("に") + first + QStringLiteral("さんからメール") + quote(item.title, true) + QStringLiteral("が届きました。")
                      : first + QStringLiteral(" emailed ") + quote(item.title, false) + QLatin1Char(' ') + at + QLatin1Char('.');
        } else if (item.source == Source::messages) {
            const QStringList lines = AskText::lines(item.body);
            const bool group = item.kind == QLatin1String("group");
            const QString theirs = first + QStringLiteral(": ");
            QList<qsizetype> taken;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (group ? lines[i].startsWith(theirs) : !lines[i].startsWith(QLatin1String("You: ")))
                    taken << i;
            }
            // A chat without a line of theirs adds no sentence, so it does not use up one of the
            // two places.
            if (taken.isEmpty())
                continue;
            // Keeps the last two lines: indexes 1, 4 and 6 become 4 and 6.
            if (taken.size() > 2)
                taken = taken.mid(taken.size() - 2);
            QStringList quoted;
            // Group lines lose their "Name: " prefix, since the sentence already names the
            // speaker.
            for (qsizetype i : std::as_const(taken))
                quoted << quote(group ? lines[i].mid(theirs.size()) : lines[i], ja);
            QString context;
            const qsizetype firstTaken = taken.first();
            // Context is the line just before the first quoted one, and only groups get it. When
            // that line is the person's own, as when three in a row were cut to two, or has no
            // speaker, the context stays empty.
            if (group && firstTaken > 0) {
                const QString &before = lines[firstTaken - 1];
                const qsizetype colon = before.indexOf(QStringLiteral(": "));
                if (colon >= 0 && !before.startsWith(theirs)) {
                    const QString who = before.left(colon);
                    // Skips the colon and the space after it.
                    const QString words = before.mid(colon + 2);
                    if (ja)
                        context = QStringLiteral("（") + (who == QLatin1String("You") ? QStringLiteral("あなた") : who + QStringLiteral("さん")) +
                                  QStringLiteral("の") + quote(words, true) + AskTexts::afterJa + QStringLiteral("）");
                    else
                        context = QStringLiteral(", after ") + (who == QLatin1String("You") ? QStringLiteral("you") : who) + QLatin1Char(' ') +
                                  (words.endsWith(QLatin1Char('?')) ? QStringLiteral("asked") : QStringLiteral("said")) + QLatin1Char(' ') +
                                  quote(words, false);
                }
            }
            if (ja)
                text = first + AskTexts::honorificTopicJa + at + QStringLiteral("、") +
                       (group ? item.title + QStringLiteral("で") : QStringLiteral("あなたとのチャットで")) + quoted.join(QStringLiteral("、")) +
                       QStringLiteral("と送りました") + context + QStringLiteral("。");
            else
                text = first + QStringLiteral(" said ") + quoted.join(QStringLiteral(" and ")) + QLatin1Char(' ') +
                       (group ? QStringLiteral("in the group ") + item.title : QStringLiteral("in your chat")) + QLatin1Char(' ') + at + context +
                       QLatin1Char('.');
        } else {
            continue;
        }
        const QString prefix = sentences.isEmpty() ? QString() : (ja ? AskTexts::beforeThatJa : AskTexts::beforeThat);
        sentences << prefix + text;
        // Added in step with the sentences, so the items returned are exactly those the answer
        // tells of.
        items << item;
    }
    if (sentences.isEmpty()) {
        return Answer{ja ? first + QStringLiteral("さんからのメッセージやメールは見つかりません。")
                         : QStringLiteral("Nothing from ") + first + QStringLiteral(" in your messages or email."),
                      {}};
    }
    return Answer{sentences.join(ja ? QString() : QStringLiteral(" ")), items};
}

// Sums up what is waiting, one sentence per source. Without an app it covers messages and mail;
// missed calls are told when calls are asked for.
AskBox::Answer AskBox::unread(std::optional<Source> app, bool ja, const QUuid &turn)
{
    working(turn, AskTexts::readingUnread);
    const QList<Source> sources = app ? QList<Source>{*app} : QList<Source>{Source::messages, Source::mail};
    QStringList sentences;
    QList<Item> items;
    for (Source source : sources) {
        if (!model.sources().enabled().contains(source) || !model.askDesk)
            continue;
        QList<Item> hits;
        try {
            hits = model.askDesk->askLatest(source);
        } catch (...) {
            continue;
        }
        // For calls, being missed takes the place of the unread flag.
        hits.removeIf([&](const Item &item) { return source == Source::calls ? item.kind != QLatin1String("missed") : !item.unread; });
        if (hits.isEmpty())
            continue;
        // The answer names four hits but hands over up to five items. With seven hits it lists
        // four titles and "3 more", returns five items and still gives the count as 7.
        items += hits.mid(0, 5);
        QStringList labels;
        for (const Item &item : hits.mid(0, 4)) {
            const QString title = item.title.isEmpty() ? AskTexts::untitled : item.title;
            // Calls show when they came. For mail, the snippet is used as the sender.
            if (source == Source::calls && item.modified)
                labels << (ja ? title + QStringLiteral("（") + ago(*item.modified, true) + QStringLiteral("）")
                              : title + QLatin1Char(' ') + ago(*item.modified, false));
            else if (source == Source::mail)
                labels << (ja ? item.snippet + QStringLiteral("の「") + title + QStringLiteral("」")
                              : QStringLiteral("“") + title + QStringLiteral("” from ") + item.snippet);
            else
                labels << title;
        }
        const qsizetype n = hits.size();
        if (n >= 5)
            labels << (ja ? QStringLiteral("ほか") + QString::number(n - 4) + QStringLiteral("件") : QString::number(n - 4) + QStringLiteral(" more"));
        QString list;
        // English puts "and" before the last label: "A, B, C, D and 3 more". A single label needs
        // its own branch, because the joined part would be empty and the list would start with "
        // and ".
        if (ja)
            list = labels.join(QStringLiteral("、"));
        else if (labels.size() == 1)
            list = labels.first();
        else
            list = labels.mid(0, labels.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + labels.last();
        QString noun;
        if (source == Source::messages)
            noun = ja ? QStringLiteral("未読のチャット") : (n == 1 ? AskTexts::unreadChat : AskTexts::unreadChats);
        else if (source == Source::mail)
            noun = ja ? QStringLiteral("未読のメール") : (n == 1 ? QStringLiteral("unread email") : QStringLiteral("unread emails"));
        else if (source == Source::calls)
            noun = ja ? QStringLiteral("不在着信") : (n == 1 ? QStringLiteral("missed call") : QStringLiteral("missed calls"));
        else
            noun = ja ? QStringLiteral("未読") : QStringLiteral("unread");
        sentences << (ja ? noun + QStringLiteral("は") + QString::number(n) + QStringLiteral("件：") + list + QStringLiteral("。")
                         : QString::number(n) + QLatin1Char(' ') + noun + QStringLiteral(": ") + list + QLatin1Char('.'));
    }
    if (!sentences.isEmpty())
        return Answer{sentences.join(ja ? QString() : QStringLiteral(" ")), items};
    if (app == Source::calls)
        return Answer{ja ? QStringLiteral("不在着信はありません。") : QStringLiteral("No missed calls."), {}};
    const QString what = app == Source::messages ? (ja ? QStringLiteral("メッセージ") : QStringLiteral("messages"))
                       : app == Source::mail     ? (ja ? QStringLiteral("メール") : QStringLiteral("email"))
                                                 : (ja ? QStringLiteral("メッセージやメール") : QStringLiteral("messages or email"));
    return Answer{ja ? AskTexts::unreadJa + what + QStringLiteral("はありません。") : QStringLiteral("Nothing unread in your ") + what + QLatin1Char('.'),
                  {}};
}

// Looks for a line someone else wrote in a chat that holds every key word of the question, then
// tells it with up to two replies. For "what time is the dentist appointment" the line must
// contain both "dentist" and "appointment". None means no such line was found or the chats could
// not be read.
std::optional<AskBox::Answer> AskBox::echoed(const QString &question, bool ja)
{
    if (!model.sources().enabled().contains(Source::messages) || !model.askDesk)
        return std::nullopt;
    const QSet<QString> wanted = keys(AskText::words(AskText::lower(question), true));
    // A single key word would match too many unrelated lines to count as an answer.
    if (wanted.size() < 2)
        return std::nullopt;
    QList<Item> chats;
    try {
        chats = model.askDesk->askLatest(Source::messages);
    } catch (...) {
        return std::nullopt;
    }
    // The first chat with a usable match ends the search, so the order askLatest returns decides
    // between several.
    for (const Item &chat : std::as_const(chats)) {
        const bool group = chat.kind == QLatin1String("group");
        const QString title = chat.title.isEmpty() ? AskTexts::untitled : chat.title;
        QList<Said> said;
        for (const QString &line : AskText::lines(chat.body)) {
            if (line.startsWith(QLatin1String("You: "))) {
                said << Said{QStringLiteral("You"), line.mid(5)};
            } else if (group) {
                // Splits at the first ": ", so "Ana: Note: bring keys" keeps "Note: bring keys"
                // whole. A group line without one has no known speaker.
                const qsizetype colon = line.indexOf(QStringLiteral(": "));
                said << (colon >= 0 ? Said{line.left(colon), line.mid(colon + 2)} : Said{QStringLiteral("Someone"), line});
            } else {
                // Lines in a chat of two carry no name for the other person, so the chat's title
                // supplies it.
                const QString speaker = firstWord(chat.title);
                said << Said{speaker.isEmpty() ? QStringLiteral("Someone") : speaker, line};
            }
        }
        qsizetype match = -1;
        // Searches from the end, so the line nearest the bottom of the chat wins. The user's own
        // lines are skipped, or an earlier question of theirs could come back as its own answer.
        for (qsizetype i = said.size() - 1; i >= 0; --i) {
            if (said[i].speaker == QLatin1String("You"))
                continue;
            const QStringList words = AskText::words(AskText::lower(said[i].text), true);
            // Both sides pass through the same lowering and splitting; changing it for one alone
            // would break the comparison.
            if (std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &key) { return words.contains(key); })) {
                match = i;
                break;
            }
        }
        if (match < 0 || !chat.modified)
            continue;
        const Said &found = said[match];
        const bool asking = found.text.endsWith(QLatin1Char('?'));
        const QString at = ago(*chat.modified, ja);
        QString text;
        if (ja)
            text = found.speaker + QStringLiteral("さんが") + at + QStringLiteral("、") +
                   (group ? title + QStringLiteral("で") : title + QStringLiteral("とのチャットで")) + quote(found.text, true) + QStringLiteral("と") +
                   (asking ? QStringLiteral("聞きました") : QStringLiteral("送りました")) + QStringLiteral("。");
        else
            text = found.speaker + QLatin1Char(' ') + (asking ? QStringLiteral("asked") : QStringLiteral("said")) + QLatin1Char(' ') +
                   quote(found.text, false) + QLatin1Char(' ') +
                   (group ? QStringLiteral("in the group ") + title : QStringLiteral("in your chat with ") + title) + QLatin1Char(' ') + at +
                   QLatin1Char('.');
        // Counts the next two lines by anyone but the speaker found. If Ana asks and adds a line,
        // then the user and Ben write, those last two are told and Ana's addition is passed over.
        int replies = 0;
        for (qsizetype i = match + 1; i < said.size() && replies < 2; ++i) {
            if (said[i].speaker == found.speaker)
                continue;
            ++replies;
            const bool you = said[i].speaker == QLatin1String("You");
            text += ja ? (you ? QStringLiteral("あなた") : said[i].speaker + QStringLiteral("さん")) + QStringLiteral("は") + quote(said[i].text, true) +
                             QStringLiteral("と返信しました。")
                       : QLatin1Char(' ') + said[i].speaker + QStringLiteral(" replied ") + quote(said[i].text, false) + QLatin1Char('.');
        }
        // Silence is worth telling only after a question; a statement without replies ends the
        // answer as it is.
        if (replies == 0 && asking)
            text += ja ? QStringLiteral(" まだ返信はありません。") : QStringLiteral(" No one has replied yet.");
        return Answer{text, {chat}};
    }
    return std::nullopt;
}
