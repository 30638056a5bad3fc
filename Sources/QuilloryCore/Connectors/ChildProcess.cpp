#include "ChildProcess.h"

#include "ChildSignals.h"
#include "FileWrite.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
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

// The started child, leader of its own process group. It is reaped only at the very end, so
// until then neither its pid nor the group id equal to it can pass to another process and
// both are safe to signal. Whatever path leaves run, the child is stopped and reaped.
class Child {
public:
    explicit Child(pid_t pid) : pid(pid)
    {
        // Without pidfds (an old kernel, a sandbox refusing them) the exit is found by looking
        // now and then instead. The raw calls: glibc 2.36 declares its wrappers without C
        // linkage for C++.
        pidfd.fd = int(syscall(SYS_pidfd_open, pid, 0));
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child()
    {
        if (!reaped) {
            signal(SIGKILL);
            reap();
        }
    }

    // The descriptor that becomes readable when the child exits; -1 when there is none to watch.
    int exitFd() const { return exited ? -1 : pidfd.fd; }
    bool watchable() const { return pidfd.fd >= 0; }

    // Whether the child has exited, found without reaping it.
    bool hasExited()
    {
        if (!exited) {
            siginfo_t info = {};
            const int looked = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
            // ECHILD: someone else reaped it, so it is gone too.
            exited = looked == 0 ? info.si_pid == pid : errno == ECHILD;
        }
        return exited;
    }

    // The group reaches what the child started; the child itself is reached even when it has
    // moved to another group. A child that has exited is not signalled.
    void signal(int number)
    {
        ::kill(-pid, number);
        if (hasExited())
            return;
        if (pidfd.fd >= 0)
            syscall(SYS_pidfd_send_signal, pidfd.fd, number, nullptr, 0);
        else
            ::kill(pid, number);
    }

    // Waits for the child's end and answers its wait status.
    int reap()
    {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
        return status;
    }

private:
    pid_t pid;
    Fd pidfd;
    bool exited = false;
    bool reaped = false;
};

// How often a child without a pidfd is looked at.
constexpr std::chrono::milliseconds exitLookInterval(25);

} // namespace

ChildProcess::Result ChildProcess::run(const QString &path, const QStringList &arguments,
                                       const std::optional<QByteArray> &input, double timeout,
                                       const std::optional<QStringList> &environment)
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
    const short signalFlags = ChildSignals::reset(spawn.attributes);
    // Its own process group, so a stop at the time-out reaches whatever it started too.
    posix_spawnattr_setpgroup(&spawn.attributes, 0);
    posix_spawnattr_setflags(&spawn.attributes, signalFlags | POSIX_SPAWN_SETPGROUP);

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

    std::vector<QByteArray> entries;
    std::vector<char *> envp;
    if (environment) {
        entries.reserve(environment->size());
        for (const QString &entry : *environment)
            entries.push_back(entry.toLocal8Bit());
        for (QByteArray &entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &spawn.actions, &spawn.attributes,
                                    argv.data(), environment ? envp.data() : environ);
    if (spawned != 0)
        throw std::system_error(spawned, std::generic_category(), program.toStdString());
    Child child(pid);
    outWrite.close();
    errWrite.close();
    inRead.close();

    // A failed close is thrown; the child is then killed and reaped on the way out.
    const auto closeInput = [&inWrite] {
        const int closed = ::close(inWrite.fd);
        const int closeError = errno;
        inWrite.fd = -1;
        if (closed != 0 && closeError != EINTR)
            throw std::system_error(closeError, std::generic_category(), "close");
    };
    qsizetype written = 0;
    if (input && input->isEmpty())
        closeInput();
    else if (input)
        fcntl(inWrite.fd, F_SETFL, fcntl(inWrite.fd, F_GETFL) | O_NONBLOCK);

    const auto seconds = [](double value) {
        return std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(value));
    };
    // NaN and negative limits stop at once; an unbounded one is a very long one.
    const double limit = timeout > 0 ? std::min(timeout, 1e9) : 0;
    // One deadline from the start, whatever the child does with its pipes; after it, the grace
    // before SIGKILL, then the grace for the outputs to close.
    enum class Stage { running, terminated, killed, abandoned };
    Stage stage = Stage::running;
    constexpr Steady::time_point never = Steady::time_point::max();
    Steady::time_point deadline = Steady::now() + seconds(limit);

    Result result;
    for (;;) {
        const bool exited = child.hasExited();
        if (exited && outRead.fd < 0 && errRead.fd < 0 && inWrite.fd < 0)
            break;
        const auto now = Steady::now();
        if (now >= deadline) {
            switch (stage) {
            case Stage::running:
                result.timedOut = !exited;
                child.signal(SIGTERM);
                stage = Stage::terminated;
                deadline = now + seconds(killGrace);
                break;
            case Stage::terminated:
                child.signal(SIGKILL);
                stage = Stage::killed;
                deadline = now + seconds(killGrace);
                break;
            case Stage::killed:
            case Stage::abandoned:
                // Only a process outside the group can hold the pipes now: stop waiting for
                // them, and wait only for the killed child's end.
                outRead.close();
                errRead.close();
                inWrite.close();
                stage = Stage::abandoned;
                deadline = never;
                break;
            }
            continue;
        }

        pollfd fds[4];
        Fd *owners[4];
        int count = 0;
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
        if (child.exitFd() >= 0) {
            fds[count] = {child.exitFd(), POLLIN, 0};
            owners[count++] = nullptr;
        }
        long long wait = deadline == never ? -1 : std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        if (!exited && !child.watchable())
            wait = wait < 0 ? exitLookInterval.count() : std::min<long long>(wait, exitLookInterval.count());
        const int ready = poll(fds, nfds_t(count), int(std::min<long long>(wait, 60'000)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        for (int i = 0; i < count; ++i) {
            Fd *owner = owners[i];
            if (!fds[i].revents || !owner)
                continue;
            if (owner == &inWrite) {
                bool stop = fds[i].revents & (POLLERR | POLLHUP);
                if (!stop) {
                    // Up to PIPE_BUF bytes go into a pipe whole or not at all, so the write
                    // either takes the chunk or fails at once without writing anything.
                    const size_t chunk = size_t(std::min<qsizetype>(PIPE_BUF, input->size() - written));
                    if (FileWrite::writeAll(inWrite.fd, input->constData() + written, chunk))
                        written += qsizetype(chunk);
                    else if (errno != EAGAIN)
                        stop = true;
                }
                // A child that stops reading its input early is not an error of ours.
                if (stop || written == input->size())
                    closeInput();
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

    const int status = child.reap();
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.status = WTERMSIG(status);
        result.signalled = true;
    }
    return result;
}
