// Registering the bridge with the agent hosts, in the scratch home and configuration folders:
// the desktop app's settings file keeps everything of the user's, the claude tool is run with
// a time limit, and the entry can be copied for any other host.
#include "DeskFixture.h"

#include "AgentServer/BridgePeer.h"
#include "Fixtures/Programs.h"
#include "Pasteboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Sets up the bridge with Claude's desktop app and with Claude Code, then compares the files,
// modes, flags and notes that result. SetUp clears what an earlier test left behind. A test
// usually seeds a settings file or a shell script that plays the claude tool, opens the desk and
// calls settle(), because opening starts a look in the background whose late answer could change
// the flags under test. The script leaves its arguments and PATH in files under the home folder,
// and calls() and bytes() read them back.
class AgentSetupTest : public DeskFixture::Test {
protected:
    void SetUp() override
    {
        DeskFixture::Test::SetUp();
        QDir(claudeFolder()).removeRecursively();
        // One test puts a plain file where this folder goes. Removing a folder recursively does
        // not clear that, so the path is removed in both forms.
        QFile::remove(claudeFolder());
        QDir(home() + QStringLiteral("/.claude")).removeRecursively();
        QDir(home() + QStringLiteral("/elsewhere")).removeRecursively();
        // The recording script appends to claude-calls, so a file left by an earlier test would
        // add its lines to the next test's calls(). A left-over tool would likewise be found by a
        // test that expects none.
        for (const QString &file : {QStringLiteral("/.claude.json"), QStringLiteral("/.local/bin/claude"), QStringLiteral("/claude-calls"),
                                    QStringLiteral("/claude-path")})
            QFile::remove(home() + file);
    }

    static QString home() { return QDir::homePath(); }
    static QString claudeFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Claude");
    }
    static QString settings() { return claudeFolder() + QStringLiteral("/claude_desktop_config.json"); }
    static QString backup() { return claudeFolder() + QStringLiteral("/claude_desktop_config.json.before-quillory"); }

    // The mode is set last, by chmod, so the umask cannot trim it and even a file that ends up as
    // 0000 can be filled first. A failed open ends only this helper and not the calling test,
    // since ASSERT_TRUE merely returns from the function it stands in.
    static void write(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
    // A missing or unreadable file gives the same empty array as an empty one. Tests that care
    // about the difference ask QFileInfo as well.
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Follows links, so for a linked settings file this is the mode of the target. 0 stands both
    // for a failed stat and for a file without permissions.
    static mode_t mode(const QString &path)
    {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
    }
    // Broken JSON or a list at the top gives an empty object, so a comparison fails instead of the
    // test stopping.
    static QJsonObject object(const QString &path) { return QJsonDocument::fromJson(bytes(path)).object(); }

    // QJsonObject keeps its keys sorted, so args is written before command. The tests that compare
    // bytes rely on that order.
    static QJsonObject entry()
    {
        return QJsonObject{{QStringLiteral("args"), QJsonArray()}, {QStringLiteral("command"), BridgePeer::installedPath()}};
    }

    // A stand-in claude tool at the path under the home folder.
    static void fakeClaude(const QString &where, const QString &body)
    {
        const QString made = Fixtures::shellTool(QStringLiteral("claude"), body);
        QDir().mkpath(QFileInfo(home() + where).absolutePath());
        // QFile::rename refuses to replace an existing file, so an earlier tool at this place has
        // to go first.
        QFile::remove(home() + where);
        ASSERT_TRUE(QFile::rename(made, home() + where));
    }
    // Records its arguments and the PATH it got, then ends as told.
    static QString recording(const QString &end)
    {
        // Each run appends one line with its arguments joined by spaces, while the PATH file is
        // overwritten and so holds the last run's value. Both are written before the given ending,
        // so a run that fails or hangs is still on record.
        return QStringLiteral("echo \"$*\" >> \"$HOME/claude-calls\"\necho \"$PATH\" > \"$HOME/claude-path\"\n") + end;
    }
    // One entry for each run, oldest first, and an empty list when the tool was not run.
    static QStringList calls()
    {
        return QString::fromUtf8(bytes(home() + QStringLiteral("/claude-calls"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits until the desk's background looks and tool runs have come back.
    void settle() { EXPECT_TRUE(until([&] { return model->tasks().unfinished() == 0; })); }

    // Looks again and waits for the answer: the flags start from the other value.
    void refreshed(bool claude, bool claudeCode)
    {
        // With refreshed(false, true) the flags begin as true and false, so the wait below cannot
        // end before the look has written both. Had they begun with the expected values, the test
        // would pass without an answer.
        desk().setClaudeAdded(!claude);
        desk().setClaudeCodeAdded(!claudeCode);
        desk().refreshAdded();
        EXPECT_TRUE(until([&] { return desk().claudeAdded() == claude && desk().claudeCodeAdded() == claudeCode; }));
    }

    // Sets up Claude Code and waits until the tool runs are over.
    void setUpClaudeCode()
    {
        desk().setUpClaudeCode();
        EXPECT_EQ(desk().setupNote(), QStringLiteral("Adding to Claude Code…"));
        // Success and refusal both replace the progress note, so its change marks the end of the
        // runs. The tool must exist for this helper: without one the note goes straight to its
        // final text and the check above fails.
        EXPECT_TRUE(until([&] { return desk().setupNote() != QStringLiteral("Adding to Claude Code…"); }));
    }

    RecordingPasteboard pasteboard;
    // Has to be declared after the pasteboard it is given. Members are built in order and
    // destroyed in reverse, so the recorder is there for this object's whole life.
    ScopedPasteboard scopedPasteboard{pasteboard};
};

const QString notEditable =
    QStringLiteral("Claude's settings file isn't in a form Quillory can edit, so it was left alone. Use Copy setup instead.");
const QString added = QStringLiteral("Added to Claude. Quit and reopen Claude to use it.");
const QString codeAdded = QStringLiteral("Added to Claude Code for every project. Start a new Claude Code session to use it.");
// Expected both when the tool ends with an error and when it is stopped at the time limit.
const QString codeRefused = QStringLiteral("Claude Code didn't take it. Use Copy setup instead.");

TEST_F(AgentSetupTest, WithoutSettingsAFileOfTheUserAloneHoldsTheEntry)
{
    AgentDesk &agents = open();
    settle();
    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), added);
    EXPECT_TRUE(agents.claudeAdded());
    // There was no earlier file to take a mode from, so the new one is for its owner alone.
    EXPECT_EQ(mode(settings()), 0600u);
    EXPECT_EQ(bytes(settings()), QJsonDocument(QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("quillory"), entry()}}}})
                                     .toJson(QJsonDocument::Indented));
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

