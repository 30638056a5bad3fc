#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Steady = std::chrono::steady_clock;

// Writing to a child that has already closed its input must fail with EPIPE, not end us.
void ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

void makePipe(Fd &readEnd, Fd &writeEnd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    readEnd.fd = fds[0];
    writeEnd.fd = fds[1];
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnActions()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnActions()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

ChildProcess::Result ChildProcess::run(const QString &path, const QStringList &arguments,
                                       const std::optional<QByteArray> &input, double timeout)
{
    ignoreBrokenPipes();
    Fd outRead, outWrite, errRead, errWrite, inRead, inWrite;
    makePipe(outRead, outWrite);
    makePipe(errRead, errWrite);
    if (input)
        makePipe(inRead, inWrite);

    SpawnActions spawn;
    posix_spawn_file_actions_adddup2(&spawn.actions, outWrite.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, errWrite.fd, STDERR_FILENO);
    if (input)
        posix_spawn_file_actions_adddup2(&spawn.actions, inRead.fd, STDIN_FILENO);
    // The child starts with the default handling of SIGPIPE and every signal unblocked, whatever
    // this process set for itself.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &defaults);
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const QByteArray program = QFile::encodeName(path);
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(program);
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &spawn.actions, &spawn.attributes,
                                    argv.data(), environ);
    if (spawned != 0)
        throw std::system_error(spawned, std::generic_category(), program.toStdString());
    outWrite.close();
    errWrite.close();
    inRead.close();

    Result result;
    qsizetype written = 0;
    if (input && input->isEmpty()) {
        if (::close(inWrite.fd) != 0) {
            inWrite.fd = -1;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            throw std::system_error(errno, std::generic_category(), "close");
        }
        inWrite.fd = -1;
    } else if (input) {
        fcntl(inWrite.fd, F_SETFL, fcntl(inWrite.fd, F_GETFL) | O_NONBLOCK);
    }

    const auto start = Steady::now();
    const auto seconds = [](double value) {
        return std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(value));
    };
    auto nextSignal = start + seconds(timeout);
    int signalsSent = 0;

    while (outRead.fd >= 0 || errRead.fd >= 0 || inWrite.fd >= 0) {
        pollfd fds[3];
        int count = 0;
        Fd *owners[3];
        for (Fd *fd : {&outRead, &errRead}) {
            if (fd->fd >= 0) {
                fds[count] = {fd->fd, POLLIN, 0};
                owners[count++] = fd;
            }
        }
        if (inWrite.fd >= 0) {
            fds[count] = {inWrite.fd, POLLOUT, 0};
            owners[count++] = &inWrite;
        }
        const auto now = Steady::now();
        if (now >= nextSignal) {
            // A child that has exited but is not yet reaped is a zombie: signalling it is harmless.
            if (signalsSent == 0) {
                kill(pid, SIGTERM);
                result.timedOut = true;
            } else if (signalsSent == 1) {
                kill(pid, SIGKILL);
            } else {
                // Only a grandchild can hold the pipes open now; stop waiting for it.
                break;
            }
            ++signalsSent;
            nextSignal = now + seconds(killGrace);
            continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSignal - now).count() + 1;
        const int ready = poll(fds, count, int(std::min<long long>(wait, 60'000)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (!fds[i].revents)
                continue;
            Fd *owner = owners[i];
            if (owner == &inWrite) {
                const ssize_t n = ::write(inWrite.fd, input->constData() + written, input->size() - written);
                if (n > 0)
                    written += n;
                const bool broken = n < 0 && errno != EAGAIN && errno != EINTR;
                if (written == input->size() || broken || (fds[i].revents & (POLLERR | POLLHUP))) {
                    // A child that stops reading its input early is not an error of ours.
                    const int closed = ::close(inWrite.fd);
                    const int closeError = errno;
                    inWrite.fd = -1;
                    if (closed != 0 && closeError != EINTR) {
                        kill(pid, SIGKILL);
                        waitpid(pid, nullptr, 0);
                        throw std::system_error(closeError, std::generic_category(), "close");
                    }
                }
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(owner->fd, buffer, sizeof buffer);
            if (n > 0)
                (owner == &outRead ? result.out : result.err).append(buffer, n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                owner->close();
        }
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.status = WTERMSIG(status);
        result.signalled = true;
    }
    return result;
}
