// Registering the bridge with the agent hosts we know by name: the Claude desktop app through
// its settings file, Claude Code through its claude tool, and any other host through the
// entry copied as text. A host's settings are the user's: we add our one entry and lose nothing.
#include "AgentServer/AgentDesk.h"

#include "AgentServer/BridgePeer.h"
#include "AgentServer/DeskTexts.h"
#include "AgentServer/JsonEdit.h"
#include "CloudSync/SyncFile.h"
#include "Connectors/Background.h"
#include "Connectors/ChildProcess.h"
#include "FileWrite.h"
#include "Model/AppModel.h"
#include "Pasteboard.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

const QString serversKey = QStringLiteral("mcpServers");
const QString backupName = QStringLiteral("claude_desktop_config.json.before-quillory");

// The desktop app's settings file; its Linux builds keep it in the user's configuration folder.
QString claudeSettings()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Claude/claude_desktop_config.json");
}

// Claude Code's own user settings, which we only read.
QString claudeCodeSettings()
{
    return QDir::homePath() + QStringLiteral("/.claude.json");
}

std::optional<QJsonObject> object(const QByteArray &bytes)
{
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsing);
    if (parsing.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Pretty-printed; Qt's writer sorts the keys and leaves "/" alone.
QByteArray pretty(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// What a host runs to start the bridge.
QJsonObject serverEntry()
{
    return QJsonObject{{QStringLiteral("command"), BridgePeer::installedPath()}, {QStringLiteral("args"), QJsonArray()}};
}

// The claude tool where its installers put it, tried in this order.
std::optional<QString> claudeTool(const QString &home)
{
    const QStringList places{home + QStringLiteral("/.local/bin/claude"), home + QStringLiteral("/.claude/local/claude"),
                             QStringLiteral("/opt/homebrew/bin/claude"), QStringLiteral("/usr/local/bin/claude")};
    for (const QString &place : places) {
        const QFileInfo file(place);
        if (file.isFile() && file.isExecutable())
            return place;
    }
    return std::nullopt;
}

// One run of the claude tool: its exit status, or -1 when it could not start, was stopped at
// the time-out or ended by a signal. What it prints is not ours to show.
int runClaude(const QString &tool, const QStringList &arguments, const QStringList &environment, double timeout)
{
    try {
        const ChildProcess::Result result = ChildProcess::run(tool, arguments, QByteArray(), timeout, environment);
        return result.timedOut || result.signalled ? -1 : result.status;
    } catch (const std::exception &) {
        return -1;
    }
}

} // namespace

bool AgentDesk::hasServer(const QString &path)
{
    const SyncFile::Read read = SyncFile::read(path);
    if (!read.bytes)
        return false;
    const std::optional<QJsonObject> settings = object(*read.bytes);
    if (!settings)
        return false;
    const QJsonValue servers = settings->value(serversKey);
    return servers.isObject() && servers.toObject().contains(Agent::serverName);
}

QJsonObject AgentDesk::setupJSON() const
{
    return QJsonObject{{serversKey, QJsonObject{{Agent::serverName, serverEntry()}}}};
}

void AgentDesk::refreshAdded()
{
    if (model.demo())
        return;
    const QString desktop = claudeSettings();
    const QString code = claudeCodeSettings();
    const QPointer<AgentDesk> self(this);
    model.tasks().start([self, desktop, code]() -> MainTask {
        QCoro::Task<std::pair<bool, bool>> looking =
            Background::run([desktop, code] { return std::pair(hasServer(desktop), hasServer(code)); });
        const std::pair<bool, bool> found = co_await std::move(looking);
        if (!self)
            co_return;
        self->setClaudeAdded(found.first);
        self->setClaudeCodeAdded(found.second);
    });
}

void AgentDesk::setUpClaude()
{
    if (model.demo()) {
        setSetupNote(DeskTexts::demoNothingWritten);
        return;
    }
    const QString path = claudeSettings();
    const QFileInfo named(path);
    // A settings file that is a link stays one: what it points at is read and replaced.
    QString target = path;
    if (named.isSymLink())
        target = named.canonicalFilePath().isEmpty() ? named.symLinkTarget() : named.canonicalFilePath();

    // The user's file keeps its mode, and so does its copy; one we make is the user's alone.
    mode_t mode = 0600;
    const SyncFile::Read read = SyncFile::read(target);
    if (read.unreadable()) {
        setSetupNote(DeskTexts::claudeNotEditable);
        return;
    }
    if (read.bytes) {
        struct stat status {};
        if (::stat(QFile::encodeName(target).constData(), &status) == 0)
            mode = status.st_mode & 0777;
    }
    // A missing or empty file gets the entry alone. In the user's own file only our entry
    // changes: every other byte, the host's numbers and layout among them, stays as it was.
    QByteArray written = pretty(setupJSON());
    if (read.bytes && !read.bytes->isEmpty()) {
        const std::optional<QByteArray> edited = JsonEdit::set(*read.bytes, {serversKey, Agent::serverName}, serverEntry());
        if (!edited) {
            setSetupNote(DeskTexts::claudeNotEditable);
            return;
        }
        written = *edited;
        // The first copy is the file as the user had it before Quillory, so a later set-up
        // leaves it alone. A copy that cannot be made does not stop the set-up.
        FileWrite::create(named.dir().filePath(backupName), *read.bytes, {.mode = mode});
    }

    std::error_code madeFolder;
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(target).absolutePath()).toStdString(), madeFolder);
    if (madeFolder) {
        setSetupNote(DeskTexts::claudeNotSaved(QString::fromStdString(madeFolder.message())));
        return;
    }
    if (const std::optional<QString> failure = FileWrite::replace(target, written, {.mode = mode})) {
        setSetupNote(DeskTexts::claudeNotSaved(*failure));
        return;
    }
    setSetupNote(DeskTexts::claudeAdded);
    setClaudeAdded(true);
}

