#pragma once

#include "AgentServer/AgentSocket.h"

#include <QString>

// Who may talk to the agent socket: only the installed bridge, run by this same user. A peer
// passes when the kernel reports our own user id for it and its running executable is the very
// file of the bridge beside this application (same device and inode), that file belonging to
// root or to us and writable by nobody else.
namespace BridgePeer {

inline constexpr const char *programName = "quillory-mcp";

// The bridge's path beside the running application.
QString installedPath();

// The check for the bridge installed beside this application.
AgentSocket::PeerCheck check();
// The check for the bridge at bridgePath. The file is looked at anew for every peer, so an
// updated bridge is recognised without a restart, and a missing or unsafe one admits nobody.
AgentSocket::PeerCheck check(const QString &bridgePath);

} // namespace BridgePeer
