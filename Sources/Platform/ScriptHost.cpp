#include "ScriptHost.h"

#include "Workspace.h"

#include <QCoreApplication>
#include <QHash>

#include <mutex>

namespace {

std::mutex lock;
std::optional<QString> configuredPath;

QHash<QString, ScriptHost::Handler> &handlers()
{
    static QHash<QString, ScriptHost::Handler> table;
    return table;
}

} // namespace

QString ScriptHost::interpreterPath()
{
    {
        std::lock_guard guard(lock);
        if (configuredPath)
            return *configuredPath;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillory-script");
}

void ScriptHost::setInterpreterPath(const std::optional<QString> &path)
{
    std::lock_guard guard(lock);
    configuredPath = path;
}

int ScriptHost::permission(const QString &bundleID, bool asks)
{
    Q_UNUSED(asks);
    return Workspace::current().isInstalled(bundleID) ? 0 : -600;
}

ScriptHost::Registration::Registration(QString script, Handler handler) : script(std::move(script))
{
    std::lock_guard guard(lock);
    handlers().insert(this->script, std::move(handler));
}

ScriptHost::Registration::~Registration()
{
    std::lock_guard guard(lock);
    handlers().remove(script);
}

ScriptHost::Outcome ScriptHost::interpret(const QByteArray &script, const QStringList &arguments)
{
    Handler handler;
    {
        std::lock_guard guard(lock);
        handler = handlers().value(QString::fromUtf8(script));
    }
    Outcome outcome;
    if (!handler) {
        outcome.status = 1;
        outcome.err = QByteArray(unknownScript) + '\n';
        return outcome;
    }
    try {
        outcome.out = handler(arguments).toUtf8() + '\n';
    } catch (const Failure &failure) {
        outcome.status = failure.status();
        outcome.err = failure.message().toUtf8() + '\n';
    } catch (const std::exception &error) {
        outcome.status = 1;
        outcome.err = QByteArray("quillory-script: ") + error.what() + '\n';
    }
    return outcome;
}
