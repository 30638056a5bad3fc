/*
 * Plays back prepared replies in place of a real language model. load builds the list from a JSON
 * file; respond and stream both go through take, which records the request and removes the
 * matching reply, and then through callTools, which runs the reply's tool calls in the session.
 * After that respond returns the reply's value, while stream delivers its snapshots and returns
 * the last. Each reply serves one request, so list order decides between several that match.
 */
#include "ScriptedModel.h"

#include "LanguageModelSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ScriptedModel::ScriptedModel(QList<Reply> replies, Availability availability)
    : replies(std::move(replies)), available(availability)
{
}

ScriptedModel ScriptedModel::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TextError(QStringLiteral("cannot read the model script ") + path + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns what it has when reading breaks off, so the error is checked separately to
    // keep a cut-off file from being parsed.
    if (file.error() != QFileDevice::NoError)
        throw TextError(QStringLiteral("cannot read the model script ") + path + QStringLiteral(": ") + file.errorString());
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    const auto bad = [&](const QString &what) {
        return TextError(QStringLiteral("the model script ") + path + QStringLiteral(" is not usable: ") + what);
    };
    // Valid JSON such as an array has no parse error to report, so it needs a message of its own.
    if (!document.isObject())
        throw bad(parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("it is not a JSON object"));
    const QJsonObject root = document.object();
    Availability availability = Availability::yes;
    if (const QJsonValue value = root.value(QStringLiteral("availability")); !value.isUndefined()) {
        const std::optional<Availability> read = availabilityFromRaw(value.toString());
        if (!read)
            throw bad(QStringLiteral("unknown availability"));
        availability = *read;
    }
    QList<Reply> replies;
    // A missing list, or one that is not an array, gives no replies; requests are then refused
    // until add supplies some.
    const QJsonArray list = root.value(QStringLiteral("replies")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject object = list[i].toObject();
        // Replies are counted from 1 in messages, so list[0] is "reply 1".
        const QString where = QStringLiteral("reply ") + QString::number(i + 1) + QStringLiteral(": ");
        Reply reply;
        reply.prompt = object.value(QStringLiteral("prompt")).toString();
        for (const QJsonValue &call : object.value(QStringLiteral("tools")).toArray()) {
            const QString name = call.toObject().value(QStringLiteral("name")).toString();
            if (name.isEmpty())
                throw bad(where + QStringLiteral("a tool call without a name"));
            reply.toolCalls.append(ToolCall{name, call.toObject().value(QStringLiteral("arguments"))});
        }
        // Testing for the key keeps a JSON null apart from a missing value: respond returns the
        // null, but throws a decoding failure when the key is absent.
        if (object.contains(QStringLiteral("value")))
            reply.value = object.value(QStringLiteral("value"));
        for (const QJsonValue &snapshot : object.value(QStringLiteral("snapshots")).toArray())
            reply.snapshots.append(snapshot.toString());
        if (const QJsonValue error = object.value(QStringLiteral("error")); !error.isUndefined()) {
            reply.error = GenerationError::fromRaw(error.toString());
            if (!reply.error)
                throw bad(where + QStringLiteral("unknown error \"") + error.toString() + QLatin1Char('"'));
        }
        // A delay that is missing or not a number counts as 0, which means no pause.
        reply.delay = object.value(QStringLiteral("delay")).toDouble(0);
        if (reply.delay < 0)
            throw bad(where + QStringLiteral("a negative delay"));
        replies.append(reply);
    }
    return ScriptedModel(replies, availability);
}

ScriptedModel::Reply ScriptedModel::take(LanguageModelSession &session, const QString &prompt,
                                         const std::optional<GenerationSchema> &schema)
{
    QStringList tools;
    for (const LanguageModelTool &tool : session.tools())
        tools << tool.name;
    // Recorded before the search, so that received() also shows a request that no reply matches.
    got.append(Received{session.instructions(), tools, prompt, schema});
    // The first match wins, not the closest. With a reply for any prompt listed before one for
    // "hi", the prompt "hi" takes the general one, so general replies belong at the end.
    const auto found = std::find_if(replies.begin(), replies.end(),
                                    [&](const Reply &reply) { return reply.prompt.isEmpty() || reply.prompt == prompt; });
    if (found == replies.end())
        throw GenerationError(GenerationError::Kind::refusal, QStringLiteral("The script has no reply to \"") + prompt + QStringLiteral("\"."));
    // Copied out first, because erase destroys the element and invalidates the iterator.
    const Reply reply = *found;
    replies.erase(found);
    return reply;
}

// The reply is taken by value so that the coroutine owns its copy while it is suspended between
// calls.
QCoro::Task<void> ScriptedModel::callTools(LanguageModelSession &session, Reply reply)
{
    for (const ToolCall &call : std::as_const(reply.toolCalls)) {
        if (reply.delay > 0)
            co_await session.pause(reply.delay);
        co_await session.callTool(call.name, call.arguments);
    }
}

QCoro::Task<QJsonValue> ScriptedModel::respond(LanguageModelSession &session, const QString &prompt, const GenerationSchema &schema)
{
    const Reply reply = take(session, prompt, schema);
    co_await callTools(session, reply);
    // One more pause comes before the answer itself: with a delay of 0.5 and two tool calls,
    // respond pauses three times, 1.5 seconds in all.
    if (reply.delay > 0)
        co_await session.pause(reply.delay);
    // The error is checked before the value, so a reply that has both throws.
    if (reply.error)
        throw GenerationError(*reply.error, QStringLiteral("The script answers ") + GenerationError::rawValue(*reply.error) + QLatin1Char('.'));
    if (!reply.value)
        throw GenerationError(GenerationError::Kind::decodingFailure, QStringLiteral("The script gives no value to \"") + prompt + QStringLiteral("\"."));
    co_return *reply.value;
}

QCoro::Task<QString> ScriptedModel::stream(LanguageModelSession &session, const QString &prompt)
{
    const Reply reply = take(session, prompt, std::nullopt);
    co_await callTools(session, reply);
    QString text;
    // Each snapshot is a whole text, so it replaces the one before instead of being added to it.
    // Without snapshots the result is empty.
    for (const QString &snapshot : reply.snapshots) {
        if (reply.delay > 0)
            co_await session.pause(reply.delay);
        session.deliver(snapshot);
        text = snapshot;
    }
    // By now the snapshots have been delivered, so a session can receive text and still see the
    // request fail.
    if (reply.error)
        throw GenerationError(*reply.error, QStringLiteral("The script answers ") + GenerationError::rawValue(*reply.error) + QLatin1Char('.'));
    co_return text;
}
