#include "AgentLink.h"
#include "LineLoop.h"
#include "McpServer.h"

#include "Agent/Agent.h"

#include <QtGlobal>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void discardMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// Agent hosts read standard error as the server's log; the bridge has nothing to say there.
void silenceStandardError()
{
    qInstallMessageHandler(discardMessage);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

} // namespace

int main(int argc, char **argv)
{
    silenceStandardError();
    // A vanished host or application makes a write fail instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    bool demo = false;
    for (int index = 1; index < argc; ++index)
        demo = demo || std::strcmp(argv[index], "--demo") == 0;

    AgentLink link(Agent::socketPath(demo), demo, AgentLink::systemHooks(demo));
    McpServer server([&link](const QString &tool, const QJsonObject &arguments,
                             const QString &agent) { return link.call(tool, arguments, agent); },
                     QStringLiteral(QUILLORY_VERSION));
    const int status = LineLoop::run(STDIN_FILENO, STDOUT_FILENO,
                                     [&server](const QByteArray &line) { return server.handle(line); },
                                     McpServer::parseError());
    link.close();
    return status;
}
