#pragma once

#include "TestLoop.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <cstddef>
#include <cstring>
#include <optional>
#include <ostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// An X server of the test's own. The server picks a free display itself and names it on its
// standard output once it takes connections: picking a number here and checking its lock file
// races with tests running side by side, and can hand over a display another test's server owns.
class Xvfb {
public:
    // `screen` is the screen's width, height and depth, as in "1600x1000x24".
    explicit Xvfb(const QString &screen = QStringLiteral("1600x1000x24"))
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            problem = QStringLiteral("Xvfb is needed (Debian: xvfb; scripts/setup installs it)");
            return;
        }
        // Without -noreset the server starts over each time its last client leaves (a probe, a
        // search for a window, a grab), and a client connecting meanwhile is turned away.
        server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!server.waitForStarted(5000)) {
            problem = QStringLiteral("Xvfb did not start: ") + server.errorString();
            return;
        }
        QByteArray named;
        TestLoop::until([&] {
            named += server.readAllStandardOutput();
            return named.endsWith('\n') || server.state() != QProcess::Running;
        }, 10000);
        bool number = false;
        named.trimmed().toUInt(&number);
        if (server.state() != QProcess::Running || !number) {
            problem = QStringLiteral("Xvfb named no display: ") + messages();
            return;
        }
        // A display named but not reachable has been seen under load; say so here, with what the
        // server printed, rather than as a client's "could not connect" later.
        if (!answers(named.trimmed())) {
            problem = QStringLiteral("Xvfb named :") + QString::fromLatin1(named.trimmed()) +
                      QStringLiteral(" but takes no connection there: ") + messages();
            return;
        }
        display = QLatin1Char(':') + QString::fromLatin1(named.trimmed());
    }
    ~Xvfb()
    {
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    QString display;
    QString problem;

    // What the server has printed on its standard error so far, for a test's failure message.
    QString messages()
    {
        printed += QString::fromLocal8Bit(server.readAllStandardError());
        return printed.isEmpty() ? QStringLiteral("(the server printed nothing)") : printed;
    }

private:
    // Whether a client reaches the display as Xlib and xcb do: through the abstract socket,
    // else the socket file.
    static bool answers(const QByteArray &number)
    {
        const QByteArray path = "/tmp/.X11-unix/X" + number;
        for (const bool abstract : {true, false}) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::size_t offset = abstract ? 1 : 0;
            std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool reached = socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr *>(&address), length) == 0;
            if (socket >= 0)
                ::close(socket);
            if (reached)
                return true;
        }
        return false;
    }

    QProcess server;
    QString printed;
};

// Where a test runs the real program: Qt's offscreen platform, or an X server of the test's own
// with no window manager, where no window is given the keyboard unless the program takes it.
// A test runs one case on each (`programScreens`).
struct ProgramScreen {
    const char *name;
    bool bareX;
};

// How a case's parameter shows in a test's name and messages.
inline void PrintTo(const ProgramScreen &screen, std::ostream *out)
{
    *out << screen.name;
}

inline constexpr ProgramScreen programScreens[] = {{"offscreen", false}, {"bareX", true}};

// The screen of one case: its X server, when it has one, lives as long as this.
class ProgramDisplay {
public:
    explicit ProgramDisplay(const ProgramScreen &screen)
    {
        if (screen.bareX)
            x.emplace();
    }
    ProgramDisplay(const ProgramDisplay &) = delete;
    ProgramDisplay &operator=(const ProgramDisplay &) = delete;

    // Why the X server could not be had; empty when it runs or none is needed.
    QString problem() const { return x ? x->problem : QString(); }

    // Puts the program that environment starts on this screen.
    void into(QProcessEnvironment &environment) const
    {
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (x) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), x->display);
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.remove(QStringLiteral("DISPLAY"));
        }
    }

private:
    std::optional<Xvfb> x;
};
