#include "AgentServer/AgentSocket.h"
#include "Agent/PrivateFolder.h"
#include "AgentServer/BridgePeer.h"

#include "TestLoop.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <mutex>

#include <cstring>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace QUILLORY_UNITY_ID {

namespace {

// Runs real servers on Unix sockets, each in a fresh numbered folder under the scratch folder, and
// plays the bridge against them with raw system calls. Requests are answered on the main thread,
// so a client that waits for an answer there would block the very loop that makes it; onWorker
// moves the waiting to another thread and keeps the loop turning. Desk supplies the server's
// callbacks and records what reaches them. Tests of the peer check replace its open door with
// BridgePeer's check and use the test program itself or forked processes as peers.
QString socketFolder()
{
    static int counter = 0;
    return TestMain::scratch() + "/s" + QString::number(++counter);
}

// Keeps the main thread answering while a worker thread plays the bridge.
template<typename Work>
auto onWorker(Work work)
{
    auto future = std::async(std::launch::async, std::move(work));
    // Client's reads give up after 5000 ms by default, so work that gets no answer normally ends
    // by itself within this limit. That matters because get() below waits without turning the
    // event loop.
    EXPECT_TRUE(TestLoop::until([&] { return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 20000))
        << "the worker did not finish";
    return future.get();
}

// A bridge's side of a connection, used from worker threads.
struct Client {
    // Stays -1 when connecting fails. Sending then returns false, and the reads run into their
    // time limit, since poll ignores a negative descriptor.
    int fd = -1;

    explicit Client(const QString &path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // The zeroed address supplies the terminating null. The path must therefore be shorter
        // than sun_path, as nothing here checks its length.
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Client()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool send(const QByteArray &bytes) const
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            // A socket may take only part of the bytes, so the loop goes on from where it stopped.
            // MSG_NOSIGNAL turns a connection the server has closed into a false result instead of
            // a SIGPIPE that would end the test program.
            const ssize_t count = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += count;
        }
        return true;
    }

    // The next line, or none when the server closed or nothing came in time.
    std::optional<QByteArray> line(int milliseconds = 5000)
    {
        QByteArray bytes;
        for (;;) {
            // The time limit applies to each wait and starts anew with each byte, so a slow line
            // may take longer in total.
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, milliseconds) <= 0)
                return std::nullopt;
            char byte;
            // Read byte by byte so that whatever follows the line feed stays in the socket. When
            // two answers arrive together, the next call finds the second one whole.
            if (::recv(fd, &byte, 1, 0) != 1)
                return std::nullopt;
            if (byte == '\n')
                return bytes;
            bytes.append(byte);
        }
    }

    // Exactly count bytes, or none when the server closed or nothing came in time.
    std::optional<QByteArray> bytes(qsizetype count, int milliseconds = 5000)
    {
        QByteArray received(count, Qt::Uninitialized);
        qsizetype have = 0;
        while (have < count) {
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, milliseconds) <= 0)
                return std::nullopt;
            // Asks for no more than is still missing, so a later line() starts exactly behind
            // these bytes.
            const ssize_t got = ::recv(fd, received.data() + have, size_t(count - have), 0);
            if (got <= 0)
                return std::nullopt;
            have += got;
        }
        return received;
    }

    // Whether the server ends the connection within the time, without sending anything.
    bool closedByServer(int milliseconds = 5000) const
    {
        // poll wakes for data as well as for a closed connection, and the read below tells them
        // apart. Running out of time counts as still open.
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, milliseconds) <= 0)
            return false;
        char byte;
        // A server that closes with bytes unread makes this read fail with a reset instead of
        // returning 0, so both count as closed. A byte that does arrive means false and is used
        // up.
        return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

    // Bytes sent that the server has not read yet.
    int unread() const
    {
        // Remains 0 if the call fails, which then looks the same as everything having been read.
        int count = 0;
        ::ioctl(fd, SIOCOUTQ, &count);
        return count;
    }
};

// The owner's side: an answer that echoes and a record of what the server reported.
struct Desk {
    QList<QByteArray> requests; // main thread only
    // Guards reports, which changed() appends to and reported() copies.
    std::mutex mutex;
    QList<QStringList> reports;
    std::atomic<int> checks{0};

