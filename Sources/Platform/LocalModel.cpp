/*
 * Answers by matching the words of a prompt against fixed sets and patterns. Guided requests go
 * from respond to fill, which recognises a schema by its properties and otherwise takes the
 * plainest value. Free text goes from stream through answerWithTools to fittingCall, which chooses
 * at most one tool call, and LocalAnswer words the output. Both paths share question, wordsOf,
 * firstDate and addArguments, so a change to one of these alters guided values and tool calls
 * alike.
 */
#include "LocalModel.h"

#include "Clock.h"
#include "LanguageModelSession.h"
#include "LocalAnswer.h"
#include "TextDetector.h"

#include <QRegularExpression>
#include <QSet>

// Given by stream when the session has no tools, and by answerWithTools when no tool call fits.
const QString LocalModel::noToolsAnswer =
    QStringLiteral("I can only answer from what your apps hold, and this question is not about them.");

namespace {

// fill compares a schema's choices with this whole list, order included; if the two differ, the
// request is no longer answered by route.
const QStringList routeChoices{QStringLiteral("mine"), QStringLiteral("general"), QStringLiteral("live")};

// The user's own words: the prompt up to its first empty line, after which Ask may name the
// language to answer in.
QString question(const QString &prompt)
{
    const qsizetype blank = prompt.indexOf(QStringLiteral("\n\n"));
    return (blank < 0 ? prompt : prompt.left(blank)).trimmed();
}

// A request to add something, also when it is asked as a question ("can you remind me to …").
const QString politely = QStringLiteral("^\\s*((can|could|would|will) you\\s+)?(please\\s+)?");
bool asksToAdd(const QString &question)
{
    static const QRegularExpression request(politely + QStringLiteral("(remind|add|schedule|jot|note|create|put|make a note)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return request.match(question).hasMatch();
}

// The words are in lower case because the sets they are looked up in are. Apostrophes and hyphens
// stay inside a word: “What's on today?” gives what's, on and today.
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}][\\p{L}\\p{N}'’-]*"));
    QStringList words;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured().toLower();
    return words;
}

bool hasAny(const QStringList &words, const QSet<QString> &set)
{
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return set.contains(word); });
}

QString route(const QString &prompt)
{
    static const QSet<QString> live{QStringLiteral("weather"), QStringLiteral("forecast"), QStringLiteral("news"),
                                    QStringLiteral("headlines"), QStringLiteral("price"), QStringLiteral("prices"),
                                    QStringLiteral("stock"), QStringLiteral("stocks"), QStringLiteral("score"),
                                    QStringLiteral("scores"), QStringLiteral("traffic")};
    static const QSet<QString> mine{
        QStringLiteral("my"), QStringLiteral("me"), QStringLiteral("i"), QStringLiteral("mine"), QStringLiteral("remind"),
        QStringLiteral("add"), QStringLiteral("schedule"), QStringLiteral("note"), QStringLiteral("notes"),
        QStringLiteral("send"), QStringLiteral("text"), QStringLiteral("delete"), QStringLiteral("change"),
        QStringLiteral("calendar"), QStringLiteral("event"), QStringLiteral("events"), QStringLiteral("reminder"),
        QStringLiteral("reminders"), QStringLiteral("meeting"), QStringLiteral("meetings"), QStringLiteral("message"),
        QStringLiteral("messages"), QStringLiteral("email"), QStringLiteral("emails"), QStringLiteral("mail"),
        QStringLiteral("call"), QStringLiteral("calls"), QStringLiteral("contact"), QStringLiteral("contacts"),
        QStringLiteral("file"), QStringLiteral("files"), QStringLiteral("said"), QStringLiteral("say"), QStringLiteral("unread"),
        QStringLiteral("today"), QStringLiteral("tomorrow"), QStringLiteral("yesterday"), QStringLiteral("tonight"),
        QStringLiteral("week"), QStringLiteral("weekend")};
    const QStringList words = wordsOf(prompt);
    // The live words go first, as a question may hold words of both sets: “What's the weather
    // today” has weather and today, and is routed live.
    if (hasAny(words, live))
        return QStringLiteral("live");
    if (hasAny(words, mine))
        return QStringLiteral("mine");
    return QStringLiteral("general");
}

