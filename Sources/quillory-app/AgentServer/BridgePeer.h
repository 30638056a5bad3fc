#pragma once

#include "AgentServer/AgentSocket.h"

#include <QString>

// A filter that admits only our own bridge to the agent socket: a peer passes when the kernel
// reports our own user id for it and its running executable is the very file of the bridge
// beside this application (same device and inode), that file belonging to root or to us and
// writable by nobody else. It is not a gate for the agent's rules: any process of this user can
// run the bridge and speak through it, so the server itself enforces agent connect, reach, the
// write budget and the name labels on every request.
namespace BridgePeer {

inline constexpr const char *programName = "quillory-mcp";

// The bridge's path beside the running application; in an install root, through its current
// version ("current/bin/quillory-mcp").
QString installedPath();

// The check for the bridge installed beside this application.
AgentSocket::PeerCheck check();
// The check for the bridge at bridgePath. The file is looked at anew for every peer, so an
// updated bridge is recognised without a restart, and a missing or unsafe one admits nobody.
AgentSocket::PeerCheck check(const QString &bridgePath);

} // namespace BridgePeer