    // Replies before the callback returns. The function keeps a pointer to this Desk, as do
    // changed() and anyone(), so the Desk must outlive the socket it is given to.
    AgentSocket::Answer answer()
    {
        return [this](const AgentRequest &request, AgentSocket::Reply reply) {
            requests.append(request.line);
            reply("got:" + request.line);
        };
    }
    AgentSocket::Changed changed()
    {
        return [this](const QStringList &names) {
            std::lock_guard guard(mutex);
            reports.append(names);
        };
    }
    // Admits any peer but counts the calls, so a test can tell a connection that was checked from
    // one closed earlier.
    AgentSocket::PeerCheck anyone()
    {
        return [this](int) {
            ++checks;
            return true;
        };
    }
    QList<QStringList> reported()
    {
        std::lock_guard guard(mutex);
        return reports;
    }
};

// The order of the members matters: the socket takes its path and callbacks from the two before
// it, and is destroyed before them.
struct Served {
    Desk desk;
    QString path = socketFolder() + "/agent.sock";
    AgentSocket socket{path, desk.answer(), desk.changed(), desk.anyone()};
};

// Looks at the path itself and not at what a link points to. A missing file gives 0, because info
// starts zeroed.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(AgentSocket, ListensOnAPrivateFileInAPrivateFolderAndRemovesItOnStop)
{
    Served served;
    // What a start that died half way left beside the path is no obstacle and goes.
    ASSERT_TRUE(PrivateFolder::make(QFileInfo(served.path).absolutePath()));
    QFile leftOver(served.path + QLatin1Char('~'));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    // The most open umask: the file's mode must not depend on it, and start must not touch it,
    // as other threads make files and folders meanwhile.
    const mode_t previous = ::umask(0);
    // Nothing that can leave the test may stand between the two umask calls, or later tests would
    // run with umask 0. That is why the result is stored and asserted only afterwards.
    const bool started = served.socket.start();
    // Puts the old umask back and returns the one in force until now, which shows whether start
    // left a different one behind.
    const mode_t during = ::umask(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(during, 0u);
    EXPECT_TRUE(served.socket.listening());
    EXPECT_FALSE(leftOver.exists());
    EXPECT_EQ(modeOf(served.path), 0600u);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(served.path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(modeOf(QFileInfo(served.path).absolutePath()), 0700u);

    served.socket.stop();
    EXPECT_FALSE(served.socket.listening());
    EXPECT_FALSE(QFileInfo::exists(served.path));
}

TEST(AgentSocket, RefusesAPathLongerThan103Bytes)
{
    Desk desk;
    const QString folder = socketFolder();
    // Fills the name up to the wanted length. With a folder of 40 characters, a length of 103
    // gives 103 - 40 - 1 = 62 letters behind the slash.
    const auto pathOf = [&](int length) { return folder + "/" + QString(length - folder.size() - 1, QLatin1Char('a')); };

    AgentSocket tooLong(pathOf(104), desk.answer(), desk.changed(), desk.anyone());
    EXPECT_FALSE(tooLong.start());
    // The refusal comes before anything is made at the path.
    EXPECT_FALSE(QFileInfo::exists(pathOf(104)));

    AgentSocket longest(pathOf(103), desk.answer(), desk.changed(), desk.anyone());
    EXPECT_TRUE(longest.start());
    EXPECT_TRUE(QFileInfo::exists(pathOf(103)));
}

TEST(AgentSocket, AnswersEveryLineInOrderWhateverItHolds)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    const auto replies = onWorker([&] {
        Client client(served.path);
        QList<std::optional<QByteArray>> lines;
        // Two requests in one write: the server has to split them at the line feed and not by what
        // a single read returns.
        client.send("{\"tool\":\"a\"}\n{\"tool\":\"b\"}\n");
        lines << client.line() << client.line();
        client.send("{\"tool\":");
        // Gives the server time to read the half line by itself, so it has to keep it until the
        // rest comes.
        QThread::msleep(50);
        // The second line feed in a row makes an empty request, which is answered like the others,
        // with nothing behind "got:".
        client.send("\"split\"}\n\nnot json\n");
        lines << client.line() << client.line() << client.line();
        return lines;
    });
    const QList<std::optional<QByteArray>> expected{QByteArray("got:{\"tool\":\"a\"}"), QByteArray("got:{\"tool\":\"b\"}"),
                                                    QByteArray("got:{\"tool\":\"split\"}"), QByteArray("got:"),
                                                    QByteArray("got:not json")};
    EXPECT_EQ(replies, expected);
    EXPECT_EQ(served.desk.requests.size(), 5);
}

TEST(AgentSocket, AReplyMayComeLaterFromTheMainThread)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    AgentSocket socket(
        path,
        [](const AgentRequest &request, AgentSocket::Reply reply) {
            // The answer function may use main-thread objects without a lock only because it is
            // called there.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            // The timer keeps its own copy of reply, so the request stays open after this function
            // has returned.
            QTimer::singleShot(30, [line = request.line, reply] { reply("later:" + line); });
        },
        desk.changed(), desk.anyone());
    ASSERT_TRUE(socket.start());
    const auto reply = onWorker([&] {
        Client client(path);
        client.send("x\n");
        return client.line();
    });
    EXPECT_EQ(reply, QByteArray("later:x"));
}

