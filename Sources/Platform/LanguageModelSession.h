#pragma once

#include "Clock.h"
#include "LanguageModel.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// One conversation with a language model: its instructions and tools stay with it, and its
// transcript keeps every earlier request, so a follow-up is read in their light. One request
// at a time: a second one while the first runs fails with concurrentRequests. Everything,
// snapshots included, happens on the thread the session lives on (the main thread).
class LanguageModelSession : public QObject {
    Q_OBJECT
public:
    struct Entry {
        enum class Kind { prompt, response, toolCall, toolOutput };
        Kind kind = Kind::prompt;
        QString text;
        // toolCall, toolOutput: the tool's name.
        QString tool;
        bool operator==(const Entry &) const = default;
    };

    LanguageModelSession(std::shared_ptr<LanguageModel> model, QList<LanguageModelTool> tools, QString instructions,
                         QObject *parent = nullptr);
    ~LanguageModelSession() override;

    const QString &instructions() const { return sessionInstructions; }
    const QList<LanguageModelTool> &tools() const { return sessionTools; }
    const QList<Entry> &transcript() const { return entries; }
    bool isResponding() const { return busy; }

    // A value of the schema's type, read with greedy sampling, the schema shown in the prompt.
    // Throws GenerationError (a misfit is a decodingFailure) or GenerationCancelled.
    QCoro::Task<QJsonValue> respond(const QString &prompt, const GenerationSchema &schema);
    // The streamed answer: snapshot gets each whole text so far, in order; answers the last.
    // Throws as respond does; an error ends the stream.
    QCoro::Task<QString> streamResponse(const QString &prompt, std::function<void(const QString &snapshot)> snapshot);
    // Ends the running request with GenerationCancelled at its next step.
    void cancel();

    // For the model: calls a tool with arguments it generated, decoded through the tool's
    // schema, and records both in the transcript.
    QCoro::Task<QString> callTool(const QString &name, const QJsonValue &arguments);
    // For the model: hands a snapshot of the streamed text to the caller.
    void deliver(const QString &snapshot);
    // For the model: waits on the process clock; throws GenerationCancelled when cancelled.
    QCoro::Task<void> pause(double seconds);
    void checkCancelled() const;

signals:
    void woke();

private:
    // Marks the session busy for one request, or refuses a second one.
    void begin(const QString &prompt);
    void end();

    std::shared_ptr<LanguageModel> model;
    QList<LanguageModelTool> sessionTools;
    QString sessionInstructions;
    QList<Entry> entries;
    std::function<void(const QString &)> onSnapshot;
    bool busy = false;
    bool cancelled = false;
    std::optional<Clock::TimerId> pauseTimer;
};