TEST_F(AgentSetupTest, EverythingOfTheUsersKeepsItsBytesAndTheFirstCopyIsKept)
{
    // Parsing and reprinting the whole file would show in these values. The big number is beyond a
    // signed 64-bit integer, 9007199254740993 is 2^53 + 1 and becomes 9007199254740992 as a
    // double, and 0.250 would come back as 0.25.
    const QByteArray before = R"({"mcpServers": {"web": {"command": "/opt/web-mcp", "args": ["--port", "8080"]},
 "files": {"command": "files-mcp", "env": {"API_KEY": "k-123"}}, "quillory": {"command": "/old/quillory-mcp"}},
 "globalShortcut": "Ctrl+Space", "big": 12345678901234567891, "exact": 9007199254740993, "ratio": 0.250})";
    // Differs from the 0600 of a newly made file, so the checks below can tell a mode that was
    // carried over from a default.
    write(settings(), before, 0640);
    AgentDesk &agents = open();
    settle();
    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), added);

    // Our entry is the one thing that changed; it takes the layout around it.
    QByteArray expected = before;
    // The old value stood on one line, so the new one is expected in compact form, without spaces
    // or line breaks.
    expected.replace(R"({"command": "/old/quillory-mcp"})", QJsonDocument(entry()).toJson(QJsonDocument::Compact));
    const QByteArray after = bytes(settings());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(object(settings()).value(QLatin1String("mcpServers")).toObject().value(QLatin1String("quillory")).toObject(), entry());
    EXPECT_EQ(mode(settings()), 0640u);
    EXPECT_EQ(bytes(backup()), before);
    EXPECT_EQ(mode(backup()), 0640u);

    // A second set-up leaves the copy of the user's own file alone.
    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), added);
    // The settings already hold our entry by now, so copying them again would have replaced the
    // user's original with our own version.
    EXPECT_EQ(bytes(backup()), before);
    // Adding an entry that is already right changes no byte.
    EXPECT_EQ(bytes(settings()), after);
}