TEST(AgentSocket, AClientsNextRequestWaitsForTheReplyBeforeIt)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    QList<AgentSocket::Reply> held;
    AgentSocket socket(
        path,
        [&](const AgentRequest &request, AgentSocket::Reply reply) {
            desk.requests.append(request.line);
            held.append(std::move(reply));
        },
        desk.changed(), desk.anyone());
    ASSERT_TRUE(socket.start());
    // Connecting and sending a few bytes need no answer from the server, so they can be done on
    // the main thread. Reading the replies is left to a worker.
    Client client(path);
    ASSERT_TRUE(client.send("one\ntwo\n"));
    ASSERT_TRUE(TestLoop::until([&] { return held.size() == 1; }));
    TestLoop::until([] { return false; }, 100); // the second line must not be asked meanwhile
    EXPECT_EQ(desk.requests, QList<QByteArray>{"one"});

    // Taking the reply out empties the list, so a size of 1 in the next wait can only mean that
    // the second request has arrived.
    held.takeFirst()("first");
    ASSERT_TRUE(TestLoop::until([&] { return held.size() == 1; }));
    EXPECT_EQ(desk.requests, (QList<QByteArray>{"one", "two"}));
    held.takeFirst()("second");
    EXPECT_EQ(onWorker([&] { return QList<std::optional<QByteArray>>{client.line(), client.line()}; }),
              (QList<std::optional<QByteArray>>{QByteArray("first"), QByteArray("second")}));
}

TEST(AgentSocket, AReplyTheClientIsSlowToReadHoldsUpNobodyElse)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    // Far more than a socket buffers: most of it waits until the client reads.
    const QByteArray large(4 * 1024 * 1024, 'r');
    AgentSocket socket(
        path,
        [&](const AgentRequest &request, AgentSocket::Reply reply) {
            desk.requests.append(request.line);
            reply(request.line == "large" ? large : "got:" + request.line);
        },
        desk.changed(), desk.anyone());
    ASSERT_TRUE(socket.start());
    Client slow(path);
    ASSERT_TRUE(slow.send("large\n"));
    // Once the request is recorded, the large reply is handed over in the same call, before the
    // next client is started.
    ASSERT_TRUE(TestLoop::until([&] { return desk.requests.size() == 1; }));

    // Another client is served while the large reply waits for room.
    EXPECT_EQ(onWorker([&] {
                  Client other(path);
                  other.send("quick\n");
                  return other.line();
              }),
              QByteArray("got:quick"));

    // The slow client gets every byte, then its next answer.
    const auto received = onWorker([&] {
        // One byte more than the reply for the line feed the server adds: 4194304 + 1 = 4194305.
        // Left unread, it would come back as an empty line before the next answer.
        const auto reply = slow.bytes(large.size() + 1);
        slow.send("after\n");
        return std::pair{reply, slow.line()};
    });
    EXPECT_EQ(received.first, large + '\n');
    EXPECT_EQ(received.second, QByteArray("got:after"));
}

