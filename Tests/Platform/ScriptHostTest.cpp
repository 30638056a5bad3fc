#include "ScriptHost.h"
#include "Workspace.h"

#include <gtest/gtest.h>

TEST(ScriptHost, KnownScriptAnswersItsResultWithALineFeed)
{
    const QString script = QStringLiteral("on run argv\n\treturn item 1 of argv\nend run\n");
    const ScriptHost::Registration registration(script, [](const QStringList &arguments) { return arguments.value(0); });
    const ScriptHost::Outcome outcome = ScriptHost::interpret(script.toUtf8(), {QStringLiteral("word")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, QByteArray("word\n"));
    EXPECT_TRUE(outcome.err.isEmpty());
}

TEST(ScriptHost, UnknownScriptsAndFailingHandlers)
{
    const QString script = QStringLiteral("tell application \"Notes\" to count notes");
    {
        const ScriptHost::Registration registration(script, [](const QStringList &) -> QString {
            throw ScriptHost::Failure(QStringLiteral("Notes got an error: no account"), 3);
        });
        const ScriptHost::Outcome failed = ScriptHost::interpret(script.toUtf8(), {});
        EXPECT_EQ(failed.status, 3);
        EXPECT_EQ(failed.err, QByteArray("Notes got an error: no account\n"));
        EXPECT_TRUE(failed.out.isEmpty());

        // Recognition is by the exact text: one more blank is another script.
        const ScriptHost::Outcome other = ScriptHost::interpret(script.toUtf8() + ' ', {});
        EXPECT_NE(other.status, 0);
        EXPECT_EQ(other.err, QByteArray(ScriptHost::unknownScript) + '\n');
    }
    // A dropped registration no longer answers.
    EXPECT_NE(ScriptHost::interpret(script.toUtf8(), {}).status, 0);
}

TEST(ScriptHost, InterpreterPathIsConfigurable)
{
    EXPECT_TRUE(ScriptHost::interpreterPath().endsWith(QLatin1String("/quillory-script")));
    ScriptHost::setInterpreterPath(QStringLiteral("/opt/test/interp"));
    EXPECT_EQ(ScriptHost::interpreterPath(), QStringLiteral("/opt/test/interp"));
    ScriptHost::setInterpreterPath(std::nullopt);
    EXPECT_TRUE(ScriptHost::interpreterPath().endsWith(QLatin1String("/quillory-script")));
}

TEST(ScriptHost, PermissionFollowsWhetherTheAppIsHere)
{
    EXPECT_EQ(ScriptHost::permission(QStringLiteral("com.apple.Notes"), false), 0);
    EXPECT_EQ(ScriptHost::permission(QStringLiteral("com.example.nowhere"), true), -600);
}