TEST_F(AgentSetupTest, SettingsInAnotherFormAreLeftAlone)
{
    AgentDesk &agents = open();
    settle();
    const struct {
        const char *what;
        QByteArray bytes;
        mode_t mode;
    } rows[] = {
        {"a list", R"([{"mcpServers": {}}])", 0600},
        {"not JSON", "mcpServers = {}\n", 0600},
        {"cut short", R"({"mcpServers": {)", 0600},
        {"unreadable", R"({"mcpServers": {}})", 0000},
    };
    for (const auto &row : rows) {
        // Root can read a file whatever its mode, so for root this row would not be unreadable.
        if (row.mode == 0000 && ::geteuid() == 0)
            continue;
        write(settings(), row.bytes, row.mode);
        agents.setUpClaude();
        EXPECT_EQ(agents.setupNote(), notEditable) << row.what;
        ::chmod(QFile::encodeName(settings()).constData(), 0600);
        // The mode had to be opened up first: at 0000, bytes() would return an empty array for an
        // ordinary user.
        EXPECT_EQ(bytes(settings()), row.bytes) << row.what;
        EXPECT_FALSE(QFileInfo::exists(backup())) << row.what;
    }
    QFile::remove(settings());
    // Makes a folder with the settings file's own name, which exists but cannot be read as a file.
    QDir().mkpath(settings());
    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), notEditable);
    EXPECT_TRUE(QFileInfo(settings()).isDir());
    // Nothing may be left inside it either, such as a half-finished save.
    EXPECT_TRUE(QDir(settings()).isEmpty());
    EXPECT_FALSE(agents.claudeAdded());
}

TEST_F(AgentSetupTest, AnEmptyFileOrAServerListOfAnotherTypeIsReplaced)
{
    AgentDesk &agents = open();
    settle();
    write(settings(), QByteArray(), 0644);
    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), added);
    EXPECT_EQ(object(settings()), (QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("quillory"), entry()}}}}));
    EXPECT_EQ(mode(settings()), 0644u);
    // An empty file holds nothing worth keeping, so no copy is made, although its mode 0644 is
    // still carried over.
    EXPECT_FALSE(QFileInfo::exists(backup()));

    write(settings(), R"({"mcpServers": ["web"], "theme": "dark"})");
    agents.setUpClaude();
    // A list cannot hold an entry by name, so it gives way to an object and "web" goes with it.
    // The unrelated theme stays.
    EXPECT_EQ(object(settings()), (QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("quillory"), entry()}}},
                                               {QStringLiteral("theme"), QStringLiteral("dark")}}));
}

TEST_F(AgentSetupTest, ALinkStaysALinkAndItsTargetGainsTheEntry)
{
    const QString target = home() + QStringLiteral("/elsewhere/claude.json");
    write(target, R"({"theme": "dark"})", 0640);
    // SetUp removed this folder, and making a link does not create the folders above it.
    QDir().mkpath(claudeFolder());
    ASSERT_TRUE(QFile::link(target, settings()));
    AgentDesk &agents = open();
    settle();
    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), added);
    // A save that renamed a new file over the settings path would turn the link into a plain file
    // and leave the target without the entry.
    EXPECT_TRUE(QFileInfo(settings()).isSymLink());
    EXPECT_EQ(QFileInfo(settings()).symLinkTarget(), target);
    EXPECT_EQ(object(target), (QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("quillory"), entry()}}},
                                           {QStringLiteral("theme"), QStringLiteral("dark")}}));
    EXPECT_EQ(mode(target), 0640u);
    // The copy lies beside the link, in the settings folder, and not beside the target.
    EXPECT_EQ(bytes(backup()), QByteArray(R"({"theme": "dark"})"));
}

