/*
 * Runs scripts through ScriptHost, which looks up a handler by the script's exact text and turns
 * its result or failure into a status, output and error text. A Registration ties a handler to a
 * script for as long as the object lives, so it must exist while the script is interpreted. The
 * later tests cover the input format that carries arguments ahead of the script: encodeInput
 * writes it, decodeInput reads it strictly, and interpretInput decodes and then runs.
 */
#include "ScriptHost.h"
#include "Workspace.h"

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

TEST(ScriptHost, KnownScriptAnswersItsResultWithALineFeed)
{
    const QString script = QStringLiteral("on run argv\n\treturn item 1 of argv\nend run\n");
    // Must be kept in a named variable: a temporary would be gone before interpret runs.
    const ScriptHost::Registration registration(script, [](const QStringList &arguments) { return arguments.value(0); });
    const ScriptHost::Outcome outcome = ScriptHost::interpret(script.toUtf8(), {QStringLiteral("word")});
    EXPECT_EQ(outcome.status, 0);
    // The handler returns "word"; the line feed is added by the host.
    EXPECT_EQ(outcome.out, QByteArray("word\n"));
    EXPECT_TRUE(outcome.err.isEmpty());
}

TEST(ScriptHost, UnknownScriptsAndFailingHandlers)
{
    const QString script = QStringLiteral("tell application \"Notes\" to count notes");
    {
        const ScriptHost::Registration registration(script, [](const QStringList &) -> QString {
            // The failure's text goes to err with a line feed, its number becomes the status, and
            // out stays empty.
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
    // An empty optional brings the default back; otherwise the override would carry over into
    // later tests in the same process.
    ScriptHost::setInterpreterPath(std::nullopt);
    EXPECT_TRUE(ScriptHost::interpreterPath().endsWith(QLatin1String("/quillory-script")));
}

TEST(ScriptHost, PermissionFollowsWhetherTheAppIsHere)
{
    EXPECT_EQ(ScriptHost::permission(QStringLiteral("com.apple.Notes"), false), 0);
    EXPECT_EQ(ScriptHost::permission(QStringLiteral("com.example.nowhere"), true), -600);
}

TEST(ScriptHost, FailureIsATextErrorWithAStatus)
{
    const ScriptHost::Failure failure(QStringLiteral("Mail got an error: \u00e9"), 4);
    // Seen through the base class, the text stays the same, and what() gives it as UTF-8.
    const TextError &error = failure;
    EXPECT_EQ(error.message(), QStringLiteral("Mail got an error: \u00e9"));
    EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Mail got an error: \u00e9"));
    EXPECT_EQ(failure.status(), 4);
    // A status of 0 would read as success, so it is raised to 1, which is also the default.
    EXPECT_EQ(ScriptHost::Failure(QStringLiteral("x"), 0).status(), 1);
    EXPECT_EQ(ScriptHost::Failure(QStringLiteral("x")).status(), 1);
}

TEST(ScriptHost, InputCarriesArgumentsAheadOfTheScript)
{
    // The header line holds the argument count, then each length: two arguments of 2 and 0 bytes.
    // The arguments follow without separators, and the rest is the script.
    EXPECT_EQ(ScriptHost::encodeInput("s", {QStringLiteral("ab"), QString()}), QByteArray("2 2 0\nabs"));
    EXPECT_EQ(ScriptHost::encodeInput("", {}), QByteArray("0\n"));
    // Lengths count UTF-8 bytes, not characters, so one accented letter counts as 2.
    EXPECT_EQ(ScriptHost::encodeInput("on run\n", {QStringLiteral("\u00e9")}), QByteArray("1 2\n\xc3\xa9on run\n"));

    // Line feeds, digits, quotes, a byte order mark and a NUL survive because arguments are cut by
    // length, not by a separator.
    const QStringList odd = {QString(), QStringLiteral(" "), QStringLiteral("line\nfeed\n"), QStringLiteral("3 4\n5"),
                             QStringLiteral("\"q\";$(x)`y`"), QStringLiteral("\ufeffbom"), QStringLiteral("\U0001F600 \u00e9"),
                             QString(QChar(0)) + QStringLiteral("nul")};
    // Starts like a header, to show that decoding stops after the first line and leaves the script
    // as it is.
    const QByteArray script = "12 0\nnot a header: the script itself\n";
    EXPECT_EQ(ScriptHost::decodeInput(ScriptHost::encodeInput(script, odd)), (ScriptHost::Input{script, odd}));
    EXPECT_EQ(ScriptHost::decodeInput(ScriptHost::encodeInput(QByteArray(), {})), (ScriptHost::Input{}));
}

TEST(ScriptHost, MalformedInputIsRefusedWithStatusTwo)
{
    // Fields are split at single spaces, so a trailing or doubled blank makes an empty extra
    // length. Numbers are plain decimal digits without sign, leading zero or overflow. In "2 1 5"
    // the first argument takes "a", which leaves 3 bytes for a length of 5. The bytes ed a0 80
    // encode a lone surrogate, which UTF-8 does not allow.
    const struct {
        QByteArray input;
        const char *flaw;
    } cases[] = {
        {"", "no header line"},
        {"tell application \"Notes\"", "no header line"},
        {"\nscript", "the argument count is not a decimal number"},
        {"on run argv\nreturn 1", "the argument count is not a decimal number"},
        {"+1 1\nas", "the argument count is not a decimal number"},
        {"01 1\nas", "the argument count is not a decimal number"},
        {"1 1 \nas", "2 lengths for 1 arguments"},
        {"1  1\nas", "2 lengths for 1 arguments"},
        {"2 1\nas", "1 lengths for 2 arguments"},
        {"0 1\nas", "1 lengths for 0 arguments"},
        {"1\nas", "0 lengths for 1 arguments"},
        {"1 1\r\nas", "the length of argument 1 is not a decimal number"},
        {"2 1 -1\nas", "the length of argument 2 is not a decimal number"},
        {"1 0x1\nas", "the length of argument 1 is not a decimal number"},
        {"1 99999999999999999999999\nas", "the length of argument 1 is not a decimal number"},
        {"99999999999999999999999\n", "the argument count is not a decimal number"},
        {"2 1 5\nabcd", "argument 2 runs past the end of the input"},
        {"1 1\n", "argument 1 runs past the end of the input"},
        {"1 1\n\xff", "argument 1 is not UTF-8"},
        {"1 2\n\xed\xa0\x80", "argument 1 is not UTF-8"},
    };
    for (const auto &c : cases) {
        try {
            ScriptHost::decodeInput(c.input);
            // Reached when decodeInput did not throw, so wrongly accepted input is reported and
            // the loop goes on.
            ADD_FAILURE() << "taken: " << c.input.toStdString();
        } catch (const ScriptHost::Failure &failure) {
            EXPECT_EQ(failure.message(), QString::fromUtf8(ScriptHost::malformedInput) + QString::fromUtf8(c.flaw)) << c.input.toStdString();
            EXPECT_EQ(failure.status(), 2);
        }
    }

    const QString script = QStringLiteral("on run argv\n\treturn item 2 of argv\nend run\n");
    const ScriptHost::Registration registration(script, [](const QStringList &arguments) { return arguments.value(1); });
    // Here the refusal comes back as an outcome instead of an exception, and the handler's output
    // stays empty.
    const ScriptHost::Outcome refused = ScriptHost::interpretInput("2 1\na" + script.toUtf8());
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, QByteArray(ScriptHost::malformedInput) + "1 lengths for 2 arguments\n");
    EXPECT_TRUE(refused.out.isEmpty());
    // "b c" arrives as one argument despite its blank, and the handler returns the one at index 1.
    const ScriptHost::Outcome taken = ScriptHost::interpretInput(ScriptHost::encodeInput(script.toUtf8(), {QStringLiteral("a"), QStringLiteral("b c")}));
    EXPECT_EQ(taken.status, 0);
    EXPECT_EQ(taken.out, QByteArray("b c\n"));
}
} // namespace QUILLORY_UNITY_ID