TEST(AgentSocket, AClientThatStopsReadingIsStillDroppedWhenShutDown)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    bool answered = false;
    AgentSocket socket(
        path,
        [&](const AgentRequest &, AgentSocket::Reply reply) {
            // Replying from the event loop instead of inside the callback lets answered become
            // true only once reply has returned. The main thread is therefore not held up by a
            // client that does not read.
            QTimer::singleShot(0, [&answered, reply] {
                reply(QByteArray(4 * 1024 * 1024, 'r'));
                answered = true;
            });
        },
        desk.changed(), desk.anyone());
    ASSERT_TRUE(socket.start());
    Client client(path);
    // The name gives liveNames() something to lose, so an empty list below shows that the client
    // is gone.
    ASSERT_TRUE(client.send("{\"agent\":\"Cursor\"}\n"));
    // The reply has filled the socket and waits for room.
    ASSERT_TRUE(TestLoop::until([&] { return answered; }));

    socket.dropAll();
    EXPECT_TRUE(TestLoop::until([&] { return socket.liveNames().isEmpty(); }));
    EXPECT_EQ(desk.reported().last(), QStringList());
}

TEST(AgentSocket, DropsAClientOnce4000000BytesWaitWithoutALineFeed)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    const auto outcome = onWorker([&] {
        Client client(served.path);
        // One byte short of the limit, 3999999 for the 4000000 in the test's name, and without a
        // line feed, so the server can only keep it and wait.
        client.send(QByteArray(AgentSocket::pendingLimit - 1, 'x'));
        // Wait until the server has read every byte: one short of the limit is still fine.
        for (int wait = 0; wait < 5000 && client.unread() > 0; ++wait)
            QThread::msleep(1);
        // Silence for 200 ms counts as kept, and only then does the last byte bring the total to
        // the limit.
        const bool keptBelow = !client.closedByServer(200);
        client.send("x");
        return std::pair{keptBelow, client.closedByServer()};
    });
    EXPECT_TRUE(outcome.first);
    EXPECT_TRUE(outcome.second);
    // No line was completed, so none of these bytes may reach the desk.
    EXPECT_TRUE(served.desk.requests.isEmpty());
}

TEST(AgentSocket, WithoutAPeerCheckNoPeerIsServed)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    // An empty check means that nobody is admitted, not that checking is switched off.
    AgentSocket socket(path, desk.answer(), desk.changed(), AgentSocket::PeerCheck());
    ASSERT_TRUE(socket.start());
    const bool closed = onWorker([&] {
        Client client(path);
        // Carries a name, so a client served by mistake would show up in the reports as well as in
        // the requests.
        client.send("{\"agent\":\"Claude\"}\n");
        return client.closedByServer();
    });
    EXPECT_TRUE(closed);
    TestLoop::until([] { return false; }, 200); // nothing may arrive late either
    EXPECT_TRUE(desk.requests.isEmpty());
    EXPECT_TRUE(desk.reported().isEmpty());
}

TEST(AgentSocket, TheBridgeCheckAdmitsOnlyTheBridgesOwnExecutable)
{
    // The clients below run inside the test program, so its own executable is what the check sees
    // as the peer's.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString other = QFileInfo(QStringLiteral("/bin/true")).canonicalFilePath();
    const QList<std::pair<QString, bool>> cases{
        {self, true},                                // the peer runs the bridge's file
        {other, false},                              // a peer that is not the bridge
        {TestMain::scratch() + "/missing", false},   // no bridge installed: nobody
    };
    for (const auto &[bridge, admitted] : cases) {
        Desk desk;
        const QString path = socketFolder() + "/agent.sock";
        AgentSocket socket(path, desk.answer(), desk.changed(), BridgePeer::check(bridge));
        ASSERT_TRUE(socket.start());
        const auto reply = onWorker([&] {
            Client client(path);
            client.send("ping\n");
            // An admitted peer gets ample time on a slow machine. A refused one has no answer
            // coming, so half a second is enough.
            return client.line(admitted ? 5000 : 500);
        });
        EXPECT_EQ(reply.has_value(), admitted) << qPrintable(bridge);
        EXPECT_EQ(desk.requests.size(), admitted ? 1 : 0) << qPrintable(bridge);
    }
}

