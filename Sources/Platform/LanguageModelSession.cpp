/*
 * Carries a request from the caller to the model and back, recording the steps in the transcript.
 * A request opens with begin, awaits the model and closes with end; meanwhile the model calls back
 * into the same session to run tools, deliver snapshots or pause. Cancelling sets a flag that
 * these steps test, and wakes a pause at once. The session can be destroyed during an await, so a
 * QPointer is tested before members are used again.
 */
#include "LanguageModelSession.h"

#include "GenerationError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <qcoro/qcorosignal.h>

LanguageModelSession::LanguageModelSession(std::shared_ptr<LanguageModel> model, QList<LanguageModelTool> tools,
                                           QString instructions, QObject *parent)
    : QObject(parent), model(std::move(model)), sessionTools(std::move(tools)), sessionInstructions(std::move(instructions))
{
}

LanguageModelSession::~LanguageModelSession()
{
    // The timer's callback captures this, so a pending timer must not outlive the session.
    if (pauseTimer)
        Clock::current().cancel(*pauseTimer);
}

void LanguageModelSession::begin(const QString &prompt)
{
    // Thrown before any state changes, and outside the callers' try blocks, so a refused request
    // neither ends the running one nor leaves a prompt in the transcript.
    if (busy)
        throw GenerationError(GenerationError::Kind::concurrentRequests,
                              QStringLiteral("The session is already answering a request."));
    busy = true;
    cancelled = false;
    entries.append(Entry{Entry::Kind::prompt, prompt, QString()});
}

void LanguageModelSession::end()
{
    busy = false;
    cancelled = false;
    onSnapshot = nullptr;
}

QCoro::Task<QJsonValue> LanguageModelSession::respond(const QString &prompt, const GenerationSchema &schema)
{
    begin(prompt);
    QPointer<LanguageModelSession> self(this);
    // The failure is held until end has run, so the session is free again before the caller sees
    // the exception.
    std::exception_ptr failure;
    QJsonValue value;
    try {
        const QJsonValue generated = co_await model->respond(*this, prompt, schema);
        if (!self)
            throw GenerationCancelled();
        checkCancelled();
        value = schema.decode(generated);
        // QJsonDocument takes only an object or array at its root, so the value is wrapped in an
        // array and the outer brackets are cut off: ["hi"] is recorded as "hi".
        const QJsonArray wrapped{value};
        const QByteArray json = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
        entries.append(Entry{Entry::Kind::response, QString::fromUtf8(json.mid(1, json.size() - 2)), QString()});
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        end();
    if (failure)
        std::rethrow_exception(failure);
    co_return value;
}

QCoro::Task<QString> LanguageModelSession::streamResponse(const QString &prompt, std::function<void(const QString &)> snapshot)
{
    begin(prompt);
    // Set only after begin succeeds; otherwise a refused request would take over the running one's
    // callback.
    onSnapshot = std::move(snapshot);
    QPointer<LanguageModelSession> self(this);
    std::exception_ptr failure;
    QString text;
    try {
        text = co_await model->stream(*this, prompt);
        if (!self)
            throw GenerationCancelled();
        checkCancelled();
        entries.append(Entry{Entry::Kind::response, text, QString()});
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        end();
    if (failure)
        std::rethrow_exception(failure);
    co_return text;
}

void LanguageModelSession::cancel()
{
    if (!busy)
        return;
    cancelled = true;
    if (pauseTimer) {
        Clock::current().cancel(*pauseTimer);
        pauseTimer.reset();
        // The cancelled timer will not fire, so this signal is what resumes pause, which then
        // finds the flag set and throws.
        emit woke();
    }
}

void LanguageModelSession::checkCancelled() const
{
    if (cancelled)
        throw GenerationCancelled();
}

QCoro::Task<QString> LanguageModelSession::callTool(const QString &name, const QJsonValue &arguments)
{
    checkCancelled();
    const auto tool = std::find_if(sessionTools.cbegin(), sessionTools.cend(),
                                   [&](const LanguageModelTool &each) { return each.name == name; });
    if (tool == sessionTools.cend())
        throw GenerationError(GenerationError::Kind::decodingFailure,
                              QStringLiteral("Cannot decode a call of \"") + name + QStringLiteral("\": the session has no such tool."));
    const QJsonObject decoded = tool->arguments.decode(arguments).toObject();
    entries.append(Entry{Entry::Kind::toolCall, QString::fromUtf8(QJsonDocument(decoded).toJson(QJsonDocument::Compact)), name});
    // Copied into this coroutine's frame, because the tool list goes away with the session and the
    // callable must last while its task is suspended.
    const std::function<QCoro::Task<QString>(const QJsonObject &)> call = tool->call;
    QPointer<LanguageModelSession> self(this);
    const QString output = co_await call(decoded);
    if (!self)
        throw GenerationCancelled();
    // Recorded before the cancel check, so a tool that has already run keeps its output in the
    // transcript.
    entries.append(Entry{Entry::Kind::toolOutput, output, name});
    checkCancelled();
    co_return output;
}

void LanguageModelSession::deliver(const QString &snapshot)
{
    checkCancelled();
    if (onSnapshot)
        onSnapshot(snapshot);
}

QCoro::Task<void> LanguageModelSession::pause(double seconds)
{
    checkCancelled();
    QPointer<LanguageModelSession> self(this);
    pauseTimer = Clock::current().after(seconds, this, [this] {
        pauseTimer.reset();
        emit woke();
    });
    co_await qCoro(this, &LanguageModelSession::woke);
    if (!self)
        throw GenerationCancelled();
    checkCancelled();
}

#include "moc_LanguageModelSession.cpp"
