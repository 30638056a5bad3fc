#include "AppStart.h"

#include "Agent/InstanceLock.h"
#include "Index/QuilloryPaths.h"
#include "Defaults.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

bool AppStart::agentConnectOn()
{
    return Defaults::standard().boolean(QStringLiteral("agent.on")).value_or(false);
}

bool AppStart::appRunning()
{
    return InstanceLock::isHeld(QuilloryPaths::support());
}

QString AppStart::besideBridge()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return QString();
    const QString bridge = QFile::decodeName(QByteArray(self, length));
    return QFileInfo(bridge).absolutePath() + QLatin1Char('/') + QLatin1String(programName);
}

void AppStart::launch(const QString &program)
{
    if (program.isEmpty())
        return;
    // Everything the children use is made before forking: after it they only make system calls.
    const QByteArray path = QFile::encodeName(program);
    char *const arguments[] = {const_cast<char *>(path.constData()), const_cast<char *>(launchSwitch), nullptr};
    const pid_t starter = ::fork();
    if (starter < 0)
        return;
    if (starter == 0) {
        ::setsid();
        // The second fork leaves the application to init, so it outlives us and never waits
        // on us as a zombie; the host's pipes are not passed on.
        if (::fork() == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
                if (null > 2)
                    ::close(null);
            }
            ::execv(arguments[0], arguments);
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status;
    while (::waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
}
