#pragma once

#include <QByteArray>

#include <sys/un.h>

// The small pieces both ends of the agent socket share.
namespace UnixSocket {

// The address of the socket at path: no when the path is empty or longer than the link allows
// (Agent::longestSocketPath bytes).
bool address(const QByteArray &path, sockaddr_un &address);

// Sends every byte, going on after partial sends and interruptions; no when the connection
// fails. A vanished peer makes it fail rather than raise SIGPIPE.
bool sendAll(int fd, const QByteArray &bytes);

// Sends from the front of bytes as much as the socket takes without waiting and removes what
// went; no when the connection fails. A vanished peer makes it fail rather than raise SIGPIPE.
bool sendReady(int fd, QByteArray &bytes);

} // namespace UnixSocket
