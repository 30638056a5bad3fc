#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One run of a child program by absolute path, with an argument list and never a shell.
// Standard output and standard error are read side by side, so a child that writes much to
// either never stalls; a child that runs past its time-out is sent SIGTERM and, when it is
// still there after a short grace, SIGKILL.
namespace ChildProcess {

struct Result {
    // The exit code, or the number of the signal that ended the child.
    int status = 0;
    bool signalled = false;
    bool timedOut = false;
    QByteArray out;
    QByteArray err;
};

// How long a child has to end after SIGTERM before it is killed.
inline constexpr double killGrace = 1.0;

// Starts path with arguments (argv[0] is the path itself), hands it input on standard input
// when given (else the child inherits ours), collects both outputs and waits for its end.
// Throws std::system_error when the child cannot be started or its input cannot be closed.
Result run(const QString &path, const QStringList &arguments, const std::optional<QByteArray> &input,
           double timeout);

}
