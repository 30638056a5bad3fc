#pragma once

#include "Agent/Agent.h"
#include "AgentServer/AgentRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The application's end of the agent link: a Unix-domain stream socket in the support folder
// that serves the bridge one JSON object per line each way. Connections are accepted on a
// thread of their own; each accepted client is served by its own thread, which reads every
// request line, hands it to the owner's answer function on the main thread and writes the
// reply back.
class AgentSocket {
public:
    // Gives the reply line (without its line feed) to the waiting client. Call it once, on the
    // main thread, now or later; dropping every copy without calling it drops the client.
    using Reply = std::function<void(QByteArray reply)>;
    // Turns one request, read once on the client's thread, into one reply; runs on the main
    // thread.
    using Answer = std::function<void(const AgentRequest &request, Reply reply)>;
    // Told the connected agents' names (see liveNames) after a change; runs on client threads.
    using Changed = std::function<void(const QStringList &names)>;
    // Whether the peer on a freshly accepted connection may be served; runs before anything is
    // read from it. Without one no peer is served at all. It only keeps other programs out:
    // what a served peer may do is decided by the answer function, request by request.
    using PeerCheck = std::function<bool(int descriptor)>;

    static constexpr int backlog = 8;
    static constexpr qsizetype readSize = 65536;
    // Bytes waiting without a line feed at which a client is dropped.
    static constexpr qsizetype pendingLimit = Agent::requestLimit;
    static constexpr int clientLimit = 16;

    AgentSocket(QString path, Answer answer, Changed changed, PeerCheck peerCheck);
    // Stops listening; client threads still answering end on their own, without calling answer.
    ~AgentSocket();
    AgentSocket(const AgentSocket &) = delete;
    AgentSocket &operator=(const AgentSocket &) = delete;

    // Begins listening at path: restarts when already listening. No when the socket cannot be
    // made there, including when another running instance is listening at path.
    bool start();
    // Stops listening, removes our socket file and shuts every client down.
    void stop();
    // Shuts down every client connection; each client's thread then ends and reports the drop.
    void dropAll();

    // While paused, new connections are closed as soon as they are accepted.
    bool paused() const;
    void setPaused(bool paused);

    // The distinct non-empty names the connected agents gave, sorted.
    QStringList liveNames() const;
    bool listening() const;
    QString path() const;

private:
    struct Core;
    std::shared_ptr<Core> core;
};
