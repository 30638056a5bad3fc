#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One run of a child program by absolute path, with an argument list and never a shell.
// Standard output and standard error are read side by side, so a child that writes much to
// either never stalls. The child itself is watched too, so its time-out holds whatever it does
// with its pipes: when it runs past it, its process group and the child itself (it may have
// left the group) are sent SIGTERM and, when the child is still there after a short grace,
// SIGKILL. The child is always reaped before run returns.
namespace ChildProcess {

struct Result {
    // The exit code, or the number of the signal that ended the child.
    int status = 0;
    bool signalled = false;
    // The child was still running at the time-out and was sent the stop signals.
    bool timedOut = false;
    QByteArray out;
    QByteArray err;
};

// How long a child has to end after SIGTERM before it is killed, and how long its outputs may
// stay open after SIGKILL before they are given up (a process outside the group may hold them).
inline constexpr double killGrace = 1.0;

// Starts path with arguments (argv[0] is the path itself), hands it input on standard input
// when given (else the child inherits ours), collects both outputs and waits for its end. The
// child gets the environment given, entries "NAME=value", else ours.
// Throws std::system_error when the child cannot be started, its input cannot be closed or its
// pipes cannot be watched; the child is stopped and reaped first.
Result run(const QString &path, const QStringList &arguments, const std::optional<QByteArray> &input,
           double timeout, const std::optional<QStringList> &environment = std::nullopt);

}