void AgentDesk::setUpClaudeCode()
{
    if (model.demo()) {
        setSetupNote(DeskTexts::demoNothingWritten);
        return;
    }
    const QString home = QDir::homePath();
    const std::optional<QString> tool = claudeTool(home);
    if (!tool) {
        setSetupNote(DeskTexts::noClaudeCode);
        return;
    }
    const QString bridge = BridgePeer::installedPath();
    setSetupNote(DeskTexts::addingToClaudeCode);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), home + QStringLiteral("/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
    const QPointer<AgentDesk> self(this);
    model.tasks().start([self, tool = *tool, bridge, environment = environment.toStringList(), timeout = claudeTimeout]() -> MainTask {
        QCoro::Task<int> running = Background::run([tool, bridge, environment, timeout] {
            // An entry of that name left from before would make the add fail.
            runClaude(tool, {QStringLiteral("mcp"), QStringLiteral("remove"), QStringLiteral("--scope"), QStringLiteral("user"), Agent::serverName},
                      environment, timeout);
            return runClaude(tool,
                             {QStringLiteral("mcp"), QStringLiteral("add"), QStringLiteral("--scope"), QStringLiteral("user"), Agent::serverName,
                              QStringLiteral("--"), bridge},
                             environment, timeout);
        });
        const int status = co_await std::move(running);
        if (!self)
            co_return;
        if (status == 0) {
            self->setSetupNote(DeskTexts::claudeCodeAdded);
            self->setClaudeCodeAdded(true);
            co_return;
        }
        self->setSetupNote(DeskTexts::claudeCodeRefused);
        // The remove may have worked where the add did not: look at what the tool holds now.
        self->refreshAdded();
    });
}

void AgentDesk::copySetup()
{
    Pasteboard::current().setText(QString::fromUtf8(pretty(setupJSON())));
    setSetupNote(DeskTexts::setupCopied);
}