TEST(AgentSocket, TheBridgeCheckFollowsAnUpdatesSwitchOfCurrentForEveryPeer)
{
    // The bridge as an install root names it, through current; the check is made once.
    const QString root = TestMain::scratch() + "/bridge-root";
    // An earlier repeat in the same scratch folder may have left current behind, and making the
    // link would then fail.
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root));
    const QString current = root + "/current";
    ASSERT_TRUE(QFile::link(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), current));
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    AgentSocket socket(path, desk.answer(), desk.changed(), BridgePeer::check(current));
    ASSERT_TRUE(socket.start());
    const auto ping = [&](int limit) {
        return onWorker([&] {
            Client client(path);
            client.send("ping\n");
            return client.line(limit);
        });
    };
    EXPECT_TRUE(ping(5000).has_value());
    // Switched the way the updater does it: a new link renamed over current.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/true"), root + "/next"));
    // The system's rename replaces current in one step, whereas QFile::rename refuses an existing
    // target.
    ASSERT_EQ(::rename(QFile::encodeName(root + "/next").constData(), QFile::encodeName(current).constData()), 0);
    // The same check object now refuses, so it has to follow the link anew for each peer and not
    // keep the file found when it was made.
    EXPECT_FALSE(ping(500).has_value());
    EXPECT_EQ(desk.requests.size(), 1);
}

TEST(AgentSocket, TheBridgeCheckTrustsOnlyABridgeFileNobodyElseCanChange)
{
    // A peer that connects and then runs a stand-in bridge: a copy of a harmless program.
    const QString bridge = TestMain::scratch() + "/stand-in-bridge";
    QFile::remove(bridge); // left by an earlier repeat
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), bridge));
    const QString path = socketFolder() + "/check.sock";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray native = QFile::encodeName(path);
    const QByteArray program = QFile::encodeName(bridge);
    // A bare listener instead of an AgentSocket, so that the check can be called directly, and
    // several times, on one accepted connection.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        // Opened without SOCK_CLOEXEC because the connection has to survive execv and go on
        // belonging to the new program.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(1);
        // The argument keeps the copied sleep alive for ten seconds while the checks run. The test
        // ends it sooner.
        char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>("10"), nullptr};
        ::execv(arguments[0], arguments);
        ::_exit(1);
    }
    const int peer = ::accept(listening, nullptr, nullptr);
    const QString running = QStringLiteral("/proc/%1/exe").arg(child);
    // accept can return while the child is still a copy of the test program. The checks make sense
    // only once its /proc entry names the bridge.
    TestLoop::until([&] { return QFileInfo(running).canonicalFilePath() == QFileInfo(bridge).canonicalFilePath(); });

    ::chmod(program.constData(), 0757);
    EXPECT_FALSE(BridgePeer::check(bridge)(peer)); // others may write it
    ::chmod(program.constData(), 0775);
    EXPECT_FALSE(BridgePeer::check(bridge)(peer)); // the group may write it
    ::chmod(program.constData(), 0755);
    // Between this check and the two above only the mode differs, so the write permission alone
    // decided them.
    EXPECT_TRUE(BridgePeer::check(bridge)(peer));
    EXPECT_FALSE(BridgePeer::check(QStringLiteral("/bin/sleep"))(peer)); // same content, another file

    ::kill(child, SIGKILL);
    int status;
    ::waitpid(child, &status, 0);
    ::close(peer);
    ::close(listening);
}

