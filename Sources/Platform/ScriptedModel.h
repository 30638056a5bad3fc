#pragma once

#include "GenerationError.h"
#include "LanguageModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A language model that answers from a script, for tests and scripted runs: each request takes
// the first unused reply whose prompt matches, makes its tool calls (decoded through the tools'
// own schemas), then gives its value, its snapshots or its error. It keeps what it was asked.
class ScriptedModel final : public LanguageModel {
public:
    struct ToolCall {
        QString name;
        QJsonValue arguments;
    };
    struct Reply {
        // The prompt it answers, exactly; empty answers any.
        QString prompt;
        QList<ToolCall> toolCalls;
        // A guided response.
        std::optional<QJsonValue> value;
        // A streamed response, whole texts in order.
        QStringList snapshots;
        // Thrown after the tool calls and snapshots.
        std::optional<GenerationError::Kind> error;
        // Seconds on the process clock before each tool call and snapshot.
        double delay = 0;
    };
    // One request as the model got it.
    struct Received {
        QString instructions;
        QStringList tools;
        QString prompt;
        std::optional<GenerationSchema> schema;
    };

    explicit ScriptedModel(QList<Reply> replies = {}, Availability availability = Availability::yes);

    // A script file: {"availability": "yes", "replies": [{"prompt": ..., "tools": [{"name": ...,
    // "arguments": {...}}], "value": ..., "snapshots": [...], "error": "rateLimited", "delay": 0.5}]}.
    // Throws TextError naming what is wrong with it.
    static ScriptedModel load(const QString &path);

    void add(const Reply &reply) { replies.append(reply); }
    const QList<Received> &received() const { return got; }

    Availability availability() const override { return available; }
    QCoro::Task<QJsonValue> respond(LanguageModelSession &session, const QString &prompt, const GenerationSchema &schema) override;
    QCoro::Task<QString> stream(LanguageModelSession &session, const QString &prompt) override;

private:
    // Records the request and takes its reply; throws when the script has none.
    Reply take(LanguageModelSession &session, const QString &prompt, const std::optional<GenerationSchema> &schema);
    static QCoro::Task<void> callTools(LanguageModelSession &session, Reply reply);

    QList<Reply> replies;
    Availability available;
    QList<Received> got;
};