TEST_F(AgentSetupTest, ASaveThatFailsSaysWhy)
{
    // A plain file where the settings folder goes: no one, root included, can save there.
    AgentDesk &agents = open();
    settle();
    QDir().mkpath(QFileInfo(claudeFolder()).path());
    write(claudeFolder(), "not a folder");
    agents.setUpClaude();
    // The note is an optional that the next lines dereference, so an empty one has to end the test
    // here.
    ASSERT_TRUE(agents.setupNote());
    EXPECT_TRUE(agents.setupNote()->startsWith(QLatin1String("Claude's settings could not be saved: "))) << agents.setupNote()->toStdString();
    EXPECT_TRUE(agents.setupNote()->contains(QLatin1String("Not a directory"))) << agents.setupNote()->toStdString();
    EXPECT_FALSE(agents.claudeAdded());
    // "not a folder" is 12 bytes long: the file in the way was neither replaced nor written to.
    EXPECT_EQ(QFileInfo(claudeFolder()).size(), 12);
}

TEST_F(AgentSetupTest, RefreshLooksForTheEntryInBothHosts)
{
    // Written before the desk is opened, so that its first look can already find the entry.
    write(home() + QStringLiteral("/.claude.json"), R"({"mcpServers": {"quillory": {}}})");
    AgentDesk &agents = open();
    // The desk looks once when it is made.
    EXPECT_TRUE(until([&] { return agents.claudeCodeAdded(); }));
    EXPECT_FALSE(agents.claudeAdded());
    const struct {
        const char *what;
        // None means that no file is written at all, which is a different case from an empty file.
        std::optional<QByteArray> bytes;
        bool found;
    } rows[] = {
        {"any entry of ours", R"({"mcpServers": {"quillory": 7}, "projects": {}})", true},
        {"no file", std::nullopt, false},
        {"others only", R"({"mcpServers": {"web": {"command": "web"}}})", false},
        {"our entry elsewhere", R"({"quillory": {}, "projects": {"/home": {"mcpServers": {"quillory": {}}}}})", false},
        {"servers as a list", R"({"mcpServers": ["quillory"]})", false},
        {"not JSON", "quillory", false},
        {"a list", R"([{"mcpServers": {"quillory": {}}}])", false},
    };
    for (const auto &row : rows) {
        // Each row is tried in one host's file while the other's is absent. An entry in the
        // desktop settings must raise only the first flag, and one in .claude.json only the
        // second.
        for (const QString &path : {settings(), home() + QStringLiteral("/.claude.json")}) {
            QFile::remove(settings());
            QFile::remove(home() + QStringLiteral("/.claude.json"));
            if (row.bytes)
                write(path, *row.bytes);
            refreshed(row.found && path == settings(), row.found && path != settings());
        }
    }
}