TEST(AgentSocket, TheBridgeCheckRefusesAPeerWhosePidNowBelongsToTheBridge)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a freed pid to a new process";
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    int probe = -1;
    // getsockopt reads this as the room available in probe, so it must be set before the call.
    socklen_t size = sizeof probe;
    const bool pidfds = ::getsockopt(pair[0], SOL_SOCKET, 77 /* SO_PEERPIDFD */, &probe, &size) == 0;
    // The option hands out a new descriptor for the peer's process, which the caller has to close.
    if (pidfds)
        ::close(probe);
    ::close(pair[0]);
    ::close(pair[1]);
    if (!pidfds)
        GTEST_SKIP() << "this kernel names a peer by its pid only";

    const QString bridge = TestMain::scratch() + "/reused-pid-bridge";
    QFile::remove(bridge); // left by an earlier repeat
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), bridge));
    // Amounts to 0755, so the refusal at the end cannot be due to a file that others may write.
    ASSERT_TRUE(QFile::setPermissions(bridge, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::ExeOther));
    const QString path = socketFolder() + "/reuse.sock";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray native = QFile::encodeName(path);
    const QByteArray program = QFile::encodeName(bridge);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    // A peer connects and ends; its pid is freed.
    const pid_t gone = ::fork();
    if (gone == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::_exit(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 1);
    }
    // A connection already made stays in the queue after its process has ended, so accept works in
    // either order.
    const int peer = ::accept(listening, nullptr, nullptr);
    int status = -1;
    ::waitpid(gone, &status, 0);
    // Waiting for the child is what frees its pid, and its exit status of 0 confirms that it had
    // connected.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The bridge starts under the very same pid (clone3 with set_tid).
    struct {
        // The fields follow the order of the kernel's clone_args, ten 64-bit values. Those left at
        // zero ask for a plain copy of the process, as fork makes.
        quint64 flags, pidfd, childTid, parentTid, exitSignal, stack, stackSize, tls, setTid, setTidSize;
    } clone {};
    pid_t wanted = gone;
    clone.exitSignal = SIGCHLD;
    // The kernel reads a list of pids through this pointer, here with a single element, so wanted
    // has to live until the call is over.
    clone.setTid = quint64(reinterpret_cast<quintptr>(&wanted));
    clone.setTidSize = 1;
    const long child = ::syscall(SYS_clone3, &clone, sizeof clone);
    // The raw call returns twice, as fork does. The copy becomes the bridge at once and leaves
    // with _exit if that fails, so it does not run on through the tests.
    if (child == 0) {
        char *const arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>("10"), nullptr};
        ::execv(arguments[0], arguments);
        ::_exit(1);
    }
    // Happens when the kernel does not allow choosing a pid or when another process has taken it
    // meanwhile. Neither says anything about the check.
    if (child < 0) {
        ::close(peer);
        ::close(listening);
        GTEST_SKIP() << "cannot choose a pid here: " << std::strerror(errno);
    }
    ASSERT_EQ(child, gone);
    const QString running = QStringLiteral("/proc/%1/exe").arg(child);
    TestLoop::until([&] { return QFileInfo(running).canonicalFilePath() == QFileInfo(bridge).canonicalFilePath(); });
    // The wait above may simply run out of time. Without this assertion, a child that had not yet
    // become the bridge would be refused for the wrong reason.
    ASSERT_EQ(QFileInfo(running).canonicalFilePath(), QFileInfo(bridge).canonicalFilePath());

    // A look at /proc by pid alone would find the bridge here, yet the process that made the
    // connection has ended.
    EXPECT_FALSE(BridgePeer::check(bridge)(peer));

    ::kill(pid_t(child), SIGKILL);
    ::waitpid(pid_t(child), &status, 0);
    ::close(peer);
    ::close(listening);
}

TEST(AgentSocket, APeerOfAnotherUserIsClosedWithNothingRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    Desk desk;
    // Outside the private scratch folder and opened up on purpose, so that only the peer
    // check stands in the way of the other user.
    QTemporaryDir open(QDir::tempPath() + "/quillory-peer-XXXXXX");
    ::chmod(QFile::encodeName(open.path()).constData(), 0711);
    const QString folder = open.path() + "/support";
    const QString path = folder + "/agent.sock";
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    AgentSocket socket(path, desk.answer(), desk.changed(), BridgePeer::check(self));
    // Has to come before the modes are opened up, because start makes the folder and the file
    // private.
    ASSERT_TRUE(socket.start());
    ::chmod(QFile::encodeName(folder).constData(), 0711);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    // Prepared before the fork. A child forked from a program with several threads should keep to
    // plain system calls and not allocate memory.
    const QByteArray native = QFile::encodeName(path);

    const int status = onWorker([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            // The group goes first, since after giving up root the process may no longer change
            // it. The exit codes tell the failures apart: 2 for switching the user, 3 for
            // connecting and 4 for a byte received, with 0 for the expected close.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(3);
            (void)!::send(fd, "ping\n", 5, MSG_NOSIGNAL);
            char byte;
            ::_exit(::recv(fd, &byte, 1, 0) <= 0 ? 0 : 4);
        }
        int result = -1;
        ::waitpid(child, &result, 0);
        return result;
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(desk.requests.isEmpty());
}

TEST(AgentSocket, WhilePausedConnectionsCloseAtOnceBeforeAnyCheck)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    served.socket.setPaused(true);
    EXPECT_TRUE(served.socket.paused());
    EXPECT_TRUE(onWorker([&] {
        Client client(served.path);
        client.send("ping\n");
        return client.closedByServer();
    }));
    // The connection was closed without asking who the peer is.
    EXPECT_EQ(served.desk.checks.load(), 0);
    EXPECT_TRUE(served.desk.requests.isEmpty());

    served.socket.setPaused(false);
    const auto reply = onWorker([&] {
        Client client(served.path);
        client.send("ping\n");
        return client.line();
    });
    EXPECT_EQ(reply, QByteArray("got:ping"));
}

