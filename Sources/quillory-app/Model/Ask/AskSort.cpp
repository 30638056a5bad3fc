// Routing: cheap word tests first, then the person and keyword lookups, the classifier last.
#include "Model/Ask/AskBox.h"

#include "LanguageModelSession.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"


namespace {

// Checked against the first word only, so "Text Ann" is a request to send while "What did Ann text
// me?" is not.
const QSet<QString> sendWords{QStringLiteral("text"),    QStringLiteral("message"), QStringLiteral("send"),
                              QStringLiteral("email"),   QStringLiteral("reply"),   QStringLiteral("respond"),
                              QStringLiteral("forward"), QStringLiteral("dm"),      QStringLiteral("imessage")};
// Narrower than addWords: these alone, as the first word, settle that something is to be added.
// Words such as "make" or "book" can open other questions and are left to the later steps.
const QSet<QString> cardWords{QStringLiteral("remind"), QStringLiteral("add"), QStringLiteral("schedule"), QStringLiteral("jot")};
// Used only to keep sort() from reading a request such as "Note what Ann said" as a question about
// what Ann said.
const QSet<QString> addWords{QStringLiteral("remind"), QStringLiteral("add"),  QStringLiteral("schedule"), QStringLiteral("create"),
                             QStringLiteral("make"),   QStringLiteral("note"), QStringLiteral("set"),      QStringLiteral("book"),
                             QStringLiteral("put"),    QStringLiteral("save"), QStringLiteral("plan"),     QStringLiteral("jot")};
const QSet<QString> callWords{QStringLiteral("call"), QStringLiteral("calls"), QStringLiteral("facetime"), QStringLiteral("facetimes")};
const QSet<QString> saidWords{
    QStringLiteral("say"),     QStringLiteral("said"),     QStringLiteral("says"),    QStringLiteral("want"),
    QStringLiteral("wanted"),  QStringLiteral("wants"),    QStringLiteral("send"),    QStringLiteral("sent"),
    QStringLiteral("text"),    QStringLiteral("texted"),   QStringLiteral("email"),   QStringLiteral("emailed"),
    QStringLiteral("call"),    QStringLiteral("called"),   QStringLiteral("ask"),     QStringLiteral("asked"),
    QStringLiteral("reply"),   QStringLiteral("replied"),  QStringLiteral("message"), QStringLiteral("messaged"),
    QStringLiteral("hear"),    QStringLiteral("heard"),    QStringLiteral("write"),   QStringLiteral("wrote")};
const QSet<QString> pastWords{QStringLiteral("did"), QStringLiteral("has"), QStringLiteral("have"), QStringLiteral("from"),
                              QStringLiteral("last")};

// The Japanese lists are matched as parts of the question, not as words, because the text has no
// spaces between words to split at.
const QStringList cardWordsJa{QStringLiteral("リマインド"), QStringLiteral("リマインダー"), QStringLiteral("追加"), QStringLiteral("入れて"),
                              QStringLiteral("登録"),       QStringLiteral("メモして"),     QStringLiteral("思い出させ")};
const QString unreadJa = QStringLiteral("未読");
const QString missedJa = QStringLiteral("不在着信");
const QStringList saidWordsJa{QStringLiteral("言"),     QStringLiteral("連絡"),     QStringLiteral("送"),   QStringLiteral("メール"),
                              QStringLiteral("メッセージ"), QStringLiteral("電話"), QStringLiteral("欲し"), QStringLiteral("来た"),
                              QStringLiteral("来て"),   QStringLiteral("届")};
const QStringList pastWordsJa{QStringLiteral("最後"), QStringLiteral("いつ"), QStringLiteral("何て"), QStringLiteral("来た"),
                              QStringLiteral("あった")};

bool holdsAny(const QString &text, const QStringList &parts)
{
    return std::any_of(parts.cbegin(), parts.cend(), [&](const QString &part) { return text.contains(part); });
}

bool anyIn(const QStringList &words, const QSet<QString> &set)
{
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return set.contains(word); });
}

} // namespace

// These strings are both the choices offered to the classifier and the values sort() compares its
// reply with, so the two uses must go through this function.
QString AskBox::rawValue(Route route)
{
    switch (route) {
    case Route::mine: return QStringLiteral("mine");
    case Route::general: return QStringLiteral("general");
    case Route::live: break;
    }
    return QStringLiteral("live");
}

