#pragma once

#include "Agent/Agent.h"
#include "AgentServer/AgentRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The application's end of the agent link: a Unix-domain stream socket in the support folder
// that serves the bridge one JSON object per line each way. Connections are accepted, and their
// peers checked, on a thread of their own; each admitted client is then served on the main
// thread, where its answers are made anyway: its request lines are read as they arrive, handed
// one at a time to the owner's answer function, and each reply is sent as far as the socket
// takes it at once, the rest as the client reads. Nothing there waits on a client, and a call
// crosses no other thread on its way in or out.
class AgentSocket {
public:
    // Gives the reply line (without its line feed) to the waiting client. Call it once, on the
    // main thread, now or later; dropping every copy without calling it drops the client.
    using Reply = std::function<void(QByteArray reply)>;
    // Turns one request, read once, into one reply; runs on the main thread. The client's next
    // request is read only once this one is answered.
    using Answer = std::function<void(const AgentRequest &request, Reply reply)>;
    // Told the connected agents' names (see liveNames) after a change; runs on the main thread.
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

    // Made, used and destroyed on the main thread.
    AgentSocket(QString path, Answer answer, Changed changed, PeerCheck peerCheck);
    // Stops listening and closes every client; a reply given later goes nowhere.
    ~AgentSocket();
    AgentSocket(const AgentSocket &) = delete;
    AgentSocket &operator=(const AgentSocket &) = delete;

    // Begins listening at path: restarts when already listening. No when the socket cannot be
    // made there, including when another running instance is listening at path.
    bool start();
    // Stops listening, removes our socket file and shuts every client down.
    void stop();
    // Shuts down every client connection; each is then dropped, and the drop reported, once it
    // is read again or its pending reply is sent.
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
