#pragma once

#include <QString>

// How the bridge finds out about the application and starts it.
namespace AppStart {

inline constexpr const char *programName = "quillory";
inline constexpr const char *launchSwitch = "--agent-launch";

// The user default "agent.on" of the application's domain: yes only when it is a yes.
bool agentConnectOn();
// Whether an application instance holds its lock in the support folder.
bool appRunning();
// The application's program beside this bridge.
QString besideBridge();
// Starts program with the agent launch switch in a session of its own, its standard streams
// on /dev/null and detached from this process, and returns once it is handed off. A program
// that cannot be started is not reported: the connection attempts that follow tell.
void launch(const QString &program);

} // namespace AppStart