GenerationSchema AskBox::routingSchema()
{
    GenerationSchema route = GenerationSchema::choice(
        QStringLiteral("AskBox.Route"), {rawValue(Route::mine), rawValue(Route::general), rawValue(Route::live)});
    return GenerationSchema::object(QStringLiteral("AskBox.Routing"),
                                    {GenerationSchema::Property{QStringLiteral("route"), AskTexts::routeGuide, true, route}});
}

// Lowers the text first, since the word sets above hold lowercase entries and are compared
// exactly.
QStringList AskBox::words(const QString &question)
{
    return AskText::words(AskText::lower(question));
}

// The order decides between overlapping tests: "Message Ann about the unread mail" is a send, not
// an unread question. No value means that no test matched and sort() has to look further.
std::optional<AskBox::Way> AskBox::byWords(const QString &question)
{
    const QStringList words = AskBox::words(question);
    if (!words.isEmpty() && sendWords.contains(words.first()))
        return Way{Way::Kind::send, std::nullopt, QString()};
    // English needs the word first, while the Japanese parts may stand anywhere in the question.
    if (!words.isEmpty() && (holdsAny(question, cardWordsJa) || cardWords.contains(words.first())))
        return Way{Way::Kind::add, std::nullopt, QString()};
    if (words.contains(QStringLiteral("unread")) || question.contains(unreadJa))
        return Way{Way::Kind::unread, asked(question, words), QString()};
    if ((words.contains(QStringLiteral("missed")) && anyIn(words, callWords)) || question.contains(missedJa))
        return Way{Way::Kind::unread, Source::calls, QString()};
    return std::nullopt;
}

// Takes its arguments by value because it suspends while the classifier runs, and a caller's
// references might be gone by then. Each step returns as soon as it is sure, so the model is asked
// only about what the lookups leave open.
QCoro::Task<AskBox::Way> AskBox::sort(QString question, std::shared_ptr<Running> running)
{
    if (const std::optional<Way> way = byWords(question))
        co_return *way;
    const QStringList words = AskBox::words(question);
    const QStringList found = names(question);

    // Someone named with a word of saying: what they said, or that they are not known.
    if (!words.isEmpty() && !addWords.contains(words.first()) && (anyIn(words, saidWords) || holdsAny(question, saidWordsJa)) &&
        !found.isEmpty()) {
        // Only the first name decides here; the others are looked at again after the classifier.
        const QString &name = found.first();
        if (known(name))
            co_return Way{Way::Kind::saidBy, std::nullopt, name};
        if (hasMessages(name))
            co_return Way{Way::Kind::mine, std::nullopt, QString()};
        if (holdsAny(question, pastWordsJa) || anyIn(words, pastWords))
            co_return Way{Way::Kind::notFound, std::nullopt, name};
    }

    // An item whose title holds every keyword.
    const QSet<QString> wanted = keys(words);
    if (!wanted.isEmpty()) {
        // A set has no fixed order, so sorting makes the same question give the same search text
        // each time.
        QStringList sorted(wanted.cbegin(), wanted.cend());
        std::sort(sorted.begin(), sorted.end());
        for (const Item &item : guardedSearch(sorted.join(QLatin1Char(' ')))) {
            // A search hit alone does not count: each keyword must be a whole word of the title.
            // One such item is enough to treat the question as being about the user's own things.
            const QStringList title = AskBox::words(item.title);
            if (std::all_of(sorted.cbegin(), sorted.cend(), [&](const QString &key) { return title.contains(key); }))
                co_return Way{Way::Kind::mine, std::nullopt, QString()};
        }
    }

    QString route;
    try {
        const QJsonValue value = co_await respond(newSession({}, AskTexts::classifier), question, routingSchema(), running);
        route = value.toObject().value(QStringLiteral("route")).toString();
    } catch (...) {
        co_return Way{Way::Kind::mine, std::nullopt, QString()};
    }
    // The box may have been destroyed during the wait, so this is tested before the name lookups
    // below touch its members.
    if (!living(this) || route == rawValue(Route::mine))
        co_return Way{Way::Kind::mine, std::nullopt, QString()};
    // A person found in the user's data outweighs a general or live verdict from the classifier.
    for (const QString &name : found) {
        if (known(name) || hasMessages(name))
            co_return Way{Way::Kind::mine, std::nullopt, QString()};
    }
    // A reply without a usable route leaves the text empty, and that ends up as general.
    co_return Way{route == rawValue(Route::live) ? Way::Kind::live : Way::Kind::general, std::nullopt, QString()};
}
