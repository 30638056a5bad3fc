#pragma once

#include "AgentServer/AgentDesk.h"
#include "Model/AppModel.h"
#include "Model/Refusal.h"
#include "QuilloryApp/Support/ModelFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace DeskFixture {

// A model outside demo mode in Berlin on Friday 1 May 2026, 09:00, over an index the test fills
// first, with agent connect on.
class Test : public ModelFixture::Test {
protected:
    void SetUp() override
    {
        ModelFixture::Test::SetUp();
        clock.set(berlin(2026, 5, 1, 9, 0));
        defaults->set(QStringLiteral("agent.on"), true);
    }

    static Date berlin(int year, int month, int day, int hour = 0, int minute = 0)
    {
        return ModelFixture::at("Europe/Berlin", year, month, day, hour, minute);
    }

    // Makes the model and answers its desk once the launch's first reads have landed, so that
    // none of them lands in the middle of the test.
    AgentDesk &open(const QStringList &arguments = {})
    {
        model = make(arguments);
        EXPECT_TRUE(until([&] { return model->tasks().unfinished() == 0; }));
        return *model->agents;
    }
    AgentDesk &desk() { return *model->agents; }

    // The reply object to one request line.
    QJsonObject answer(const QByteArray &line)
    {
        const QByteArray reply = run(desk().answer(line));
        EXPECT_FALSE(reply.contains('\n'));
        return QJsonDocument::fromJson(reply).object();
    }

    QJsonObject call(const QString &tool, const QJsonObject &args = {}, const QString &agent = QStringLiteral("Tester"))
    {
        const QJsonObject request{{QStringLiteral("tool"), tool}, {QStringLiteral("args"), args}, {QStringLiteral("agent"), agent}};
        return answer(QJsonDocument(request).toJson(QJsonDocument::Compact));
    }

    // The result text of a tool that succeeds, as JSON; a failure fails the test.
    QJsonObject result(const QString &tool, const QJsonObject &args = {})
    {
        const QJsonObject reply = call(tool, args);
        EXPECT_FALSE(reply.value(QLatin1String("error")).toBool()) << reply.value(QLatin1String("text")).toString().toStdString();
        return QJsonDocument::fromJson(reply.value(QLatin1String("text")).toString().toUtf8()).object();
    }

    // The refusal text of a tool that fails; a success fails the test.
    QString refusal(const QString &tool, const QJsonObject &args = {})
    {
        const QJsonObject reply = call(tool, args);
        EXPECT_TRUE(reply.value(QLatin1String("error")).toBool()) << reply.value(QLatin1String("text")).toString().toStdString();
        return reply.value(QLatin1String("text")).toString();
    }

    // The newest log line, and the lines of the desk's log, newest first.
    QString lastLine() { return desk().log().isEmpty() ? QString() : desk().log().first().line; }
    QStringList lines()
    {
        QStringList all;
        for (const AgentAction &action : desk().log())
            all.append(action.line);
        return all;
    }

    ModelFixture::ScopedMachineZone machineZone{"Europe/Berlin"};
    std::unique_ptr<AppModel> model;
};

} // namespace DeskFixture