// The first date written in the text, if any. A bare hour from 1 to 7 ("at 5") is read as the
// afternoon or evening, as people mean it when they plan.
std::optional<TextDetector::Match> firstDate(const QString &text, Date now)
{
    // Signs that the writer has settled the half of the day: a time with minutes, am or pm not
    // joined to other letters, or a Japanese word for a part of the day. Only the matched span is
    // searched for them.
    static const QRegularExpression written(QStringLiteral("\\d:\\d|(?<!\\p{L})[ap]\\.?m(?!\\p{L})|午前|午後|朝|夜"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (TextDetector::Match match : TextDetector::matches(text, now, QTimeZone::systemTimeZone())) {
        if (match.kind != TextDetector::Match::Kind::date || !match.date)
            continue;
        const int hour = match.date->toDateTime(QTimeZone::systemTimeZone()).time().hour();
        // A bare 5 detected as 05:00 becomes 17:00, while “5 am” and “5:00” stay as detected, and
        // so does a bare 8, which is outside the range.
        if (match.hasTime && hour >= 1 && hour <= 7 && !text.mid(match.start, match.length).contains(written))
            match.date = match.date->adding(12 * 3600);
        return match;
    }
    return std::nullopt;
}

// Without a time only the day is written, so an hour the user never gave does not show up in the
// arguments.
QString stamp(Date date, bool withTime)
{
    const QDateTime local = date.toDateTime(QTimeZone::systemTimeZone());
    return local.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

// Takes the prompt apart: the date goes into when, the command at the start is cut, and the
// remainder is the title. If “tomorrow at 5” is detected in “Remind me to call Ana tomorrow at 5”,
// the result is a reminder titled “Call Ana” for 17:00 the next day. Without a date, when is empty
// text.
QJsonObject addArguments(const GenerationSchema &schema, const QString &prompt, Date now)
{
    static const QSet<QString> eventWords{QStringLiteral("meeting"), QStringLiteral("event"), QStringLiteral("lunch"),
                                          QStringLiteral("dinner"), QStringLiteral("appointment"), QStringLiteral("party"),
                                          QStringLiteral("schedule"), QStringLiteral("calendar")};
    static const QSet<QString> noteWords{QStringLiteral("note"), QStringLiteral("jot"), QStringLiteral("memo")};
    const QStringList words = wordsOf(prompt);
    const QString kind = hasAny(words, eventWords) ? QStringLiteral("event")
                       : hasAny(words, noteWords)  ? QStringLiteral("note")
                                                   : QStringLiteral("reminder");
    QString title = prompt;
    QJsonObject arguments{{QStringLiteral("kind"), kind}, {QStringLiteral("when"), QString()}};
    if (const std::optional<TextDetector::Match> date = firstDate(prompt, now)) {
        // The span counts in the unchanged prompt, so the date must be removed before the command
        // is cut or spaces are folded.
        title.remove(date->start, date->length);
        arguments.insert(QStringLiteral("when"), stamp(*date->date, date->hasTime));
        // The end is counted from the start that firstDate returned, so a start moved to the
        // afternoon takes its end along.
        if (date->duration && schema.property(QStringLiteral("end")))
            arguments.insert(QStringLiteral("end"), stamp(date->date->adding(*date->duration), true));
    }
    static const QRegularExpression command(
        politely + QStringLiteral("(remind me (to|about|that)|remind me|add (a |an )?(reminder|event|note)( to| that)?|"
                       "make a note( that| of)?|note( that)?|create (a |an )?(reminder|event|note)?|schedule( a| an)?|add)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    title.remove(command);
    // A date taken out of the middle leaves two spaces, which are folded into one: “Lunch tomorrow
    // with Bo” becomes “Lunch with Bo”.
    title = title.simplified();
    static const QRegularExpression trailing(QStringLiteral("[\\s.,!?;:]+$"));
    title.remove(trailing);
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    arguments.insert(QStringLiteral("title"), title);
    return arguments;
}

// The plainest value of the schema: empty text, the first choice, the smallest number.
QJsonValue plainest(const GenerationSchema &schema)
{
    switch (schema.kind) {
    case GenerationSchema::Kind::text: return QString();
    // An empty list of choices gives an empty string here, where indexing would go out of range.
    case GenerationSchema::Kind::choice: return schema.choices.value(0);
    case GenerationSchema::Kind::integer: return qint64(schema.minimum.value_or(0));
    case GenerationSchema::Kind::object: {
        QJsonObject object;
        for (const GenerationSchema::Property &property : schema.properties) {
            if (property.required)
                object.insert(property.name, plainest(property.schema));
        }
        return object;
    }
    }
    return QJsonValue();
}

// The words of a question worth searching for.
QString searchWords(const QString &prompt)
{
    static const QSet<QString> skip{
        QStringLiteral("what"), QStringLiteral("who"), QStringLiteral("when"), QStringLiteral("where"), QStringLiteral("why"),
        QStringLiteral("how"), QStringLiteral("which"), QStringLiteral("is"), QStringLiteral("are"), QStringLiteral("was"),
        QStringLiteral("were"), QStringLiteral("do"), QStringLiteral("does"), QStringLiteral("did"), QStringLiteral("can"),
        QStringLiteral("i"), QStringLiteral("me"), QStringLiteral("my"), QStringLiteral("you"), QStringLiteral("the"),
        QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("to"),
        QStringLiteral("of"), QStringLiteral("in"), QStringLiteral("on"), QStringLiteral("at"), QStringLiteral("for"),
        QStringLiteral("with"), QStringLiteral("about"), QStringLiteral("any"), QStringLiteral("anything"),
        QStringLiteral("find"), QStringLiteral("show"), QStringLiteral("tell"), QStringLiteral("have"), QStringLiteral("has"),
        QStringLiteral("there"), QStringLiteral("please"), QStringLiteral("say"), QStringLiteral("said")};
    QStringList kept;
    for (const QString &word : wordsOf(prompt)) {
        if (!skip.contains(word))
            kept << word;
    }
    // “What did Ana say about the lease?” keeps ana and lease. When every word is skipped, as in
    // “Who are you”, the whole prompt is searched for, so the search is not left without words.
    return kept.isEmpty() ? prompt.simplified() : kept.join(QLatin1Char(' '));
}

// Null when the session does not offer the tool, which fittingCall tests before it chooses a call.
const LanguageModelTool *toolNamed(const LanguageModelSession &session, const QString &name)
{
    for (const LanguageModelTool &tool : session.tools()) {
        if (tool.name == name)
            return &tool;
    }
    return nullptr;
}

// The tool call that fits the question: a card for a request to add, a day, the latest of an
// app, else a word search.
std::optional<std::pair<QString, QJsonObject>> fittingCall(const LanguageModelSession &session, const QString &prompt)
{
    // This comes first because a request to add often names a day too: “Remind me to call Ana
    // tomorrow” must make a card and not list tomorrow.
    if (const LanguageModelTool *add = toolNamed(session, QStringLiteral("add")); add && asksToAdd(prompt))
        return std::pair(add->name, addArguments(add->arguments, prompt, Clock::current().now()));
    static const QSet<QString> dayWords{QStringLiteral("today"), QStringLiteral("tomorrow"), QStringLiteral("yesterday")};
    static const QSet<QString> latestWords{QStringLiteral("latest"), QStringLiteral("newest"), QStringLiteral("recent"),
                                           QStringLiteral("last")};
    const QStringList words = wordsOf(prompt);
    const auto dayWord = std::find_if(words.cbegin(), words.cend(), [](const QString &word) { return dayWords.contains(word); });
    const std::optional<TextDetector::Match> date = firstDate(prompt, Clock::current().now());
    const auto latest = std::find_if(words.cbegin(), words.cend(), [](const QString &word) { return latestWords.contains(word); });
    // A day word wins over a detected date and is passed on as a word; a detected date goes as
    // yyyy-MM-dd. The condition ensures that date is only read when it holds a value.
    if (toolNamed(session, QStringLiteral("day")) && (dayWord != words.cend() || date)) {
        const QString day = dayWord != words.cend() ? *dayWord : stamp(*date->date, false);
        return std::pair(QStringLiteral("day"), QJsonObject{{QStringLiteral("date"), day}});
    }
    // The word right after is taken as the app: “latest email from Bo” gives email. With no word
    // after it, the question goes on to the word search.
    if (toolNamed(session, QStringLiteral("latest")) && latest != words.cend() && latest + 1 != words.cend())
        return std::pair(QStringLiteral("latest"), QJsonObject{{QStringLiteral("app"), *(latest + 1)}});
    if (toolNamed(session, QStringLiteral("find")))
        return std::pair(QStringLiteral("find"), QJsonObject{{QStringLiteral("words"), searchWords(prompt)}});
    return std::nullopt;
}

} // namespace

QJsonValue LocalModel::fill(const GenerationSchema &schema, const QString &prompt, Date now)
{
    if (schema.kind == GenerationSchema::Kind::object) {
        const GenerationSchema::Property *routeProperty = schema.property(QStringLiteral("route"));
        if (routeProperty && routeProperty->schema.choices == routeChoices)
            return QJsonObject{{QStringLiteral("route"), route(prompt)}};
        if (schema.property(QStringLiteral("kind")) && schema.property(QStringLiteral("title")) && schema.property(QStringLiteral("when")))
            return addArguments(schema, prompt, now);
    }
    return plainest(schema);
}

QCoro::Task<QJsonValue> LocalModel::respond(LanguageModelSession &, const QString &prompt, const GenerationSchema &schema)
{
    // The text after the empty line is cut off first, or its words would count in the route and
    // end up in the title.
    co_return fill(schema, question(prompt), Clock::current().now());
}

// prompt is taken by value, so the coroutine keeps its own copy; session is a reference and must
// outlive the task.
QCoro::Task<QString> LocalModel::answerWithTools(LanguageModelSession &session, QString prompt)
{
    const std::optional<std::pair<QString, QJsonObject>> call = fittingCall(session, question(prompt));
    if (!call)
        co_return noToolsAnswer;
    const QString output = co_await session.callTool(call->first, call->second);
    // The tool's name goes along because LocalAnswer reads the output of add and day by rules of
    // their own.
    co_return LocalAnswer::from(call->first, output);
}

QCoro::Task<QString> LocalModel::stream(LanguageModelSession &session, const QString &prompt)
{
    QString answer = noToolsAnswer;
    if (!session.tools().isEmpty())
        answer = co_await answerWithTools(session, prompt);
    // Empty parts are kept and each part is joined again by one space, so the text ends up equal
    // to the answer. Even an empty answer has one part and is delivered once.
    const QStringList words = answer.split(QLatin1Char(' '));
    QString text;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += words[i];
        co_await session.pause(0);
        // Each delivery carries the whole text so far, not just the new word.
        session.deliver(text);
    }
    co_return text;
}