TEST(AgentSocket, TracksTheNamesAgentsGive)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    Client first(served.path);
    Client second(served.path);
    // Waits for the reply so that the server has dealt with the line, and with any name in it,
    // before the test looks.
    const auto exchange = [&](Client &client, const QByteArray &line) {
        return onWorker([&] {
            client.send(line + "\n");
            return client.line();
        });
    };
    exchange(first, R"({"agent":"Cursor"})");
    EXPECT_EQ(served.socket.liveNames(), QStringList{"Cursor"});
    exchange(first, R"({"agent":"Cursor"})"); // the same name again: no report
    exchange(first, R"({"agent":""})");       // empty, missing or not text: name kept
    exchange(first, R"({"agent":7})");
    exchange(first, R"({"tool":"status"})");
    exchange(second, R"({"agent":"Ask"})");
    exchange(second, R"({"agent":"Cursor"})");
    EXPECT_EQ(served.socket.liveNames(), QStringList{"Cursor"});

    // Three reports for seven lines. The first client brings Cursor, the second adds Ask, which is
    // listed as "Ask (agent)", and when the second changes to Cursor the shared name is listed
    // once.
    const QList<QStringList> expected{{"Cursor"}, {"Ask (agent)", "Cursor"}, {"Cursor"}};
    EXPECT_EQ(served.desk.reported(), expected);

    // Every disconnect is reported, even one that changes no name.
    ::shutdown(second.fd, SHUT_RDWR);
    TestLoop::until([&] { return served.desk.reported().size() == 4; });
    ::shutdown(first.fd, SHUT_RDWR);
    TestLoop::until([&] { return served.desk.reported().size() == 5; });
    // The first three reports are skipped. When the second client leaves, the first still goes by
    // Cursor, and once that one leaves too the list is empty.
    EXPECT_EQ(served.desk.reported().mid(3), (QList<QStringList>{{"Cursor"}, {}}));
    EXPECT_TRUE(served.socket.liveNames().isEmpty());
}

TEST(AgentSocket, DropAllAndStopEndEveryClient)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    Client first(served.path);
    Client second(served.path);
    onWorker([&] {
        first.send("{\"agent\":\"A\"}\n");
        second.send("{\"agent\":\"B\"}\n");
        // Both answers show that the clients are being served, not merely waiting to be accepted,
        // before they are dropped.
        return first.line().has_value() && second.line().has_value();
    });
    served.socket.dropAll();
    EXPECT_TRUE(onWorker([&] { return first.closedByServer() && second.closedByServer(); }));
    TestLoop::until([&] { return served.socket.liveNames().isEmpty(); });
    EXPECT_TRUE(served.socket.liveNames().isEmpty());
    EXPECT_TRUE(served.socket.listening()); // dropping clients is not stopping

    Client third(served.path);
    // Makes sure that stop meets a client in service. The close seen afterwards is then that of a
    // running connection.
    onWorker([&] {
        third.send("x\n");
        return third.line();
    });
    served.socket.stop();
    EXPECT_TRUE(onWorker([&] { return third.closedByServer(); }));
    EXPECT_FALSE(QFileInfo::exists(served.path));
}

TEST(AgentSocket, StartingAgainDropsTheClientsAndListensAnew)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    Client client(served.path);
    onWorker([&] {
        client.send("x\n");
        return client.line();
    });
    // Started again without a stop in between, while the first client is still connected.
    ASSERT_TRUE(served.socket.start());
    EXPECT_TRUE(onWorker([&] { return client.closedByServer(); }));
    EXPECT_EQ(modeOf(served.path), 0600u);
    EXPECT_EQ(onWorker([&] {
                  Client again(served.path);
                  again.send("y\n");
                  return again.line();
              }),
              QByteArray("got:y"));
}