TEST_F(AgentSetupTest, ClaudeCodeGetsARemoveThenAnAdd)
{
    fakeClaude(QStringLiteral("/.local/bin/claude"), recording(QStringLiteral("exit 0")));
    AgentDesk &agents = open();
    settle();
    setUpClaudeCode();
    // The remove goes first so that an entry from an earlier set-up is not in the way of the add.
    // The -- ends the options, and what follows is taken as the command.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("mcp remove --scope user quillory"),
                                    QStringLiteral("mcp add --scope user quillory -- ") + BridgePeer::installedPath()}));
    // The whole PATH is compared, so nothing from the environment the test was started in may get
    // through. The script overwrites this file, so the value is that of the add.
    EXPECT_EQ(QString::fromUtf8(bytes(home() + QStringLiteral("/claude-path"))).trimmed(),
              home() + QStringLiteral("/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
    EXPECT_EQ(agents.setupNote(), codeAdded);
    EXPECT_TRUE(agents.claudeCodeAdded());
}

TEST_F(AgentSetupTest, ARefusedAddReportsAndLooksAgain)
{
    // An add that fails after a remove that worked leaves no entry behind.
    fakeClaude(QStringLiteral("/.local/bin/claude"), recording(QStringLiteral("[ \"$1 $2\" = \"mcp add\" ] && exit 1\nexit 0")));
    AgentDesk &agents = open();
    settle();
    // Claims an entry that no file holds, so only a new look after the refusal can turn the flag
    // off. The look answers in the background, hence the wait at the end.
    agents.setClaudeCodeAdded(true);
    setUpClaudeCode();
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(agents.setupNote(), codeRefused);
    EXPECT_TRUE(until([&] { return !agents.claudeCodeAdded(); }));
}

TEST_F(AgentSetupTest, AToolThatHangsIsStoppedAtTheTimeOut)
{
    fakeClaude(QStringLiteral("/.local/bin/claude"), recording(QStringLiteral("sleep 30")));
    AgentDesk &agents = open();
    settle();
    // Far shorter than the script's sleep, so both runs have to be cut off.
    agents.claudeTimeout = 0.3;
    setUpClaudeCode();
    // The remove that hangs does not keep the add from being tried.
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(agents.setupNote(), codeRefused);
    EXPECT_FALSE(agents.claudeCodeAdded());
}

TEST_F(AgentSetupTest, TheToolIsLookedForInItsInstallersPlaces)
{
    // These two places lie outside the scratch home, so a tool installed there would be found and
    // run.
    if (QFileInfo(QStringLiteral("/usr/local/bin/claude")).isExecutable() || QFileInfo(QStringLiteral("/opt/homebrew/bin/claude")).isExecutable())
        GTEST_SKIP() << "this machine has a claude tool of its own";
    AgentDesk &agents = open();
    settle();
    // Called directly because the helper expects the progress note, which does not appear when
    // there is no tool to run.
    agents.setUpClaudeCode();
    EXPECT_EQ(agents.setupNote(), QStringLiteral("Claude Code isn't installed where Quillory can find it. Use Copy setup instead."));

    fakeClaude(QStringLiteral("/.claude/local/claude"), QStringLiteral("echo local >> \"$HOME/claude-calls\""));
    setUpClaudeCode();
    // One set-up runs the tool twice, for the remove and the add, and this script prints the same
    // word for both.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("local"), QStringLiteral("local")}));
    EXPECT_EQ(agents.setupNote(), codeAdded);

    // Not executable is not there.
    write(home() + QStringLiteral("/.local/bin/claude"), "#!/bin/sh\necho bin >> \"$HOME/claude-calls\"\n", 0600);
    setUpClaudeCode();
    // Two runs from before and two more from .claude/local: the file without execute permission
    // was passed over.
    EXPECT_EQ(calls().size(), 4);
    ::chmod(QFile::encodeName(home() + QStringLiteral("/.local/bin/claude")).constData(), 0700);
    setUpClaudeCode();
    // Once executable, the tool in .local/bin is preferred to the one in .claude/local, which is
    // still there. The first four lines belong to the earlier set-ups.
    EXPECT_EQ(calls().mid(4), (QStringList{QStringLiteral("bin"), QStringLiteral("bin")}));
}

TEST_F(AgentSetupTest, DemoRunsWriteNothingButStillCopy)
{
    // A working tool is in place, so an empty record below shows that the demo did not run it, not
    // that there was none to find.
    fakeClaude(QStringLiteral("/.local/bin/claude"), recording(QStringLiteral("exit 0")));
    write(home() + QStringLiteral("/.claude.json"), R"({"mcpServers": {}})");
    AgentDesk &agents = open({QStringLiteral("--demo")});
    // No settings file exists, so a real look would turn this flag off again.
    agents.setClaudeAdded(true);
    agents.refreshAdded();
    spin();
    EXPECT_TRUE(agents.claudeAdded());

    agents.setUpClaude();
    EXPECT_EQ(agents.setupNote(), QStringLiteral("Demo: nothing written."));
    // Cleared because the second set-up is expected to give the same text, which would otherwise
    // pass as left over from the first.
    agents.setSetupNote(std::nullopt);
    agents.setUpClaudeCode();
    EXPECT_EQ(agents.setupNote(), QStringLiteral("Demo: nothing written."));
    spin();
    EXPECT_FALSE(QFileInfo::exists(claudeFolder()));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_FALSE(agents.claudeCodeAdded());

    agents.copySetup();
    EXPECT_EQ(agents.setupNote(), QStringLiteral("Copied. Paste it into the agent's MCP settings."));
    ASSERT_EQ(pasteboard.texts.size(), 1);
    const QJsonDocument copied = QJsonDocument::fromJson(pasteboard.texts.first().toUtf8());
    EXPECT_EQ(copied.object(), (QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("quillory"), entry()}}}}));
    // A line feed shows the indented form, and the next check that slashes in the path are not
    // escaped.
    EXPECT_TRUE(pasteboard.texts.first().contains(QLatin1Char('\n')));
    EXPECT_FALSE(pasteboard.texts.first().contains(QLatin1String("\\/")));
}

} // namespace
} // namespace QUILLORY_UNITY_ID
