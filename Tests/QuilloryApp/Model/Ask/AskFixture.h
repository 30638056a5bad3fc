#pragma once

#include "AgentServer/AgentDesk.h"
#include "Fixtures/ItemFactory.h"
#include "LanguageModelSession.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskBox.h"
#include "Model/DisplayTime.h"
#include "QuilloryApp/Support/ModelFixture.h"
#include "ScriptedModel.h"

#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const AskBox::Phrase &phrase, std::ostream *out)
{
    *out << phrase.start.toStdString() << " to " << phrase.end.value_or(QStringLiteral("-")).toStdString()
         << (phrase.hasTime ? " with time" : " without time");
}
inline void PrintTo(const AskBox::Way &way, std::ostream *out)
{
    *out << "way " << int(way.kind) << ' ' << (way.app ? rawValue(*way.app).toStdString() : "-") << ' ' << way.name.toStdString();
}
inline void PrintTo(const AskBox::Answer &answer, std::ostream *out)
{
    *out << answer.answer.toStdString() << " (" << answer.items.size() << " items)";
}

namespace AskFixture {

// Berlin, Monday 5 January 2026, 10:00.
inline Date berlin(int year, int month, int day, int hour = 0, int minute = 0)
{
    return ModelFixture::at("Europe/Berlin", year, month, day, hour, minute);
}

// The scripted model, and for each streamed request how many prompts its session had seen
// (1 for a new session) and the tool outputs the request got.
class Recorder final : public LanguageModel {
public:
    struct Request {
        QString prompt;
        int prompts = 0;
        QStringList outputs;
    };

    ScriptedModel script;
    QList<Request> requests;
    // Streamed requests whose prompt begins so say "Looking" first and wait a second.
    QString talksFirst;

    Availability availability() const override { return script.availability(); }
    QCoro::Task<QJsonValue> respond(LanguageModelSession &session, const QString &prompt, const GenerationSchema &schema) override
    {
        co_return co_await script.respond(session, prompt, schema);
    }
    QCoro::Task<QString> stream(LanguageModelSession &session, const QString &prompt) override
    {
        int prompts = 0;
        for (const LanguageModelSession::Entry &entry : session.transcript())
            prompts += entry.kind == LanguageModelSession::Entry::Kind::prompt ? 1 : 0;
        const qsizetype before = session.transcript().size();
        if (!talksFirst.isEmpty() && prompt.startsWith(talksFirst)) {
            session.deliver(QStringLiteral("Looking"));
            co_await session.pause(1);
        }
        const QString text = co_await script.stream(session, prompt);
        QStringList outputs;
        for (const LanguageModelSession::Entry &entry : session.transcript().mid(before)) {
            if (entry.kind == LanguageModelSession::Entry::Kind::toolOutput)
                outputs << entry.text;
        }
        requests.append({prompt, prompts, outputs});
        co_return text;
    }
};

inline ScriptedModel::Reply routed(const QString &question, const QString &route)
{
    ScriptedModel::Reply reply;
    reply.prompt = question;
    reply.value = QJsonObject{{QStringLiteral("route"), route}};
    return reply;
}

inline ScriptedModel::Reply streamed(const QString &question, const QStringList &snapshots, QList<ScriptedModel::ToolCall> tools = {})
{
    ScriptedModel::Reply reply;
    reply.prompt = AskBox::prompt(question);
    reply.snapshots = snapshots;
    reply.toolCalls = std::move(tools);
    return reply;
}

inline Item dated(Source source, const QString &key, const QString &title, Date modified, const QString &body = QString())
{
    Item item = ItemFactory::item(source, key, title, body);
    item.modified = modified;
    return item;
}

// A model in Berlin over an index the test seeds first, its Ask box on a scripted model.
class Test : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        clock.set(berlin(2026, 1, 5, 10, 0));
    }

    AskBox &open(const QStringList &arguments = {})
    {
        model = make(arguments);
        model->time().setZone(QStringLiteral("Europe/Berlin"));
        spin();
        recorder = std::make_shared<Recorder>();
        model->ask().setLanguageModel(recorder);
        return model->ask();
    }
    AskBox &ask() { return model->ask(); }
    ScriptedModel &script() { return recorder->script; }

    // Serves the event loop, the clock moving on a little each turn, until the task ends.
    void finish(const TaskHandle &task)
    {
        ASSERT_TRUE(task);
        EXPECT_TRUE(until([&] {
            clock.advance(0.05);
            return task.isFinished();
        }));
    }
    // Sends a question and answers it to the end; the turn it made.
    AskBox::Turn answered(const QString &question)
    {
        const TaskHandle task = ask().send(question);
        finish(task);
        return ask().turns().isEmpty() ? AskBox::Turn() : ask().turns().last();
    }

    ModelFixture::ScopedMachineZone machineZone{"Europe/Berlin"};
    std::unique_ptr<AppModel> model;
    std::shared_ptr<Recorder> recorder;
};

} // namespace AskFixture