TEST(AgentSocket, NeverTakesThePlaceOfALiveServerButReplacesALeftOverFile)
{
    Served live;
    ASSERT_TRUE(live.socket.start());
    Desk desk;
    AgentSocket second(live.path, desk.answer(), desk.changed(), desk.anyone());
    EXPECT_FALSE(second.start());
    EXPECT_EQ(onWorker([&] {
                  Client client(live.path);
                  client.send("x\n");
                  return client.line();
              }),
              QByteArray("got:x"));
    second.stop(); // not listening: the live server's file stays
    EXPECT_TRUE(QFileInfo::exists(live.path));

    // A socket file nobody listens on, and a plain file, are taken over.
    const QString folder = socketFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString stale = folder + "/agent.sock";
    // bind creates the file and closing the socket does not remove it, which leaves a socket file
    // without a listener.
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, QFile::encodeName(stale).constData(), size_t(QFile::encodeName(stale).size()));
    ASSERT_EQ(::bind(leftover, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(leftover);
    AgentSocket taker(stale, desk.answer(), desk.changed(), desk.anyone());
    EXPECT_TRUE(taker.start());
    // Removes the socket file, so a plain one can be made at the same path. It also lets the next
    // start show that a stopped server can be used again.
    taker.stop();

    QFile plain(stale);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(taker.start());
    EXPECT_EQ(modeOf(stale), 0600u);
}

TEST(AgentSocket, AnOldServerEndingLateLeavesTheNewServersFileAlone)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    // Holding this reply keeps the old server's client thread waiting for an answer, even after
    // the AgentSocket itself has been destroyed.
    AgentSocket::Reply held;
    auto old = std::make_unique<AgentSocket>(
        path, [&held](const AgentRequest &, AgentSocket::Reply reply) { held = std::move(reply); }, desk.changed(),
        desk.anyone());
    ASSERT_TRUE(old->start());
    // Runs beside the test instead of through onWorker, which would not return before the client
    // had its line. The main thread has to replace the server meanwhile.
    auto waiting = std::async(std::launch::async, [&] {
        Client client(path);
        client.send("slow\n");
        return client.line(10000);
    });
    TestLoop::until([&] { return bool(held); });
    ASSERT_TRUE(held);

    old.reset();
    AgentSocket fresh(path, desk.answer(), desk.changed(), desk.anyone());
    ASSERT_TRUE(fresh.start());
    // Stopping shut the old client down; its thread ends once its answer is given up, and
    // with it goes the last of the old server.
    held = nullptr;
    TestLoop::until([&] { return waiting.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
    // The client was shut down without an answer, well before its own limit of 10000 ms.
    EXPECT_EQ(waiting.get(), std::nullopt);
    // The path now belongs to the new server, so the late end of the old one must not remove the
    // file.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(onWorker([&] {
                  Client client(path);
                  client.send("z\n");
                  return client.line();
              }),
              QByteArray("got:z"));
}

TEST(AgentSocket, AnUnansweredRequestDropsItsClientInsteadOfHanging)
{
    Desk desk;
    const QString path = socketFolder() + "/agent.sock";
    // The reply is destroyed unused when the callback returns. With its last copy gone no answer
    // can come, and the server closes the connection.
    AgentSocket socket(path, [](const AgentRequest &, AgentSocket::Reply) {}, desk.changed(), desk.anyone());
    ASSERT_TRUE(socket.start());
    EXPECT_TRUE(onWorker([&] {
        Client client(path);
        client.send("{\"agent\":\"Cursor\"}\n");
        return client.closedByServer();
    }));
}

TEST(AgentSocket, ServesAtMostSixteenClientsAtOnce)
{
    Served served;
    ASSERT_TRUE(served.socket.start());
    std::vector<std::unique_ptr<Client>> clients;
    for (int index = 0; index < AgentSocket::clientLimit; ++index) {
        clients.push_back(std::make_unique<Client>(served.path));
        // Each client gets an answer before the next one connects, so it is known to hold one of
        // the places and not just to be queued.
        const auto reply = onWorker([&] {
            clients.back()->send("x\n");
            return clients.back()->line();
        });
        ASSERT_EQ(reply, QByteArray("got:x")) << index;
    }
    Client extra(served.path);
    EXPECT_TRUE(onWorker([&] {
        extra.send("x\n");
        return extra.closedByServer();
    }));

    clients.pop_back();
    // These clients gave no names, so the first report can only come from the disconnect. It tells
    // that the place is free, and connecting sooner could still meet the limit.
    TestLoop::until([&] { return served.desk.reported().size() == 1; });
    EXPECT_EQ(onWorker([&] {
                  Client late(served.path);
                  late.send("y\n");
                  return late.line();
              }),
              QByteArray("got:y"));
}
} // namespace QUILLORY_UNITY_ID
