/*
 * Runs the fixture's shortcuts tool as a separate process and checks what it accepts, refuses and
 * prints. A shortcut passes through a fixed order of steps: its property list is written to disk,
 * signed into a second file, opened to import it, and only then listed or run by name. Failures
 * come back as the message of a ReadError, so the tests compare exact wording.
 */
#include "Connectors/Exec.h"
#include "Connectors/FreeformPack.h"
#include "Connectors/FreeformStore.h"
#include "PlistValue.h"
#include "Connectors/ReadError.h"
#include "Fixtures/FreeformHome.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Hands the path back so that a call can stand inside an argument list. The file closes when the
// function returns, so the bytes are on disk before the tool starts.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

QByteArray read(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The tool's error text, or "ok" when it succeeded.
QString outcome(const QStringList &arguments)
{
    // Only ReadError is turned into text; an exception of another type leaves the function and
    // fails the test.
    try {
        Exec::sync(Fixtures::shortcutsTool(), arguments, 20);
        return QStringLiteral("ok");
    } catch (const ReadError &error) {
        return error.message();
    }
}

} // namespace

TEST(ShortcutsTool, ImportsOnlyWholeSignedShortcuts)
{
    Fixtures::FreeformHome home;
    const QString folder = home.tree.folder(QStringLiteral("files"));
    const QString plain = write(folder + QStringLiteral("/plain.shortcut"), FreeformPack::unsignedData());
    const QString good = folder + QStringLiteral("/Good one.shortcut");
    EXPECT_EQ(outcome({QStringLiteral("sign"), QStringLiteral("--mode"), QStringLiteral("people-who-know-me"), QStringLiteral("--input"), plain,
                       QStringLiteral("--output"), good}),
              QStringLiteral("ok"));

    // The replacement has the same length as the original text, so lengths and offsets in the file
    // still hold and only the content differs from what was signed.
    QByteArray altered = read(good);
    altered.replace("Dictionary Value", "Dictionary Valux");
    const QString notShortcut = write(folder + QStringLiteral("/text.shortcut"), "not a property list");
    const struct {
        QStringList arguments;
        QString result;
    } cases[] = {
        {{QStringLiteral("open"), plain}, QStringLiteral("The shortcut isn't signed.")},
        {{QStringLiteral("open"), write(folder + QStringLiteral("/altered.shortcut"), altered)},
         QStringLiteral("The shortcut was changed after it was signed.")},
        {{QStringLiteral("sign"), QStringLiteral("--mode"), QStringLiteral("everyone"), QStringLiteral("--input"), plain, QStringLiteral("--output"),
          folder + QStringLiteral("/x.shortcut")},
         QStringLiteral("Unknown signing mode \"everyone\".")},
        {{QStringLiteral("sign"), QStringLiteral("--mode"), QStringLiteral("anyone"), QStringLiteral("--input"), notShortcut, QStringLiteral("--output"),
          folder + QStringLiteral("/y.shortcut")},
         QStringLiteral("The file isn't a shortcut.")},
        {{QStringLiteral("open"), good}, QStringLiteral("ok")},
    };
    // The valid file is opened last, after the unsigned and altered ones were refused. The list
    // below then shows whether a refused file was imported after all.
    for (const auto &c : cases)
        EXPECT_EQ(outcome(c.arguments), c.result) << c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/x.shortcut")));
    // The name comes from the file name without its extension, so "Good one.shortcut" is listed as
    // "Good one".
    EXPECT_EQ(Exec::sync(Fixtures::shortcutsTool(), {QStringLiteral("list")}, 20), QStringLiteral("Good one\n"));
}

// An unknown action must end the run with an error and leave no board store behind, while the
// installed helper completes with the same input.
TEST(ShortcutsTool, RunsOnlyTheActionsItKnows)
{
    Fixtures::FreeformHome home;
    const QString folder = home.tree.folder(QStringLiteral("files"));
    QVariantMap workflow = FreeformPack::workflow();
    // toList() returns a copy, so the changed list has to be put back into the workflow before it
    // is written.
    QVariantList actions = workflow.value(QStringLiteral("WFWorkflowActions")).toList();
    actions.insert(1, FreeformPack::standard(QStringLiteral("delete.files"), std::nullopt, {}));
    workflow.insert(QStringLiteral("WFWorkflowActions"), actions);
    const QString plain = write(folder + QStringLiteral("/plain.shortcut"), PlistValue::binary(workflow));
    const QString named = folder + QStringLiteral("/Odd.shortcut");
    Exec::sync(Fixtures::shortcutsTool(), {QStringLiteral("sign"), QStringLiteral("--mode"), QStringLiteral("anyone"), QStringLiteral("--input"), plain,
                                           QStringLiteral("--output"), named},
               20);
    // Importing must come before the run, which finds the shortcut by the name "Odd" taken from
    // its file.
    Exec::sync(Fixtures::shortcutsTool(), {QStringLiteral("open"), named}, 20);
    const QString input = write(folder + QStringLiteral("/in.json"), R"({"title":"T"})");
    EXPECT_EQ(outcome({QStringLiteral("run"), QStringLiteral("Odd"), QStringLiteral("--input-path"), input}),
              QStringLiteral("The action \"is.workflow.actions.delete.files\" isn't available on this computer."));
    EXPECT_FALSE(QFile::exists(FreeformPack::storePath()));

    // The helper itself answers with the new board's link, a tab and its name.
    home.installHelper();
    // The id is matched as 36 lower-case hex digits or hyphens, the length of a UUID: 32 digits
    // and 4 hyphens. The title "T" comes from the JSON input.
    const QString answer = Exec::sync(Fixtures::shortcutsTool(), {QStringLiteral("run"), FreeformPack::name, QStringLiteral("--input-path"), input}, 20);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^freeform://board\\?id=[0-9a-f-]{36}\tT\n$")).match(answer).hasMatch()) << answer.toStdString();
    EXPECT_EQ(outcome({QStringLiteral("run"), FreeformPack::name, QStringLiteral("--output-type"), QStringLiteral("public.png")}),
              QStringLiteral("Output of the type \"public.png\" isn't supported."));
}
} // namespace QUILLORY_UNITY_ID
